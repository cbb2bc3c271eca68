#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// The sections of the main window that other parts of the program can open it at. The raw value
// (the case name) is what travels in the request to open the window.
enum class MainWindowTarget {
    adjustEssentials,
    adjustColorFineTuning,
    modesPresets,
    modesWorkModes,
    modesDisplayGroups,
    displayMonitorControls,
    displayColorProfile,
    displayResolution,
    supportLiveHealth,
    supportRecovery,
};

inline constexpr std::array<MainWindowTarget, 10> mainWindowTargetAllCases{
    MainWindowTarget::adjustEssentials,    MainWindowTarget::adjustColorFineTuning,
    MainWindowTarget::modesPresets,        MainWindowTarget::modesWorkModes,
    MainWindowTarget::modesDisplayGroups,  MainWindowTarget::displayMonitorControls,
    MainWindowTarget::displayColorProfile, MainWindowTarget::displayResolution,
    MainWindowTarget::supportLiveHealth,   MainWindowTarget::supportRecovery,
};

// The case name.
std::string rawValue(MainWindowTarget target);
// Exactly a case name, case-sensitive; nothing for any other text.
template <>
std::optional<MainWindowTarget> fromRawValue<MainWindowTarget>(std::string_view rawValue);

} // namespace ulvo
