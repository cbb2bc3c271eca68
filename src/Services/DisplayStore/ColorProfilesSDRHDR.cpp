// SDR/HDR profile assignments: per display identity, the profile to use while the display shows
// standard and while it shows high dynamic range, and the pass that switches the default profile
// to the one of the range shown now. Assignments follow the identity, so they are refused for
// look-alike displays, which one identity cannot tell apart.

#include "Services/DisplayStore/ColorProfiles.h"

#include <algorithm>

#include "Foundation/Clock.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/HDR/SDRHDRColorProfileAssignmentRules.h"
#include "Models/UnicodeText.h"
#include "Services/ColorOutput/DisplayDynamicRangeReading.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// Keeps a pair of profiles for each display identity and moves the default profile to the one that
// fits the range shown. The setters check the identity and the recorded profile list, publish the
// edited assignment, save the preferences and report. Turning switching on also runs the pass at
// once, which otherwise waits for its next caller. The pass goes through the visible displays,
// skips those with nothing to do, and sets and reads back the rest as a manual change does. It
// relies on recorded states, so a display without an available state is left alone. This helper
// gives false when no state has been recorded.
bool sdrHDRStateListsProfile(const std::optional<DisplayColorProfileState>& recorded, const std::string& profileID) {
    return recorded && std::any_of(recorded->profiles.begin(), recorded->profiles.end(),
                                   [&](const DisplayColorProfile& profile) { return profile.id == profileID; });
}

} // namespace

// Gives a descriptor only for a display that is present and whose identity is not ambiguous. The
// setters turn an empty result into a refusal and the pass into a skip. A result also proves that
// the directory has a snapshot for this number, which both setters rely on when they dereference
// it.
std::optional<DisplayIdentityDescriptor> ColorProfiles::sdrHDRAssignmentDescriptor(DisplayID displayID) const {
    if (facets_.directory.displaySnapshot(displayID) == nullptr) {
        return std::nullopt;
    }
    auto descriptor = store_.identityDescriptor(displayID);
    if (!descriptor || descriptor->confidence == DisplayIdentityConfidence::ambiguous) {
        return std::nullopt;
    }
    return descriptor;
}

// The lookup goes by identity, not by number, so a display that returns under another number finds
// its assignment again. It does not test for ambiguity; callers that act on the result check the
// descriptor themselves.
std::optional<SDRHDRColorProfileAssignment> ColorProfiles::sdrHDRColorProfileAssignment(DisplayID displayID) const {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr) {
        return std::nullopt;
    }
    const auto rawValue = DisplayIdentity::of(*display).rawValue;
    const auto& assignments = store_.publishedState().sdrHDRColorProfileAssignments.value();
    const auto found =
        std::find_if(assignments.begin(), assignments.end(), [&](const SDRHDRColorProfileAssignment& assignment) {
            return assignment.displayIdentityRawValue == rawValue;
        });
    return found == assignments.end() ? std::nullopt : std::optional<SDRHDRColorProfileAssignment>(*found);
}

// Changes the published list but does not write the preferences, so callers must save afterwards.
void ColorProfiles::upsertSDRHDRColorProfileAssignment(const SDRHDRColorProfileAssignment& assignment) {
    DisplayStoreCore::publishIfChanged(store_.publishedState().sdrHDRColorProfileAssignments,
                                       SDRHDRColorProfileAssignmentRules::upserting(
                                           store_.publishedState().sdrHDRColorProfileAssignments.value(), assignment));
}

