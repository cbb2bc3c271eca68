/*
 * Connects the Adjust page's controls with the stored colour of one display. Every call reads
 * `displayID_` and the store afresh and nothing is cached, so a control sees a new display or a
 * saved change on its next read. Without a display, reads give the neutral adjustment and writes
 * do nothing.
 */
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"

#include "Models/ColorOutput/SoftwareColorUnavailableText.h"
#include "Models/MainWindow/Adjust/AdjustSliderRows.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

ColorAdjustment AdjustDisplayColor::adjustment() const {
    return displayID_ ? context_.facets().color.colorAdjustment(*displayID_) : ColorAdjustment{};
}

void AdjustDisplayColor::update(const std::function<void(ColorAdjustment&)>& mutate) const {
    if (displayID_) context_.facets().color.updateColorAdjustment(*displayID_, mutate);
}

std::optional<std::string> AdjustDisplayColor::softwareColorUnavailableLine() const {
    if (!displayID_) return std::nullopt;
    const auto& withoutTables = context_.state().softwareColorUnavailableReasons.value();
    const auto found = withoutTables.find(*displayID_);
    // The map lists only displays that software colour cannot reach, so a missing entry means the
    // display takes colour tables.
    if (found == withoutTables.end()) return std::nullopt;
    return SoftwareColorUnavailableText::line(context_.language(), found->second);
}

SliderValueBinding AdjustDisplayColor::binding(ColorAdjustmentNumber field) const {
    SliderValueBinding binding;
    // The callbacks capture this object, not a display: a binding made earlier reads and writes
    // whichever display is set when it is called, and must not outlive this object.
    binding.get = [this, field] { return adjustment().*field; };
    binding.set = [this, field](double value) {
        update([field, value](ColorAdjustment& adjustment) { adjustment.*field = value; });
    };
    // The store saves or refuses within the commit: a refused value is not left on the slider.
    binding.answersWithinSet = true;
    return binding;
}

NativeSliderRowInputs AdjustDisplayColor::sliderRowInputs(const AdjustSliderRowSpec& spec) const {
    NativeSliderRowInputs inputs;
    inputs.title = spec.title;
    inputs.subtitle = spec.subtitle;
    // This text is a snapshot, unlike the binding below, so rows need new inputs on each render to
    // show a changed value.
    inputs.valueText = AdjustColorEdits::decimalValueText(adjustment().*spec.field);
    inputs.value = binding(spec.field);
    inputs.range = {spec.lower, spec.upper};
    inputs.nudgeStep = AdjustColorEdits::sliderNudgeStep;
    inputs.valueFormatter = AdjustColorEdits::decimalValueText;
    inputs.numericInputStyle = NumericAdjustmentStyle::decimal;
    inputs.isDirectHardwareWrite = false;
    inputs.allowsOutOfRangeClamping = true;
    if (spec.tint) inputs.tint = rgbCurveChannelTint255(*spec.tint);
    return inputs;
}

} // namespace ulvo
