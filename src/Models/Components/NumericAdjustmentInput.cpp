/*
 * Keeps the text of a numeric field in step with a bound value and turns typed text into committed
 * numbers. Typed text is read in the field's style, clamped to the range and compared with the
 * bound value; that decides whether an edit is pending, and a commit repeats the same steps before
 * calling the owner's callback. The bound value itself changes only through update, so after a
 * commit the field waits for the owner to pass the new value back. Registration, pending state and
 * focus reach the coordinator only between appear and disappear.
 */
#include "Models/Components/NumericAdjustmentInput.h"

#include <cmath>
#include <cstdint>

#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/NumericEditCoordinator.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

// Measured in model units, so in a percent field it stands for 0.0001 of a percent. Differences
// below it count as no change.
constexpr double numericInputTolerance = 1e-6;

std::string roundedIntegerText(double value) {
    const double rounded = std::round(value);
    constexpr double int64Limit = 9223372036854775808.0;
    // Casting a double outside the int64_t range is undefined, so such values become "--". The
    // limit is 2^63, one above the largest int64_t, hence >= at the top; -2^63 itself still fits,
    // hence < at the bottom.
    if (!std::isfinite(rounded) || rounded >= int64Limit || rounded < -int64Limit) {
        return "--";
    }
    return std::to_string(static_cast<std::int64_t>(rounded));
}

std::string formattedByNumericFormatter(const NumericValueFormatter& formatter, double value) {
    // Calling an empty std::function throws, so a missing formatter falls back to the compact
    // form.
    return formatter ? formatter(value) : numeric_text::compactNumber(value);
}

} // namespace

