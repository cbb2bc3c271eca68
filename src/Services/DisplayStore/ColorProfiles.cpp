// A display's colour-profile state and the user's changes to it: re-reading, making a registered
// profile the default, restoring the factory profile, and putting the system calibration back.
// Every change is read back before it is reported: the registry may accept a change and still
// keep another profile current.

#include "Services/DisplayStore/ColorProfiles.h"

#include <algorithm>
#include <mutex>
#include <variant>

#include "Foundation/Clock.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"
#include "Models/UnicodeText.h"
#include "Services/ColorProfiles/ColorProfileRegistry.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

constexpr std::string_view colorProfileNotConfirmedSuffix = "확인되지 않음";

// The message recorded with a display's state, or `fallback` when there is none.
std::string recordedColorProfileMessage(const std::map<DisplayID, DisplayColorProfileState>& states,
                                        DisplayID displayID, std::string_view fallback) {
    // Callers ask right after a failed sync, which has just stored its error text as the message,
    // so the user sees the reason of that very read.
    const auto found = states.find(displayID);
    if (found != states.end() && found->second.message) {
        return *found->second.message;
    }
    return std::string(fallback);
}

} // namespace

ColorProfiles::ColorProfiles(DisplayStoreCore& store, ColorProfilesFacets facets) : store_(store), facets_(facets) {}

