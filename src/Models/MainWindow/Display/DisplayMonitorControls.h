#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Language.h"

namespace ulvo {

// What the Display page's monitor controls read from the store for one display.
struct DisplayMonitorControlsInputs {
    // The brightness the platform exposes for the display, 0 to 1.
    std::optional<double> hardwareBrightness;
    // The display's last probe since the application started.
    std::optional<DDCSnapshot> snapshot;
    bool isDDCBusy = false;
    bool brightnessSyncEnabled = false;
    // Why no calibration offset can be stored, as the store gives it.
    std::optional<std::string> calibrationUnavailableReason;
    double calibrationOffset = 0;
    std::vector<CustomDDCInputSource> customSources;
    // Why custom input sources cannot be stored or applied (a Korean source text from the store).
    std::optional<std::string> customInputUnavailableReason;
    std::optional<DisplayIdentityConfidence> identityConfidence;
    Language language = Language::korean;
};

// The platform brightness row ("밝기").
struct DisplayBuiltInBrightnessRow {
    double value = 0;
    // Whole percent, halves away from zero.
    std::string valueText;

    bool operator==(const DisplayBuiltInBrightnessRow&) const = default;
};

// One monitor slider written over DDC/CI.
struct DisplayMonitorDDCRow {
    DDCVCPCode code = DDCVCPCode::brightness;
    // Korean source texts; the row localizes them.
    std::string title;
    std::optional<std::string> subtitle;
    double rangeLowerBound = 0;
    double rangeUpperBound = 1;
    // current / maximum clamped to 0...1; 0 without a usable maximum.
    double value = 0;
    std::string valueText;
    std::uint16_t maximumRawValue = 0;

    bool operator==(const DisplayMonitorDDCRow&) const = default;
};

// One entry of the input menu. A built-in source switches at once; a custom one only after the
// user confirms.
struct DisplayInputSourceMenuItem {
    // In the interface language; a name the user gave is shown as stored.
    std::string title;
    std::uint16_t rawValue = 0;
    bool isEnabled = true;
    std::optional<CustomDDCInputSource> customSource;

    bool operator==(const DisplayInputSourceMenuItem&) const = default;
};

// A saved custom source as a chip under the menu, with its copyable value label.
struct DisplayCustomInputSourceChip {
    std::string name;
    std::string valueLabel;

    bool operator==(const DisplayCustomInputSourceChip&) const = default;
};

// The input block, shown when the probe read the monitor's current input.
struct DisplayInputSourceBlock {
    // "현재: " / "Current: " and the current input's label.
    std::string menuTitle;
    bool isMenuEnabled = true;
    std::vector<DisplayInputSourceMenuItem> builtInItems;
    std::vector<DisplayInputSourceMenuItem> customItems;
    // In the interface language.
    std::optional<std::string> warningLine;
    std::vector<DisplayCustomInputSourceChip> chips;

    bool operator==(const DisplayInputSourceBlock&) const = default;
};

// The brightness-sync calibration row: the reason it is unavailable, or the slider.
struct DisplayCalibrationRow {
    // In the interface language; when set, no slider is shown.
    std::optional<std::string> unavailableReason;
    double offset = 0;
    // "+5%p".
    std::string valueText;

    bool operator==(const DisplayCalibrationRow&) const = default;
};

struct DisplayMonitorControlsPresentation {
    bool showsBrightnessSync = false;
    std::optional<DisplayCalibrationRow> calibration;
    std::optional<DisplayBuiltInBrightnessRow> builtInBrightness;
    std::vector<DisplayMonitorDDCRow> ddcRows;
    std::optional<DisplayInputSourceBlock> inputSource;
    // The platform exposes a brightness, or the probe read the monitor's brightness.
    bool respondsToMonitorControls = false;

    bool operator==(const DisplayMonitorControlsPresentation&) const = default;
};

// The rules of the Display page's monitor controls: which rows show, their values and texts, and
// the input menu. Pure; the section widget binds them to the store.
namespace DisplayMonitorControls {

inline constexpr double builtInBrightnessMinimum = 0.05;

// The monitor's own sliders of the section, in the section's order; no other code gets a row
// here. Titles and subtitles are Korean source texts.
struct MonitorSliderSpec {
    DDCVCPCode code;
    const char* title;
    const char* subtitle;
    double lowerBound;
};

inline constexpr MonitorSliderSpec monitorSliderSpecs[] = {
    {DDCVCPCode::brightness, "모니터 밝기", "모니터 자체 값", 0.05},
    {DDCVCPCode::contrast, "모니터 대비", nullptr, 0.0},
};
inline constexpr double calibrationMinimum = -0.3;
inline constexpr double calibrationMaximum = 0.3;

// The caution for a monitor that reports no serial number (a Korean source text): shown under the
// input menu and in the custom input source sheet.
inline constexpr const char* serialMissingInputWarning =
    "고유 번호가 없어 같은 모델 여러 대를 쓰면 헷갈릴 수 있습니다. 현재는 하나만 보여 허용하지만, 입력 전환 전 화면을 "
    "직접 확인하세요.";

DisplayMonitorControlsPresentation present(const DisplayMonitorControlsInputs& inputs);

bool respondsToMonitorControls(const std::optional<double>& hardwareBrightness,
                               const std::optional<DDCSnapshot>& snapshot);

// The label of an input value: a saved custom source's name (as stored), " · " and its value
// label; else the built-in name; else "값 N" / "Value N".
std::string inputSourceTitle(std::uint16_t rawValue, const std::vector<CustomDDCInputSource>& customSources,
                             Language language);

// The name a custom-input switch confirmation shows: the name, " · " and the value label.
std::string customInputSwitchTarget(const CustomDDCInputSource& source);

} // namespace DisplayMonitorControls
} // namespace ulvo