void ColorProfiles::setSDRHDRColorProfile(const std::optional<std::string>& profileID, DisplayDynamicRange dynamicRange,
                                          DisplayID displayID) {
    if (!sdrHDRAssignmentDescriptor(displayID)) {
        store_.reportStatus("화면을 안전하게 식별할 수 없어 SDR/HDR 프로파일을 저장하지 않았습니다");
        return;
    }
    // Stays empty for an absent or blank id, and that means "clear this slot" below: " p1 "
    // chooses "p1", while "  " clears.
    std::optional<std::string> chosenID;
    if (profileID) {
        if (auto trimmed = unicode::trimmingWhitespaceAndNewlines(*profileID); !trimmed.empty()) {
            chosenID = std::move(trimmed);
        }
    }
    // Only a choice is checked against the list. Clearing skips the check, so a slot can be
    // emptied even when the display's profiles have not been read.
    if (chosenID && !sdrHDRStateListsProfile(colorProfileState(displayID), *chosenID)) {
        store_.reportStatus(ColorProfileError::profileNotFound(*chosenID).errorDescription());
        return;
    }
    const auto* display = facets_.directory.displaySnapshot(displayID);
    // The fallback is a new assignment with both slots empty and switching off. Its argument is
    // evaluated even when an assignment exists, so `display` must not be null; the descriptor
    // check above ensures that.
    auto assignment = sdrHDRColorProfileAssignment(displayID).value_or(
        SDRHDRColorProfileAssignment{DisplayIdentity::of(*display).rawValue, std::nullopt, std::nullopt, false});
    upsertSDRHDRColorProfileAssignment(
        SDRHDRColorProfileAssignmentRules::choosingProfile(std::move(assignment), chosenID, dynamicRange));
    // The assignment is already published, so a failed save leaves it in effect for this session,
    // and the status carries the save result.
    const bool stored = store_.savePreferences();
    store_.reportStatus(chosenID ? "SDR/HDR 자동 전환 프로파일을 저장했습니다"
                                 : "SDR/HDR 자동 전환 프로파일 선택을 해제했습니다",
                        stored);
}

void ColorProfiles::setSDRHDRAutoSwitchEnabled(bool enabled, DisplayID displayID) {
    if (!sdrHDRAssignmentDescriptor(displayID)) {
        store_.reportStatus("화면을 안전하게 식별할 수 없어 SDR/HDR 자동 전환을 변경하지 않았습니다");
        return;
    }
    const auto* display = facets_.directory.displaySnapshot(displayID);
    auto assignment = sdrHDRColorProfileAssignment(displayID).value_or(
        SDRHDRColorProfileAssignment{DisplayIdentity::of(*display).rawValue, std::nullopt, std::nullopt, false});
    // Turning off comes before the checks on the two profiles, so it works even if a slot is empty
    // or a profile is no longer listed.
    if (!enabled) {
        // The profile in use stays: turning switching off only stops future switches.
        assignment.isEnabled = false;
        upsertSDRHDRColorProfileAssignment(assignment);
        const bool stored = store_.savePreferences();
        store_.reportStatus("SDR/HDR 프로파일 자동 전환 꺼짐", stored);
        return;
    }
    if (!assignment.sdrProfileID || !assignment.hdrProfileID) {
        store_.reportStatus("SDR과 HDR 프로파일을 모두 선택한 뒤 자동 전환을 켜세요");
        return;
    }
    // With the same profile in both slots, a change of range would have nothing to switch.
    if (*assignment.sdrProfileID == *assignment.hdrProfileID) {
        store_.reportStatus("SDR과 HDR에는 서로 다른 프로파일을 선택하세요");
        return;
    }
    // Both profiles must still be listed, not just the one needed now: the other is wanted at the
    // next change of range. A display without a recorded state fails here too.
    const auto recorded = colorProfileState(displayID);
    if (!sdrHDRStateListsProfile(recorded, *assignment.sdrProfileID) ||
        !sdrHDRStateListsProfile(recorded, *assignment.hdrProfileID)) {
        store_.reportStatus("현재 사용할 수 있는 SDR과 HDR 프로파일을 다시 선택하세요");
        return;
    }
    assignment.isEnabled = true;
    upsertSDRHDRColorProfileAssignment(assignment);
    const bool stored = store_.savePreferences();
    store_.reportStatus("SDR/HDR 프로파일 자동 전환 켜짐", stored);
    // Runs after the assignment is published, because the pass reads the published list. It covers
    // all visible displays, not just this one, and reports its own result after the "on" status.
    applySDRHDRAutoProfileSwitches();
}

