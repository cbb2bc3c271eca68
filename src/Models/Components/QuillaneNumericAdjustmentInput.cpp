/*
 * Runs a numeric text field: it formats the bound value for editing, tracks whether the typed text
 * differs from it, and commits a number within the range. The free functions supply texts and
 * widths by style, while the model holds text, focus and the edited flag. Between appear() and
 * disappear() the model reports pending and focus state to a shared coordinator, which can also
 * trigger the commit. A committed value goes out through the callback, and the owner is expected
 * to answer with update(); until then the last committed value is remembered so that it is not
 * sent twice.
 */
#include "Models/Components/QuillaneNumericAdjustmentInput.h"

#include <cmath>
#include <cstdint>

#include "Models/Components/QuillaneAdjustmentNudge.h"
#include "Models/Components/QuillaneNumericEditCoordinator.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

// Differences below this count as none, so rounding in parsing or formatting is not taken for an
// edit or for a value out of range.
constexpr double numericInputTolerance = 1e-6;

// Gives "--" for NaN, infinity and numbers that do not fit a 64-bit integer, since converting
// those would be undefined behaviour.
std::string roundedIntegerText(double value) {
    const double rounded = std::round(value);
    // This is 2^63, which a double holds exactly. The upper test excludes it because the largest
    // integer is one less; the lower test lets -2^63 through because that fits.
    constexpr double int64Limit = 9223372036854775808.0;
    if (!std::isfinite(rounded) || rounded >= int64Limit || rounded < -int64Limit) {
        return "--";
    }
    return std::to_string(static_cast<std::int64_t>(rounded));
}

// An unset formatter falls back to the compact number, since calling an empty one is not possible.
std::string formattedByNumericFormatter(const QuillaneNumericValueFormatter& formatter, double value) {
    return formatter ? formatter(value) : numeric_text::compactNumber(value);
}

} // namespace

namespace numeric_input {

// Gives the text for the box without its unit. Both percent styles multiply by 100, so 0.25 is
// written as 25, and as +25 in the signed style.
std::string editText(QuillaneNumericAdjustmentStyle style, double value,
                     const QuillaneNumericValueFormatter& formatter) {
    switch (style) {
    case QuillaneNumericAdjustmentStyle::decimal: return formattedByNumericFormatter(formatter, value);
    case QuillaneNumericAdjustmentStyle::normalizedPercent: return numeric_text::compactNumber(value * 100);
    case QuillaneNumericAdjustmentStyle::signedPercentPoints: {
        const double points = value * 100;
        // The sign is written by hand and the number passed as its absolute value, so a minus does
        // not appear twice; zero gets a plus.
        return std::string(points >= 0 ? "+" : "-") + numeric_text::compactNumber(std::abs(points));
    }
    case QuillaneNumericAdjustmentStyle::kelvin:
    case QuillaneNumericAdjustmentStyle::degrees: return numeric_text::compactNumber(value);
    }
    return {};
}

double textFieldWidth(QuillaneNumericAdjustmentStyle style, QuillaneTextSize textSize) {
    const bool decimal = style == QuillaneNumericAdjustmentStyle::decimal;
    switch (textSize) {
    case QuillaneTextSize::standard: return decimal ? 70 : 56;
    case QuillaneTextSize::large: return decimal ? 78 : 64;
    case QuillaneTextSize::extraLarge: return decimal ? 88 : 74;
    case QuillaneTextSize::veryLarge: return decimal ? 102 : 88;
    }
    return decimal ? 70 : 56;
}

double unitLabelWidth(QuillaneNumericAdjustmentStyle style) {
    if (style == QuillaneNumericAdjustmentStyle::decimal) {
        return 0;
    }
    return style == QuillaneNumericAdjustmentStyle::signedPercentPoints ? 22 : 14;
}

// Adds up the parts of the control. At the standard size a kelvin field takes 56 + 14 + 6 + 10 =
// 86 points, while a decimal field has no unit label and no gap before one, so 70 + 10 = 80.
double controlWidth(QuillaneNumericAdjustmentStyle style, QuillaneTextSize textSize) {
    if (style == QuillaneNumericAdjustmentStyle::decimal) {
        return textFieldWidth(style, textSize) + 10;
    }
    return textFieldWidth(style, textSize) + unitLabelWidth(style) + 6 + 10;
}

// Writes the limits in the units of the style. For kelvin, limits of 2700 and 6500 become
// "2700K–6500K".
std::string rangeText(const QuillaneNumericAdjustmentInputConfiguration& configuration) {
    const auto& range = configuration.range;
    switch (configuration.style) {
    case QuillaneNumericAdjustmentStyle::normalizedPercent:
        return QuillaneAdjustmentNudge::percentText(range.lower) + "–" +
               QuillaneAdjustmentNudge::percentText(range.upper);
    case QuillaneNumericAdjustmentStyle::decimal:
        return formattedByNumericFormatter(configuration.valueFormatter, range.lower) + "–" +
               formattedByNumericFormatter(configuration.valueFormatter, range.upper);
    case QuillaneNumericAdjustmentStyle::kelvin:
        return roundedIntegerText(range.lower) + "K–" + roundedIntegerText(range.upper) + "K";
    case QuillaneNumericAdjustmentStyle::signedPercentPoints:
    case QuillaneNumericAdjustmentStyle::degrees:
        return displayText(configuration.style, range.lower, configuration.valueFormatter) + "–" +
               displayText(configuration.style, range.upper, configuration.valueFormatter);
    }
    return {};
}

std::string accessibilityLabel(const QuillaneNumericAdjustmentInputConfiguration& configuration,
                               QuillaneLanguage language) {
    if (language == QuillaneLanguage::english) {
        return localizedString(language, configuration.title) + " numeric value";
    }
    return configuration.title + " 숫자값";
}

// Example and ending are built apart because the two languages place the range differently:
// English puts it after the verb, Korean at the start. The endings therefore carry their own
// joining punctuation or verb ending and cannot stand alone.
std::string accessibilityHint(const QuillaneNumericAdjustmentInputConfiguration& configuration,
                              QuillaneLanguage language) {
    const bool english = language == QuillaneLanguage::english;
    const bool percent = configuration.style == QuillaneNumericAdjustmentStyle::normalizedPercent;
    std::string example;
    if (percent) {
        example = english ? " (include % for 1%; bare 50 means 50%)" : " (1%는 %를 붙이고, 50은 50%로 해석)";
    }
    std::string tail;
    if (configuration.isDirectHardwareWrite) {
        tail = english ? ", then press Return or the card's Apply button to write it directly to the monitor."
                       : "한 뒤 엔터 키나 카드의 적용 버튼을 누르면 모니터에 직접 기록됩니다.";
    } else {
        tail = english ? ", then press Return or the card's Apply button."
                       : "한 뒤 엔터 키나 카드의 적용 버튼으로 반영합니다.";
    }
    if (english) {
        return "Type a number from " + rangeText(configuration) + example + tail;
    }
    return rangeText(configuration) + " 범위의 숫자를 입력" + example + tail;
}

} // namespace numeric_input

