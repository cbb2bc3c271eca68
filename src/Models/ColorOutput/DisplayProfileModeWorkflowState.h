#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/ColorOutput/DisplayProfileDynamicRangeIntent.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/RawValue.h"

namespace ulvo {

// The SDR/HDR preview of one display: which of its colour profiles look made for standard and
// which for high dynamic range. It only informs; nothing switches a profile or a mode by it.
struct DisplayProfileModeWorkflowState {
    // What the workflow may do.
    enum class Gate {
        previewOnly,
        unavailableDisplay,
    };

    DisplayID displayID = 0;
    std::string displayLabel;
    std::string displayIdentityRawValue;
    // The label of the current mode; none without one.
    std::optional<std::string> currentModeLabel;
    // `unavailable` when no profile state was read.
    DisplayColorProfileState::Availability profileAvailability = DisplayColorProfileState::Availability::unavailable;
    std::optional<std::string> currentProfileID;
    // The current profile's display name.
    std::optional<std::string> currentProfileName;
    DisplayProfileDynamicRangeIntent currentProfileIntent = DisplayProfileDynamicRangeIntent::unknown;
    // The distinct intents of all the state's profiles, always in the order sdr, hdr, unknown.
    std::vector<DisplayProfileDynamicRangeIntent> availableProfileIntents;
    Gate gate = Gate::previewOnly;

    // The preview of `display` with its last profile state. Without a label the display's name
    // is used, with the generic names in Korean ("Built-in Display" is "내장 디스플레이",
    // "Display 2" is "디스플레이 2"). The gate is always `previewOnly`.
    static DisplayProfileModeWorkflowState make(const DisplaySnapshot& display,
                                                const std::optional<std::string>& displayLabel,
                                                const std::optional<DisplayColorProfileState>& profileState);

    bool operator==(const DisplayProfileModeWorkflowState&) const = default;
};

inline constexpr std::array<DisplayProfileModeWorkflowState::Gate, 2> displayProfileModeWorkflowGateAllCases{
    DisplayProfileModeWorkflowState::Gate::previewOnly,
    DisplayProfileModeWorkflowState::Gate::unavailableDisplay,
};

std::string rawValue(DisplayProfileModeWorkflowState::Gate gate);
template <>
std::optional<DisplayProfileModeWorkflowState::Gate> fromRawValue<DisplayProfileModeWorkflowState::Gate>(
    std::string_view rawValue);

} // namespace ulvo