// Meant to be called repeatedly: a display whose current profile already fits is passed over
// without a write, and one display's trouble does not stop the others.
void ColorProfiles::applySDRHDRAutoProfileSwitches() {
    const auto& assignments = store_.publishedState().sdrHDRColorProfileAssignments.value();
    if (std::none_of(assignments.begin(), assignments.end(),
                     [](const SDRHDRColorProfileAssignment& assignment) { return assignment.isEnabled; })) {
        return;
    }
    // A copy: every switch publishes state, and the list must not change under the loop.
    const auto displays = store_.publishedState().displays.value();
    for (const auto& display : displays) {
        // The assignment lookup does not notice look-alikes, so a display whose identity has
        // become ambiguous since the assignment was saved is stopped here.
        if (!sdrHDRAssignmentDescriptor(display.id)) {
            continue;
        }
        const auto assignment = sdrHDRColorProfileAssignment(display.id);
        if (!assignment || !assignment->isEnabled) {
            continue;
        }
        const auto range = store_.dependencies().displayDynamicRangeReader->dynamicRange(display.id);
        // Without a known range there is no basis for a choice, so the profile in use stays.
        if (!range) {
            continue;
        }
        // Every range other than `hdr` uses the SDR slot. The reference points into the local
        // `assignment` copy, so it stays valid while the switch below publishes state.
        const auto& wantedID = *range == DisplayDynamicRange::hdr ? assignment->hdrProfileID : assignment->sdrProfileID;
        if (!wantedID) {
            continue;
        }
        const auto recorded = colorProfileState(display.id);
        // A switch whose read-back fails leaves an unavailable state, so later passes skip that
        // display until a read succeeds.
        if (!recorded || recorded->availability != DisplayColorProfileState::Availability::available) {
            continue;
        }
        // Already in use: repeated refreshes must not write the same profile again.
        if (const auto current = recorded->currentProfile(); current && current->id == *wantedID) {
            continue;
        }
        const auto profile =
            std::find_if(recorded->profiles.begin(), recorded->profiles.end(),
                         [&](const DisplayColorProfile& candidate) { return candidate.id == *wantedID; });
        if (profile == recorded->profiles.end()) {
            continue;
        }
        const DisplayColorProfile target = *profile;
        const auto startedAt = store_.dependencies().flightRecorderClock->now();
        // After a rejected change the recorded state still shows the old profile, so the next pass
        // tries again.
        if (const auto error = store_.dependencies().colorProfileManager->setDefaultProfile(target, display)) {
            recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::failed,
                                    startedAt);
            store_.setStatusMessage(
                localizedString(store_.language(), "SDR/HDR 프로파일 자동 전환 실패: " + error->errorDescription()),
                {target});
            continue;
        }
        const bool readBack = syncColorProfileState(display);
        const auto state = colorProfileState(display.id);
        const auto current = state ? state->currentProfile() : std::nullopt;
        // All three must hold: the read worked, a profile is current, and it is the wanted one. If
        // "H" was set but the read shows "S", the outcome is partial, and a later pass will find
        // "S" current and try "H" again.
        if (readBack && current && current->id == *wantedID) {
            recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::succeeded,
                                    startedAt);
            store_.setStatusMessage(
                localizedString(store_.language(), "SDR/HDR 프로파일 자동 전환됨: " + target.displayName()), {target});
        } else {
            recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::partial,
                                    startedAt);
            store_.reportStatus("SDR/HDR 프로파일 자동 전환 후 현재 상태를 확인하지 못했습니다");
        }
    }
}

} // namespace ulvo
