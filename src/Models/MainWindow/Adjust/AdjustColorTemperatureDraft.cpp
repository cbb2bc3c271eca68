/*
 * Holds a dragged Kelvin value back until the drag ends. editingChanged(true) has to come before
 * set for a draft to be kept, because set outside a drag hands its value straight back. kelvin and
 * displayText test the same display and draft pair, so the slider and its label agree.
 */
#include "Models/MainWindow/Adjust/AdjustColorTemperatureDraft.h"

#include "Models/ColorTemperature.h"

namespace ulvo {

double AdjustColorTemperatureDraft::kelvin(DisplayID displayID, double savedWarmth) const {
    if (draftDisplayID_ == displayID && draftKelvin_) return *draftKelvin_;
    return ColorTemperature::kelvin(savedWarmth);
}

std::string AdjustColorTemperatureDraft::displayText(DisplayID displayID, double savedWarmth) const {
    if (draftDisplayID_ == displayID && draftKelvin_) return ColorTemperature::kelvinText(*draftKelvin_);
    return ColorTemperature::displayText(savedWarmth);
}

std::optional<double> AdjustColorTemperatureDraft::set(double kelvinValue, DisplayID displayID) {
    draftKelvin_ = kelvinValue;
    draftDisplayID_ = displayID;
    if (isEditing_) return std::nullopt;
    draftKelvin_.reset();
    draftDisplayID_.reset();
    return kelvinValue;
}

std::optional<double> AdjustColorTemperatureDraft::editingChanged(bool isEditing, DisplayID displayID) {
    isEditing_ = isEditing;
    if (isEditing) return std::nullopt;
    std::optional<double> commit;
    // Copied before the resets below. A draft made on one display yields nothing when the drag
    // ends on another.
    if (draftDisplayID_ == displayID && draftKelvin_) commit = draftKelvin_;
    draftKelvin_.reset();
    draftDisplayID_.reset();
    return commit;
}

} // namespace ulvo