// Does not register with the coordinator; that waits for appear(). The coordinator is a plain
// pointer that is not owned, so it must outlive its use here or be replaced through
// setCoordinator().
QuillaneNumericAdjustmentInputModel::QuillaneNumericAdjustmentInputModel(
    QuillaneNumericAdjustmentInputConfiguration configuration, QuillaneNumericEditCoordinator* coordinator)
    : configuration_(std::move(configuration)), coordinator_(coordinator) {
    // Reads the member, since the parameter has already been moved from.
    text_ = editTextOf(configuration_.value);
}

// Takes the field out of the coordinator, whose stored action captures this object and must not
// run after it is gone.
QuillaneNumericAdjustmentInputModel::~QuillaneNumericAdjustmentInputModel() {
    disappear();
}

void QuillaneNumericAdjustmentInputModel::setCoordinator(QuillaneNumericEditCoordinator* coordinator) {
    if (coordinator == coordinator_) {
        return;
    }
    // Remembered first because disappear() clears the flag. The field leaves the old coordinator
    // before the pointer changes, then joins the new one only if it was on show.
    const bool wasShown = isShown_;
    disappear();
    coordinator_ = coordinator;
    if (wasShown) {
        appear();
    }
}

void QuillaneNumericAdjustmentInputModel::appear() {
    if (isShown_) {
        return;
    }
    isShown_ = true;
    if (!coordinator_) {
        return;
    }
    // The action reads the field's inputs when it runs, so the form's apply always commits
    // against the latest value.
    coordinator_->registerInput(editID_, [this] { commitText(); });
    // The field may already be edited or focused, for instance after a change of coordinator, so
    // its present state is handed over at once.
    coordinator_->setPending(hasEditedText_, editID_);
    coordinator_->setFocused(isFocused_, editID_);
}

void QuillaneNumericAdjustmentInputModel::disappear() {
    if (!isShown_) {
        return;
    }
    isShown_ = false;
    if (coordinator_) {
        coordinator_->unregisterInput(editID_);
    }
}

// Takes over a new configuration and decides whether the shown text follows it. A changed value
// replaces the text unless the user is in the middle of an edit, meaning focused with edited text.
void QuillaneNumericAdjustmentInputModel::update(QuillaneNumericAdjustmentInputConfiguration configuration) {
    const double previousValue = configuration_.value;
    configuration_ = std::move(configuration);
    // Exact comparison: this reacts to any change of the bound value, as an observer would.
    if (configuration_.value == previousValue) {
        // The same value under a new style or formatter is written the new way ("0.00" becomes "+0"
        // once the field learns it shows percentage points), unless an edit is pending.
        if (!hasEditedText_) text_ = editTextOf(configuration_.value);
        return;
    }
    if (isFocused_ && hasEditedText_) {
        return; // the typed text survives
    }
    text_ = editTextOf(configuration_.value);
    setHasEditedText(false);
    // The owner's value has moved, so the guard against repeated commits no longer applies.
    inputState_.lastCommittedValue.reset();
}