// The state comes back as a copy, so callers can keep it across a later sync, which replaces the
// published map.
std::optional<DisplayColorProfileState> ColorProfiles::colorProfileState(DisplayID displayID) const {
    const auto& states = store_.publishedState().colorProfileStates.value();
    if (const auto found = states.find(displayID); found != states.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<DisplayProfileModeWorkflowState> ColorProfiles::profileModeWorkflowState(DisplayID displayID) const {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    std::string label;
    // An alias wins only when it holds text: with alias "" the descriptor's own display name is
    // used. The localized name serves displays without a descriptor.
    if (const auto descriptor = store_.identityDescriptor(displayID)) {
        label = descriptor->alias && !descriptor->alias->empty() ? *descriptor->alias : descriptor->displayName;
    } else {
        label = facets_.directory.localizedDisplayName(*display);
    }
    return DisplayProfileModeWorkflowState::make(*display, label, colorProfileState(displayID));
}

// `startedAt` must come from the flight-recorder clock too, since the difference of the two times
// picks the bucket. An applied change logs two events, first the `sync` of its read-back and then
// its own `apply` or `restoreFactory`, whose time includes that read. A change the manager rejects
// logs just its own.
void ColorProfiles::recordColorProfileEvent(DisplayFlightRecorderProfilePhase phase,
                                            DisplayFlightRecorderOutcome outcome, Date startedAt) {
    const auto finishedAt = store_.dependencies().flightRecorderClock->now();
    store_.recordFlightEvent(DisplayFlightRecorderEvent::colorProfile(
        finishedAt, phase, outcome, 1, ddcReliabilityDurationBucket(elapsedMilliseconds(startedAt, finishedAt))));
}

// Both outcomes leave a recorded state and one event behind; the return value only tells them
// apart. A caller that wants the error text after false finds it in the recorded state.
bool ColorProfiles::syncColorProfileState(const DisplaySnapshot& display) {
    const auto startedAt = store_.dependencies().flightRecorderClock->now();
    const auto result = store_.dependencies().colorProfileManager->profileState(display);
    DisplayColorProfileState profileState;
    const bool succeeded = std::holds_alternative<DisplayColorProfileState>(result);
    if (succeeded) {
        profileState = std::get<DisplayColorProfileState>(result);
        // Registered before the state is published, so the tokens are known by the time a reader
        // can see the profiles.
        facets_.diagnostics->rememberDiagnosticPrivacyTokens(profileState);
    } else {
        profileState.availability = DisplayColorProfileState::Availability::unavailable;
        profileState.message = std::get<ColorProfileError>(result).errorDescription();
    }
    profileState.displayID = display.id;
    adoptColorProfileState(std::move(profileState));
    store_.readDisplayColorSpaceName(display.id);
    recordColorProfileEvent(DisplayFlightRecorderProfilePhase::sync,
                            succeeded ? DisplayFlightRecorderOutcome::succeeded : DisplayFlightRecorderOutcome::failed,
                            startedAt);
    return succeeded;
}

// The single place where a state read for a display enters the published map, so the counter, the
// state and the external-change mark move together.
void ColorProfiles::adoptColorProfileState(DisplayColorProfileState state) {
    // Taken out first: `state` is moved into the map below, but the number is still needed for the
    // marks.
    const DisplayID displayID = state.displayID;
    readSequence_ += 1;
    readSequenceByDisplayID_[displayID] = readSequence_;
    // The published map is changed by editing a copy and publishing the result, so
    // `publishIfChanged` can compare old and new.
    auto states = store_.publishedState().colorProfileStates.value();
    states[displayID] = std::move(state);
    DisplayStoreCore::publishIfChanged(store_.publishedState().colorProfileStates, std::move(states));
    auto marks = store_.publishedState().displayIDsWithExternalProfileChange.value();
    if (marks.erase(displayID) > 0) {
        DisplayStoreCore::publishIfChanged(store_.publishedState().displayIDsWithExternalProfileChange,
                                           std::move(marks));
    }
}

void ColorProfiles::noteFullReadStarted() {
    // Remembers the counter as the baseline. Reads adopted from here on get a higher number.
    readSequenceAtFullReadStart_ = readSequence_;
}

// With a baseline of 7, a display adopted next gets 8 and counts as newer, while one last adopted
// at 7 was read before the full read and does not. A display with no recorded read gives false, so
// the full read's result may be used for it.
bool ColorProfiles::readOnMainSinceFullReadStarted(DisplayID displayID) const {
    const auto newest = readSequenceByDisplayID_.find(displayID);
    return newest != readSequenceByDisplayID_.end() && newest->second > readSequenceAtFullReadStart_;
}

bool ColorProfiles::syncColorProfileState(DisplayID displayID) {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr) {
        // Unlike a failed read, an unknown number records no state and logs no event.
        return false;
    }
    // A copy: the read publishes state, and the snapshot must not change under it.
    const DisplaySnapshot snapshot = *display;
    return syncColorProfileState(snapshot);
}

void ColorProfiles::syncColorProfileStatesOfVisibleDisplays() {
    // Loops over a copy because every sync publishes into the store. Results are ignored, so one
    // display's failed read does not keep the rest from being read.
    const auto displays = store_.publishedState().displays.value();
    for (const auto& display : displays) {
        syncColorProfileState(display);
    }
}

void ColorProfiles::followDisplayProfileChange() {
    // The marks must come first: adopting a state clears its display's mark, so marking after the
    // reads would leave marks on displays that are already up to date.
    store_.markExternalDisplayProfileChange();
    syncColorProfileStatesOfVisibleDisplays();
}

void ColorProfiles::refreshColorProfile(DisplayID displayID) {
    const auto* display = facets_.directory.displaySnapshot(displayID);
    if (display == nullptr) {
        // The state goes before the error is reported, so no profile list stays behind for a
        // display that is gone. The map is published only if it held an entry.
        auto states = store_.publishedState().colorProfileStates.value();
        if (states.erase(displayID) > 0) {
            DisplayStoreCore::publishIfChanged(store_.publishedState().colorProfileStates, std::move(states));
        }
        store_.reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    const DisplaySnapshot snapshot = *display;
    syncColorProfileState(snapshot);
    const auto state = colorProfileState(displayID);
    // Judged by the recorded state rather than by the sync's result, since a read can succeed and
    // still describe a display whose profiles are not available. The last branch covers such a
    // state without a message.
    if (state && state->availability == DisplayColorProfileState::Availability::available) {
        store_.reportStatus("색상 프로파일 정보를 다시 읽었습니다");
    } else if (state && state->message) {
        store_.reportStatus(*state->message);
    } else {
        store_.reportStatus("색상 프로파일 정보를 읽지 못했습니다");
    }
}

void ColorProfiles::setColorProfile(const std::string& profileID, DisplayID displayID) {
    const auto wantedID = unicode::trimmingWhitespaceAndNewlines(profileID);
    if (wantedID.empty()) {
        return;
    }
    const auto display = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    const DisplaySnapshot& snapshot = *display;
    // The recorded state, not a fresh read: the user chose from what the page shows.
    const auto recorded = colorProfileState(displayID);
    // A state that is missing or came from a failed read gives no list to choose from, so the
    // change stops before the registry is touched.
    if (!recorded || recorded->availability != DisplayColorProfileState::Availability::available) {
        store_.reportStatus("먼저 색상 프로파일 정보를 새로고침하세요");
        return;
    }
    const auto found = std::find_if(recorded->profiles.begin(), recorded->profiles.end(),
                                    [&](const DisplayColorProfile& candidate) { return candidate.id == wantedID; });
    if (found == recorded->profiles.end()) {
        store_.reportStatus(ColorProfileError::profileNotFound(wantedID).errorDescription());
        return;
    }
    const DisplayColorProfile profile = *found;

    // Timing starts after the checks, so a refused request leaves no flight event.
    const auto startedAt = store_.dependencies().flightRecorderClock->now();
    // A returned error means the change was not made. The recorded state is left as it was, and no
    // read-back follows.
    if (const auto error = store_.dependencies().colorProfileManager->setDefaultProfile(profile, snapshot)) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::failed,
                                startedAt);
        store_.setStatusMessage(localizedString(store_.language(), error->errorDescription()), {profile});
        return;
    }
    // The registry has already taken the change here, so a failed read counts as partial, not
    // failed. The recorded state is now the unavailable one with the read's error.
    if (!syncColorProfileState(snapshot)) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::partial,
                                startedAt);
        store_.reportStatus("색상 프로파일을 적용했지만 현재 상태를 다시 읽지 못했습니다: " +
                            recordedColorProfileMessage(store_.publishedState().colorProfileStates.value(), displayID,
                                                        "적용 후 상태 확인에 실패했습니다"));
        return;
    }
    const auto readBack = colorProfileState(displayID);
    const auto current = readBack ? readBack->currentProfile() : std::nullopt;
    // Success needs the wanted id itself to be current. If "A" was requested and the read shows
    // "B", the result is partial and the status names "B"; if no profile is current, the status
    // ends with the fixed suffix instead.
    if (current && current->id == wantedID) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::succeeded,
                                startedAt);
        store_.setStatusMessage(localizedString(store_.language(), "색상 프로파일 적용됨: " + profile.displayName()),
                                {profile});
        return;
    }
    // The change stays as the registry took it; the page shows the state read back.
    recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::partial, startedAt);
    const std::string head = "색상 프로파일 적용을 요청했지만 현재 프로파일로 확인하지 못했습니다: ";
    if (current) {
        store_.setStatusMessage(localizedString(store_.language(), head + current->displayName()), {*current});
    } else {
        store_.reportStatus(head + std::string(colorProfileNotConfirmedSuffix));
    }
}

