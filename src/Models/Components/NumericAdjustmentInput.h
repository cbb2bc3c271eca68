#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Components/NumericAdjustmentStyle.h"
#include "Models/Components/ValueRange.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Language.h"
#include "Models/UUID.h"

namespace ulvo {

class NumericEditCoordinator;

// What a numeric input field edits and where its commits go; the row that shows the field gives it
// anew whenever it renders.
struct NumericAdjustmentInputConfiguration {
    // Korean name of the adjusted quantity (the row's title).
    std::string title;
    // The value the field shows while nothing is typed (the row's draft).
    double value = 0;
    ValueRange range;
    NumericAdjustmentStyle style = NumericAdjustmentStyle::decimal;
    // Text of a value in the decimal style.
    NumericValueFormatter valueFormatter;
    // The value goes straight to a monitor (changes the hint).
    bool isDirectHardwareWrite = false;
    // An out-of-range typed value is clamped into the range instead of rejected.
    bool allowsOutOfRangeClamping = false;
    // Receives each committed value.
    std::function<void(double)> onCommit;
};

// The value a field last committed or found already current; forgotten when the field gains focus,
// the bound value changes, or an edit is cancelled or rejected.
struct NumericAdjustmentInputState {
    std::optional<double> lastCommittedValue;

    bool operator==(const NumericAdjustmentInputState&) const = default;
};

namespace numeric_input {

// The unit-less text the field shows for `value`: the formatter's text (decimal), the percent
// number ("50" for 0.5), signed percent points without "%p" ("+5"), or the bare kelvin or degree
// number.
std::string editText(NumericAdjustmentStyle style, double value, const NumericValueFormatter& formatter);

// Widths in points: the text box, the unit label beside it (0 for decimal) and the whole control.
double textFieldWidth(NumericAdjustmentStyle style, TextSize textSize);
double unitLabelWidth(NumericAdjustmentStyle style);
double controlWidth(NumericAdjustmentStyle style, TextSize textSize);

// "0%–100%", "2700K–9300K", "-50%p–+50%p": the range as the hint reads it.
std::string rangeText(const NumericAdjustmentInputConfiguration& configuration);
// "<title> numeric value" / "<title> 숫자값".
std::string accessibilityLabel(const NumericAdjustmentInputConfiguration& configuration, Language language);
// How to type a value and what Return does with it; also the field's tooltip.
std::string accessibilityHint(const NumericAdjustmentInputConfiguration& configuration, Language language);

} // namespace numeric_input

// The editing logic of one numeric input field: the text it shows, whether that text is a
// meaningful uncommitted edit, and what Return, Escape, focus changes and a moving bound value do.
// With a coordinator the field registers while shown, so the form's apply commits it. The widget
// mirrors `text()` into its text box after every call. Main thread only.
class NumericAdjustmentInputModel {
public:
    NumericAdjustmentInputModel(NumericAdjustmentInputConfiguration configuration, NumericEditCoordinator* coordinator);
    // Unregisters from the coordinator.
    ~NumericAdjustmentInputModel();
    NumericAdjustmentInputModel(const NumericAdjustmentInputModel&) = delete;
    NumericAdjustmentInputModel& operator=(const NumericAdjustmentInputModel&) = delete;

    const std::string& text() const { return text_; }
    bool hasEditedText() const { return hasEditedText_; }
    bool isFocused() const { return isFocused_; }
    const NumericAdjustmentInputState& inputState() const { return inputState_; }
    const UUID& editID() const { return editID_; }
    const NumericAdjustmentInputConfiguration& configuration() const { return configuration_; }

    // The form's coordinator, or none; a shown field moves its registration to the new one.
    void setCoordinator(NumericEditCoordinator* coordinator);
    NumericEditCoordinator* coordinator() const { return coordinator_; }

    // The field is shown / taken away: registers with the coordinator / unregisters.
    void appear();
    void disappear();

    // New inputs from the row; a changed value replaces the text unless a focused edit is typed.
    void update(NumericAdjustmentInputConfiguration configuration);
    // The user changed the text box's text.
    void typeText(std::string text);
    // Return.
    void commitText();
    // Escape: restores the value's text and forgets the edit; the widget also drops focus.
    void cancelTextEdit();
    void setFocused(bool focused);

private:
    bool hasMeaningfulPendingEdit(std::string_view text) const;
    std::optional<double> read(std::string_view text) const;
    std::string editTextOf(double value) const;
    void setHasEditedText(bool edited);

    NumericAdjustmentInputConfiguration configuration_;
    NumericEditCoordinator* coordinator_;
    std::string text_;
    NumericAdjustmentInputState inputState_;
    bool hasEditedText_ = false;
    UUID editID_ = UUID::random();
    bool isFocused_ = false;
    bool isShown_ = false;
};

} // namespace ulvo
