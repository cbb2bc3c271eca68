/*
 * Builds the preview state of one display by gathering what the snapshot and the optional profile
 * state already hold, and turns gates into raw strings and back. In make, the profiles are
 * classified one by one and reduced to the distinct intents, while the current profile is
 * classified separately. A missing mode, profile state or current profile leaves the matching
 * defaults of the struct in place.
 */
#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"

#include <algorithm>

#include "Foundation/RawValueTable.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

// The name with the generic fallback names in Korean: a snapshot's Korean title without its
// role marks is exactly that.
std::string koreanDisplayName(const DisplaySnapshot& display) {
    DisplaySnapshot plain = display;
    plain.isMain = false;
    plain.isBuiltin = false;
    return plain.title(Language::korean);
}

} // namespace

DisplayProfileModeWorkflowState DisplayProfileModeWorkflowState::make(
    const DisplaySnapshot& display, const std::optional<std::string>& displayLabel,
    const std::optional<DisplayColorProfileState>& profileState) {
    DisplayProfileModeWorkflowState state;
    state.displayID = display.id;
    // Only the presence of a label is tested, so an empty label that was passed in is kept and
    // does not fall back to the display's name.
    state.displayLabel = displayLabel ? *displayLabel : koreanDisplayName(display);
    state.displayIdentityRawValue = DisplayIdentity::of(display).rawValue;
    if (display.currentMode) {
        state.currentModeLabel = display.currentMode->label();
    }

    std::optional<DisplayColorProfile> currentProfile;
    if (profileState) {
        state.profileAvailability = profileState->availability;
        currentProfile = profileState->currentProfile();
        std::vector<DisplayProfileDynamicRangeIntent> intents;
        intents.reserve(profileState->profiles.size());
        for (const auto& profile : profileState->profiles) {
            intents.push_back(classifyDynamicRangeIntent(profile));
        }
        // Walking the fixed case list rather than the profiles removes duplicates and sets the
        // order: profiles classified hdr, unknown, hdr give hdr, unknown.
        for (const auto intent : displayProfileDynamicRangeIntentAllCases) {
            if (std::find(intents.begin(), intents.end(), intent) != intents.end()) {
                state.availableProfileIntents.push_back(intent);
            }
        }
    }
    if (currentProfile) {
        state.currentProfileID = currentProfile->id;
        state.currentProfileName = currentProfile->displayName();
    }
    // Runs without a current profile too, since the overload takes the optional and answers
    // unknown when it is empty.
    state.currentProfileIntent = classifyDynamicRangeIntent(currentProfile);
    state.gate = Gate::previewOnly;
    return state;
}

constexpr auto displayProfileModeWorkflowStateGateRawValues = rawValueTable<DisplayProfileModeWorkflowState::Gate>({
    {DisplayProfileModeWorkflowState::Gate::previewOnly, "previewOnly"},
    {DisplayProfileModeWorkflowState::Gate::unavailableDisplay, "unavailableDisplay"},
});
// Compares the table with the header's case list at compile time, so a mismatch between the two
// stops the build.
static_assert(displayProfileModeWorkflowStateGateRawValues.listsExactly(displayProfileModeWorkflowGateAllCases));

std::string rawValue(DisplayProfileModeWorkflowState::Gate gate) {
    return std::string(displayProfileModeWorkflowStateGateRawValues.rawValue(gate));
}

template <>
std::optional<DisplayProfileModeWorkflowState::Gate> fromRawValue<DisplayProfileModeWorkflowState::Gate>(
    std::string_view rawValue) {
    return displayProfileModeWorkflowStateGateRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
