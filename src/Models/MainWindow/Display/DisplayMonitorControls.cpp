/*
 * Builds the content of a display's monitor controls from one set of inputs, without talking to
 * the monitor. The present function first fills what does not need a probe, namely brightness sync
 * and the platform brightness, and then adds sliders and the input block from the probed values.
 * Values become fractions for the sliders and texts for the labels. Input names come from one
 * lookup, shared by the block's title and outside callers.
 */
#include "Models/MainWindow/Display/DisplayMonitorControls.h"

#include <algorithm>
#include <cmath>

#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/DDC/DDCInputSource.h"

namespace ulvo {
namespace DisplayMonitorControls {

namespace {

// Rounds after scaling to percent: 0.625 becomes 62.5 and reads "63%".
std::string monitorWholePercent(double fraction) {
    return std::to_string(static_cast<long long>(std::round(fraction * 100))) + "%";
}

// A maximum of 0 would make the division meaningless, so it counts as 0. The casts avoid integer
// division, which would turn 30 of 100 into 0, and a reading of 120 of 100 is held at 1.
double monitorControlFraction(const DDCControlValue& value) {
    if (value.maximum == 0) return 0;
    return std::clamp(static_cast<double>(value.current) / static_cast<double>(value.maximum), 0.0, 1.0);
}

DisplayInputSourceBlock inputSourceBlock(std::uint16_t current, const DisplayMonitorControlsInputs& inputs) {
    const auto language = inputs.language;
    DisplayInputSourceBlock block;
    block.menuTitle = std::string(language == Language::english ? "Current: " : "현재: ") +
                      inputSourceTitle(current, inputs.customSources, language);
    block.isMenuEnabled = !inputs.isDDCBusy;
    for (const auto source : ddcInputSourceAllCases) {
        // Built-in entries stay enabled one by one; while DDC is busy, isMenuEnabled turns off the
        // menu as a whole. They carry no custom source, which tells them apart from the custom
        // entries.
        block.builtInItems.push_back({localizedString(language, label(source)), rawValue(source), true, std::nullopt});
    }
    for (const auto& source : inputs.customSources) {
        // With an unavailable reason the saved sources are still listed, but disabled. The source
        // itself travels with the entry so that the whole record is at hand when it is chosen.
        block.customItems.push_back({customInputSwitchTarget(source), source.rawValue,
                                     !inputs.customInputUnavailableReason.has_value(), source});
        block.chips.push_back({source.name, CustomDDCInputSource::rawValueLabel(source.rawValue)});
    }
    // There is room for one warning, and the reason that blocks custom sources wins over the
    // caution about a missing serial number.
    if (inputs.customInputUnavailableReason) {
        block.warningLine = localizedString(language, *inputs.customInputUnavailableReason);
    } else if (inputs.identityConfidence == DisplayIdentityConfidence::serialMissing) {
        block.warningLine = localizedString(language, serialMissingInputWarning);
    }
    return block;
}

} // namespace

bool respondsToMonitorControls(const std::optional<double>& hardwareBrightness,
                               const std::optional<DDCSnapshot>& snapshot) {
    // The presence of the brightness code counts, not its value, so a reading of 0 still responds.
    // A snapshot with only contrast does not.
    return hardwareBrightness.has_value() || (snapshot && snapshot->values.contains(DDCVCPCode::brightness));
}

std::string inputSourceTitle(std::uint16_t rawValue, const std::vector<CustomDDCInputSource>& customSources,
                             Language language) {
    // Custom sources are searched before the built-in names, so a name saved by the user wins for
    // the same raw value. If two share a value, the first in the list is used.
    const auto custom =
        std::find_if(customSources.begin(), customSources.end(),
                     [rawValue](const CustomDDCInputSource& source) { return source.rawValue == rawValue; });
    if (custom != customSources.end()) return customInputSwitchTarget(*custom);
    if (const auto builtIn = ddcInputSourceFromRawValue(rawValue)) return localizedString(language, label(*builtIn));
    return std::string(language == Language::english ? "Value " : "값 ") + std::to_string(rawValue);
}

std::string customInputSwitchTarget(const CustomDDCInputSource& source) {
    return source.name + " · " + CustomDDCInputSource::rawValueLabel(source.rawValue);
}

DisplayMonitorControlsPresentation present(const DisplayMonitorControlsInputs& inputs) {
    DisplayMonitorControlsPresentation presentation;
    presentation.respondsToMonitorControls = respondsToMonitorControls(inputs.hardwareBrightness, inputs.snapshot);
    presentation.showsBrightnessSync = inputs.brightnessSyncEnabled;
    if (inputs.brightnessSyncEnabled) {
        DisplayCalibrationRow row;
        // The offset and its text are filled in below even when a reason is set; it is the reason
        // that tells the view to leave out the slider.
        if (inputs.calibrationUnavailableReason) {
            // The store's reasons are Korean source texts or already translated; either way the
            // user reads them in the interface language.
            row.unavailableReason = localizedString(inputs.language, *inputs.calibrationUnavailableReason);
        }
        row.offset = inputs.calibrationOffset;
        row.valueText = BrightnessSyncCalibration::offsetPercentText(inputs.calibrationOffset);
        presentation.calibration = row;
    }
    if (inputs.hardwareBrightness) {
        presentation.builtInBrightness =
            DisplayBuiltInBrightnessRow{*inputs.hardwareBrightness, monitorWholePercent(*inputs.hardwareBrightness)};
    }
    // Everything after this point needs probed values. The rows filled above remain, so a display
    // without a probe can still show its platform brightness.
    if (!inputs.snapshot || inputs.snapshot->values.empty()) return presentation;
    const auto& values = inputs.snapshot->values;
    // Walking the specs rather than the values fixes the row order and keeps other codes out; a
    // code that the probe did not read is skipped.
    for (const auto& spec : monitorSliderSpecs) {
        const auto found = values.find(spec.code);
        if (found == values.end()) continue;
        DisplayMonitorDDCRow row;
        row.code = spec.code;
        row.title = spec.title;
        // The contrast spec has a null subtitle, and a std::string must not be built from a null
        // pointer.
        if (spec.subtitle) row.subtitle = spec.subtitle;
        row.rangeLowerBound = spec.lowerBound;
        row.rangeUpperBound = 1.0;
        row.value = monitorControlFraction(found->second);
        row.valueText = found->second.percentLabel();
        row.maximumRawValue = found->second.maximum;
        presentation.ddcRows.push_back(std::move(row));
    }
    // The block needs the current input for its title, so without that reading there is no input
    // menu, even if custom sources are saved.
    if (const auto input = values.find(DDCVCPCode::inputSource); input != values.end()) {
        presentation.inputSource = inputSourceBlock(input->second.current, inputs);
    }
    return presentation;
}

} // namespace DisplayMonitorControls
} // namespace ulvo
