#pragma once

#include <optional>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

// The colour temperature slider's draft. While the slider is dragged the label follows the thumb
// and nothing is written; the value is written once, when the drag ends. A key or accessibility
// change is written at once. The draft belongs to the display it was made on, so a draft left
// from another display is never shown or written. Pure; the row owns one per form.
class AdjustColorTemperatureDraft {
public:
    // The Kelvin the slider shows for `displayID`: its draft, else the saved warmth's temperature
    // (not rounded).
    double kelvin(DisplayID displayID, double savedWarmth) const;
    // The label above the slider: the draft's or the saved warmth's text ("6500K").
    std::string displayText(DisplayID displayID, double savedWarmth) const;

    // The slider set `kelvin` for `displayID`. Returns the Kelvin to write now (outside a drag),
    // or nothing while a drag holds it as a draft.
    std::optional<double> set(double kelvin, DisplayID displayID);
    // A drag began (true) or ended (false). At the end, returns the draft of `displayID` to write,
    // if there is one; the draft is cleared in every case.
    std::optional<double> editingChanged(bool isEditing, DisplayID displayID);

    bool isEditing() const { return isEditing_; }
    std::optional<double> draftKelvin() const { return draftKelvin_; }
    std::optional<DisplayID> draftDisplayID() const { return draftDisplayID_; }

private:
    std::optional<double> draftKelvin_;
    std::optional<DisplayID> draftDisplayID_;
    bool isEditing_ = false;
};

} // namespace ulvo