void QuillaneNumericAdjustmentInputModel::typeText(std::string text) {
    text_ = std::move(text);
    if (isFocused_) {
        // Judged afresh on each change, so typing the original value back clears the pending mark.
        // Text set without focus leaves the mark as it was.
        setHasEditedText(hasMeaningfulPendingEdit(text_));
    }
}

// Settles the edit in one of three ways: commit the number, commit the nearest limit, or go back
// to the current value. With a range of 0 to 1, text read as 1.2 is 0.2 outside; it commits 1 if
// clamping is allowed and is otherwise discarded.
void QuillaneNumericAdjustmentInputModel::commitText() {
    if (!hasEditedText_) {
        cancelTextEdit();
        return;
    }
    // These starting values are the outcome for unreadable or refused text: the current value is
    // shown again, no commit is remembered and none is sent.
    std::string newText = editTextOf(configuration_.value);
    QuillaneNumericAdjustmentInputState newState;
    std::optional<double> committed;
    if (const auto number = read(text_)) {
        const double clamped = configuration_.range.clamp(*number);
        const bool outOfRange = std::abs(*number - clamped) >= numericInputTolerance;
        if (!outOfRange || configuration_.allowsOutOfRangeClamping) {
            newText = editTextOf(clamped);
            // Remembered even when nothing is sent below, so a later attempt is compared with the
            // number last accepted.
            newState.lastCommittedValue = clamped;
            const auto& previous = inputState_.lastCommittedValue;
            // The same value typed again before the owner has caught up is not committed twice.
            if (std::abs(clamped - configuration_.value) >= numericInputTolerance &&
                (!previous || std::abs(*previous - clamped) >= numericInputTolerance)) {
                committed = clamped;
            }
        }
    }
    inputState_ = newState;
    setHasEditedText(false);
    text_ = newText;
    if (coordinator_ && isShown_) {
        coordinator_->setPending(false, editID_);
    }
    // Last, and through a copy: the commit may rebuild the row and with it this field.
    if (committed && configuration_.onCommit) {
        const auto onCommit = configuration_.onCommit;
        onCommit(*committed);
    }
}

void QuillaneNumericAdjustmentInputModel::cancelTextEdit() {
    text_ = editTextOf(configuration_.value);
    setHasEditedText(false);
    inputState_.lastCommittedValue.reset();
    if (coordinator_ && isShown_) {
        // Sent even if the edited flag was already clear, a case in which setHasEditedText()
        // returns without telling the coordinator.
        coordinator_->setPending(false, editID_);
    }
}

void QuillaneNumericAdjustmentInputModel::setFocused(bool focused) {
    if (focused == isFocused_) {
        return;
    }
    isFocused_ = focused;
    if (coordinator_ && isShown_) {
        coordinator_->setFocused(focused, editID_);
    }
    // Gaining focus begins a new round of editing, in which the same number may be committed
    // again. Losing focus neither commits nor discards the text.
    if (focused) {
        inputState_.lastCommittedValue.reset();
    }
}

// Compares numbers rather than spelling, so another way of writing the current value is no edit.
// Unreadable text counts as one unless, once trimmed, it equals the text shown for the value. A
// number outside the range counts even if its clamped value is the current one.
bool QuillaneNumericAdjustmentInputModel::hasMeaningfulPendingEdit(std::string_view text) const {
    const auto number = read(text);
    if (!number) {
        return unicode::trimmingWhitespaceAndNewlines(text) != editTextOf(configuration_.value);
    }
    const double clamped = configuration_.range.clamp(*number);
    return std::abs(*number - clamped) >= numericInputTolerance ||
           std::abs(clamped - configuration_.value) >= numericInputTolerance;
}

std::optional<double> QuillaneNumericAdjustmentInputModel::read(std::string_view text) const {
    // Every unit style shows its unit beside the box, so the box holds a bare number.
    return parse(configuration_.style, text, configuration_.style != QuillaneNumericAdjustmentStyle::decimal);
}

std::string QuillaneNumericAdjustmentInputModel::editTextOf(double value) const {
    return numeric_input::editText(configuration_.style, value, configuration_.valueFormatter);
}

// Tells the coordinator about changes only, and not while the field is off show; appear() passes
// on the state later.
void QuillaneNumericAdjustmentInputModel::setHasEditedText(bool edited) {
    if (edited == hasEditedText_) {
        return;
    }
    hasEditedText_ = edited;
    if (coordinator_ && isShown_) {
        coordinator_->setPending(edited, editID_);
    }
}

} // namespace ulvo