void ColorProfiles::restoreFactoryColorProfile(DisplayID displayID) {
    const auto display = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    const DisplaySnapshot& snapshot = *display;
    const auto startedAt = store_.dependencies().flightRecorderClock->now();
    std::optional<ColorProfileChangeError> error;
    {
        // The lock covers just the registry change. The block ends before the read-back, so the
        // sync and its publishing run without it.
        std::lock_guard lock(ColorProfileRegistry::writeLock());
        error = store_.dependencies().colorProfileManager->restoreFactoryProfileUnlocked(snapshot, std::nullopt,
                                                                                         std::nullopt);
    }
    if (error) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory, DisplayFlightRecorderOutcome::failed,
                                startedAt);
        store_.reportStatus(error->errorDescription());
        return;
    }
    if (!syncColorProfileState(snapshot)) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory,
                                DisplayFlightRecorderOutcome::partial, startedAt);
        store_.reportStatus("기본 프로파일 복원을 요청했지만 현재 상태를 다시 읽지 못했습니다: " +
                            recordedColorProfileMessage(store_.publishedState().colorProfileStates.value(), displayID,
                                                        "복원 후 상태 확인에 실패했습니다"));
        return;
    }
    const auto readBack = colorProfileState(displayID);
    const auto current = readBack ? readBack->currentProfile() : std::nullopt;
    // No particular id was asked for, so the test is whether the current profile is marked as a
    // factory one, whichever it is.
    if (current && current->isFactory) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory,
                                DisplayFlightRecorderOutcome::succeeded, startedAt);
        store_.reportStatus("이 디스플레이의 색상 프로파일을 기본값으로 복원했습니다");
        return;
    }
    recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory, DisplayFlightRecorderOutcome::partial,
                            startedAt);
    const std::string head = "기본 프로파일 복원을 요청했지만 기본값으로 확인하지 못했습니다: ";
    if (current) {
        store_.setStatusMessage(localizedString(store_.language(), head + current->displayName()), {*current});
    } else {
        store_.reportStatus(head + std::string(colorProfileNotConfirmedSuffix));
    }
}

bool DisplayStoreColorProfileOperations::colorProfileURLsMatch(const std::optional<std::filesystem::path>& a,
                                                               const std::optional<std::filesystem::path>& b) {
    // Two absent paths do not match: without a path there is no evidence that both sides mean the
    // same file.
    if (!a || !b) {
        return false;
    }
    // The comparison works on text alone: "/x/y/../p.icc" and "/x/./p.icc" both become "/x/p.icc"
    // and match. The disk is not consulted, so links are not followed, and letter case counts.
    return a->lexically_normal().generic_string() == b->lexically_normal().generic_string();
}

// Works on the output tables only: no default profile is changed here, and no profile state is
// read again.
void ColorProfiles::restoreCalibratedColour() {
    // The controller advances the gate's generation first, so that a verified write still waiting
    // for the older generation is cancelled, and then restores under the gate's lock.
    store_.dependencies().gammaController->restoreCalibratedColour();
    // Every display shows its profile's tables now: the next auto-apply must write again.
    facets_.colorEffects.forgetAppliedSignatures();
    store_.reportStatus("시스템 화면 출력 색상 보정 기본값으로 복원됨 — 저장값은 유지됨");
}

} // namespace ulvo