namespace numeric_input {

// Scales the fraction styles by 100, which read undoes by dividing by 100. The text can be a
// rounded form of the value: 0.12346 shows as "12.35", which reads back as 0.1235.
std::string editText(NumericAdjustmentStyle style, double value, const NumericValueFormatter& formatter) {
    switch (style) {
    case NumericAdjustmentStyle::decimal: return formattedByNumericFormatter(formatter, value);
    case NumericAdjustmentStyle::normalizedPercent: return numeric_text::compactNumber(value * 100);
    case NumericAdjustmentStyle::signedPercentPoints: {
        const double points = value * 100;
        // The sign is written by hand and the magnitude passed through abs, so a negative value
        // does not get two minus signs. Zero takes "+".
        return std::string(points >= 0 ? "+" : "-") + numeric_text::compactNumber(std::abs(points));
    }
    case NumericAdjustmentStyle::kelvin:
    case NumericAdjustmentStyle::degrees: return numeric_text::compactNumber(value);
    }
    return {};
}

// The decimal box is 14 points wider than the others at each text size, and the fallback after the
// switch repeats the standard widths.
double textFieldWidth(NumericAdjustmentStyle style, TextSize textSize) {
    const bool decimal = style == NumericAdjustmentStyle::decimal;
    switch (textSize) {
    case TextSize::standard: return decimal ? 70 : 56;
    case TextSize::large: return decimal ? 78 : 64;
    case TextSize::extraLarge: return decimal ? 88 : 74;
    case TextSize::veryLarge: return decimal ? 102 : 88;
    }
    return decimal ? 70 : 56;
}

double unitLabelWidth(NumericAdjustmentStyle style) {
    if (style == NumericAdjustmentStyle::decimal) {
        return 0;
    }
    return style == NumericAdjustmentStyle::signedPercentPoints ? 22 : 14;
}

// Must grow with the parts it holds: a percent field at standard size is 56 + 14 + 6 + 10 = 86
// points. Decimal has no unit label, so it drops the 6 as well and comes to 80.
double controlWidth(NumericAdjustmentStyle style, TextSize textSize) {
    if (style == NumericAdjustmentStyle::decimal) {
        return textFieldWidth(style, textSize) + 10;
    }
    return textFieldWidth(style, textSize) + unitLabelWidth(style) + 6 + 10;
}

std::string rangeText(const NumericAdjustmentInputConfiguration& configuration) {
    const auto& range = configuration.range;
    switch (configuration.style) {
    case NumericAdjustmentStyle::normalizedPercent:
        return AdjustmentNudge::percentText(range.lower) + "–" + AdjustmentNudge::percentText(range.upper);
    case NumericAdjustmentStyle::decimal:
        return formattedByNumericFormatter(configuration.valueFormatter, range.lower) + "–" +
               formattedByNumericFormatter(configuration.valueFormatter, range.upper);
    // displayText would round to hundreds and hold the bounds within 2700 to 9300, so a lower
    // bound of 1000 would read "2700K". Rounding to an integer keeps the real bound.
    case NumericAdjustmentStyle::kelvin:
        return roundedIntegerText(range.lower) + "K–" + roundedIntegerText(range.upper) + "K";
    case NumericAdjustmentStyle::signedPercentPoints:
    case NumericAdjustmentStyle::degrees:
        return displayText(configuration.style, range.lower, configuration.valueFormatter) + "–" +
               displayText(configuration.style, range.upper, configuration.valueFormatter);
    }
    return {};
}

std::string accessibilityLabel(const NumericAdjustmentInputConfiguration& configuration, Language language) {
    if (language == Language::english) {
        // The title is stored in Korean, so only the English label needs a lookup; the other
        // branch uses it as it stands.
        return localizedString(language, configuration.title) + " numeric value";
    }
    return configuration.title + " 숫자값";
}

std::string accessibilityHint(const NumericAdjustmentInputConfiguration& configuration, Language language) {
    const bool english = language == Language::english;
    const bool percent = configuration.style == NumericAdjustmentStyle::normalizedPercent;
    std::string example;
    if (percent) {
        example = english ? " (include % for 1%; bare 50 means 50%)" : " (1%는 %를 붙이고, 50은 50%로 해석)";
    }
    // Both tails continue a sentence already begun: the English one opens with a comma, the Korean
    // one completes the verb that ends the part before it. They cannot stand alone or move to the
    // front.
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

// The text is built in the body because editTextOf reads configuration_. The coordinator is not
// told anything until appear; it is a plain pointer and must stay alive while a shown field holds
// it.
NumericAdjustmentInputModel::NumericAdjustmentInputModel(NumericAdjustmentInputConfiguration configuration,
                                                         NumericEditCoordinator* coordinator)
    : configuration_(std::move(configuration)), coordinator_(coordinator) {
    text_ = editTextOf(configuration_.value);
}

NumericAdjustmentInputModel::~NumericAdjustmentInputModel() {
    // The registered action captures this, so leaving it with the coordinator would let a later
    // apply call into a destroyed field.
    disappear();
}

void NumericAdjustmentInputModel::setCoordinator(NumericEditCoordinator* coordinator) {
    if (coordinator == coordinator_) {
        return;
    }
    const bool wasShown = isShown_;
    // The old coordinator must be left before the pointer changes, since disappear unregisters
    // from whichever one is current. Edit flag and focus survive the move, and appear reports them
    // to the new one.
    disappear();
    coordinator_ = coordinator;
    if (wasShown) {
        appear();
    }
}

void NumericAdjustmentInputModel::appear() {
    if (isShown_) {
        return;
    }
    // Set even without a coordinator, so that setCoordinator later knows the field is on screen
    // and registers it.
    isShown_ = true;
    if (!coordinator_) {
        return;
    }
    // The action reads the field's inputs when it runs, so the form's apply always commits
    // against the latest value.
    coordinator_->registerInput(editID_, [this] { commitText(); });
    // Edits and focus changes made while hidden were only stored in the flags, so they are
    // reported now.
    coordinator_->setPending(hasEditedText_, editID_);
    coordinator_->setFocused(isFocused_, editID_);
}

// Text, edit flag and focus are kept, so a field that appears again resumes its pending edit.
void NumericAdjustmentInputModel::disappear() {
    if (!isShown_) {
        return;
    }
    isShown_ = false;
    if (coordinator_) {
        coordinator_->unregisterInput(editID_);
    }
}

void NumericAdjustmentInputModel::update(NumericAdjustmentInputConfiguration configuration) {
    // Must be read before the move assignment overwrites the old configuration.
    const double previousValue = configuration_.value;
    configuration_ = std::move(configuration);
    // Exact comparison: this reacts to any change of the bound value, as an observer would.
    if (configuration_.value == previousValue) {
        // The same value under a new style or formatter is written the new way ("0.00" becomes "+0"
        // once the field learns it shows percentage points), unless an edit is pending.
        if (!hasEditedText_) text_ = editTextOf(configuration_.value);
        // lastCommittedValue is kept here: a render that still carries the old value must not
        // allow the same number to be committed twice.
        return;
    }
    // Both conditions are needed: an edit left behind in an unfocused field is replaced when the
    // value moves. Surviving text is later compared with the new value, not the one it was typed
    // against.
    if (isFocused_ && hasEditedText_) {
        return; // the typed text survives
    }
    text_ = editTextOf(configuration_.value);
    setHasEditedText(false);
    inputState_.lastCommittedValue.reset();
}

void NumericAdjustmentInputModel::typeText(std::string text) {
    text_ = std::move(text);
    // Without focus the text changes but the edit flag stays as it was. With focus, typing back to
    // the bound value clears the flag: at 0.5 in a percent field, "50.0" is no edit.
    if (isFocused_) {
        setHasEditedText(hasMeaningfulPendingEdit(text_));
    }
}

// Ends the edit in one of two ways. In a percent field with range 0 to 1, "150" reads as 1.5; if
// clamping is allowed the text becomes "100" and 1 is committed, otherwise the bound value's text
// returns and nothing is committed.
void NumericAdjustmentInputModel::commitText() {
    // Untouched text may be a rounded form of the value, so parsing it could commit a number
    // nobody typed.
    if (!hasEditedText_) {
        cancelTextEdit();
        return;
    }
    // These defaults are the rejected outcome; unreadable or out-of-range text leaves them as they
    // are.
    std::string newText = editTextOf(configuration_.value);
    NumericAdjustmentInputState newState;
    std::optional<double> committed;
    if (const auto number = read(text_)) {
        const double clamped = configuration_.range.clamp(*number);
        const bool outOfRange = std::abs(*number - clamped) >= numericInputTolerance;
        if (!outOfRange || configuration_.allowsOutOfRangeClamping) {
            newText = editTextOf(clamped);
            newState.lastCommittedValue = clamped;
            // If 0.6 was committed while the bound value is still 0.5, typing 0.6 again differs
            // from the bound value but matches this one. It refers to the old state, which is why
            // the new one is built separately.
            const auto& previous = inputState_.lastCommittedValue;
            // The same value typed again before the owner has caught up is not committed twice.
            if (std::abs(clamped - configuration_.value) >= numericInputTolerance &&
                (!previous || std::abs(*previous - clamped) >= numericInputTolerance)) {
                committed = clamped;
            }
        }
    }
    // State, flag and text are settled before the callback, so an update or another commit made
    // from inside it finds the edit finished.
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

// Also the path of a commit with nothing edited. Forgetting the last committed value lets the same
// number be committed again.
void NumericAdjustmentInputModel::cancelTextEdit() {
    text_ = editTextOf(configuration_.value);
    setHasEditedText(false);
    inputState_.lastCommittedValue.reset();
    // setHasEditedText stays silent when the flag was already clear, so the coordinator is told
    // here in that case too.
    if (coordinator_ && isShown_) {
        coordinator_->setPending(false, editID_);
    }
}

// Losing focus neither commits nor discards: the text stays pending for the form's apply. Gaining
// it starts afresh, so a number committed earlier can be committed again.
void NumericAdjustmentInputModel::setFocused(bool focused) {
    if (focused == isFocused_) {
        return;
    }
    isFocused_ = focused;
    if (coordinator_ && isShown_) {
        coordinator_->setFocused(focused, editID_);
    }
    if (focused) {
        inputState_.lastCommittedValue.reset();
    }
}

bool NumericAdjustmentInputModel::hasMeaningfulPendingEdit(std::string_view text) const {
    const auto number = read(text);
    if (!number) {
        // Unreadable text counts as an edit unless it is the field's own text, which a formatter
        // may write in a form that does not parse. An emptied box is therefore pending.
        return unicode::trimmingWhitespaceAndNewlines(text) != editTextOf(configuration_.value);
    }
    const double clamped = configuration_.range.clamp(*number);
    // Out-of-range text is pending even if it clamps to the current value: with 1 bound in a 0 to
    // 1 percent field, "150" still needs a commit to rewrite the box as "100".
    return std::abs(*number - clamped) >= numericInputTolerance ||
           std::abs(clamped - configuration_.value) >= numericInputTolerance;
}

std::optional<double> NumericAdjustmentInputModel::read(std::string_view text) const {
    // Every unit style shows its unit beside the box, so the box holds a bare number.
    return parse(configuration_.style, text, configuration_.style != NumericAdjustmentStyle::decimal);
}

std::string NumericAdjustmentInputModel::editTextOf(double value) const {
    return numeric_input::editText(configuration_.style, value, configuration_.valueFormatter);
}

void NumericAdjustmentInputModel::setHasEditedText(bool edited) {
    // The coordinator hears only real changes, and none while the field is hidden.
    if (edited == hasEditedText_) {
        return;
    }
    hasEditedText_ = edited;
    if (coordinator_ && isShown_) {
        coordinator_->setPending(edited, editID_);
    }
}

} // namespace ulvo
