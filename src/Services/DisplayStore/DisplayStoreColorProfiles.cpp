// A display's colour-profile state and the user's changes to it: re-reading, making a registered
// profile the default, restoring the factory profile, and putting the system calibration back.
// Every change is read back before it is reported: the registry may accept a change and still
// keep another profile current.

#include <algorithm>
#include <mutex>
#include <variant>

#include "Foundation/Clock.h"
#include "Models/UnicodeText.h"
#include "Services/ColorProfiles/ColorSyncColorProfileManager.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

namespace {

// Reads and changes the colour profiles of displays through the profile manager, and turns each
// outcome into a published state, a flight event and a status text. Both profile changes run the
// same course: find the visible display, ask the manager, read the state back through
// syncColorProfileState, then judge success by the profile that is now current. Every read ends in
// adoptColorProfileState, which replaces the display's entry in the shared map of states, so a
// later call to colorProfileState sees that read. The read has to come before the verdict, or the
// verdict would rest on the state from before the change.
constexpr std::string_view colorProfileNotConfirmedSuffix = "확인되지 않음";

// The message recorded with a display's state, or `fallback` when there is none.
std::string recordedColorProfileMessage(const std::map<DisplayID, DisplayColorProfileState>& states,
                                        DisplayID displayID, std::string_view fallback) {
    // The fallback covers two cases: the display has no recorded state, or its state carries no
    // message. After a failed read the message is normally the manager's error text, because
    // syncColorProfileState stores it there.
    const auto found = states.find(displayID);
    if (found != states.end() && found->second.message) {
        return *found->second.message;
    }
    return std::string(fallback);
}

} // namespace

void DisplayStore::recordColorProfileEvent(DisplayFlightRecorderProfilePhase phase,
                                           DisplayFlightRecorderOutcome outcome, Date startedAt) {
    // Nothing is appended while recording is off. The duration runs from `startedAt` to now, so
    // callers take `startedAt` from the same flight recorder clock before their work begins.
    if (!internals_.isFlightRecordingEnabled) {
        return;
    }
    const auto finishedAt = dependencies_.flightRecorderClock->now();
    internals_.displayFlightRecorder.append(DisplayFlightRecorderEvent::colorProfile(
        finishedAt, phase, outcome, 1, ddcReliabilityDurationBucket(elapsedMilliseconds(startedAt, finishedAt))));
}

// Success and failure take the same path after the read: a failure is stored as a new unavailable
// state, so profiles read earlier do not linger as if they were current. The return value only
// says whether the manager returned a state; that state's own availability may still differ from
// available.
bool DisplayStore::syncColorProfileState(const DisplaySnapshot& display) {
    const auto startedAt = dependencies_.flightRecorderClock->now();
    const auto result = dependencies_.colorProfileManager->profileState(display);
    DisplayColorProfileState profileState;
    const bool succeeded = std::holds_alternative<DisplayColorProfileState>(result);
    if (succeeded) {
        profileState = std::get<DisplayColorProfileState>(result);
        // The tokens are remembered before the state is published or any status text is built from
        // it.
        diagnosticReports_->rememberDiagnosticPrivacyTokens(profileState);
    } else {
        profileState.availability = DisplayColorProfileState::Availability::unavailable;
        profileState.message = std::get<ColorProfileError>(result).errorDescription();
    }
    // Set for both outcomes, because adoptColorProfileState files the state under this number and
    // a failed read starts from an empty state.
    profileState.displayID = display.id;
    adoptColorProfileState(std::move(profileState));
    readDisplayColorSpaceName(display.id);
    recordColorProfileEvent(DisplayFlightRecorderProfilePhase::sync,
                            succeeded ? DisplayFlightRecorderOutcome::succeeded : DisplayFlightRecorderOutcome::failed,
                            startedAt);
    return succeeded;
}

void DisplayStore::adoptColorProfileState(DisplayColorProfileState state) {
    // Copied out first, since `state` is moved into the map below while the number is still needed
    // for the external-change mark.
    const DisplayID displayID = state.displayID;
    // The sequence advances on every read, even when the state is equal to the old one and nothing
    // is published. It therefore tells that a read took place, which the published value alone
    // cannot.
    internals_.colorProfileStateReadSequence += 1;
    internals_.colorProfileStateReadSequenceByDisplayID[displayID] = internals_.colorProfileStateReadSequence;
    auto states = state_.colorProfileStates.value();
    states[displayID] = std::move(state);
    publishIfChanged(state_.colorProfileStates, std::move(states));
    auto marks = state_.displayIDsWithExternalProfileChange.value();
    if (marks.erase(displayID) > 0) {
        publishIfChanged(state_.displayIDsWithExternalProfileChange, std::move(marks));
    }
}

bool DisplayStore::syncColorProfileState(DisplayID displayID) {
    const auto* display = displaySnapshot(displayID);
    if (display == nullptr) {
        return false;
    }
    // A copy: the read publishes state, and the snapshot must not change under it.
    const DisplaySnapshot snapshot = *display;
    return syncColorProfileState(snapshot);
}

void DisplayStore::syncColorProfileStatesOfVisibleDisplays() {
    // Iterates over a copy of the list, because each read publishes state while the loop is
    // running.
    const auto displays = state_.displays.value();
    for (const auto& display : displays) {
        syncColorProfileState(display);
    }
}

void DisplayStore::followDisplayProfileChange() {
    // Marking must come first: each read then clears the mark of its display, even when the read
    // fails. In the opposite order the displays just read would stay marked as stale.
    markExternalDisplayProfileChange();
    syncColorProfileStatesOfVisibleDisplays();
}

void DisplayStore::refreshColorProfile(DisplayID displayID) {
    const auto* display = displaySnapshot(displayID);
    if (display == nullptr) {
        // The display is gone, so its recorded state goes too; the map is published only when an
        // entry was really removed.
        auto states = state_.colorProfileStates.value();
        if (states.erase(displayID) > 0) {
            publishIfChanged(state_.colorProfileStates, std::move(states));
        }
        reportStatus(DisplayControlError::displayNotFound(displayID).description());
        return;
    }
    const DisplaySnapshot snapshot = *display;
    syncColorProfileState(snapshot);
    // The recorded state decides the text, not the result of the read: a state can be returned and
    // still not be available, and then its own message is shown if it has one.
    const auto state = colorProfileState(displayID);
    if (state && state->availability == DisplayColorProfileState::Availability::available) {
        reportStatus("색상 프로파일 정보를 다시 읽었습니다");
    } else if (state && state->message) {
        reportStatus(*state->message);
    } else {
        reportStatus("색상 프로파일 정보를 읽지 못했습니다");
    }
}

void DisplayStore::setColorProfile(const std::string& profileID, DisplayID displayID) {
    // Only the ends are trimmed: " abc " finds the profile with id "abc", while "ABC" does not.
    const auto wantedID = unicode::trimmingWhitespaceAndNewlines(profileID);
    if (wantedID.empty()) {
        return;
    }
    const auto display = visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    const DisplaySnapshot& snapshot = *display;
    // The recorded state, not a fresh read: the user chose from what the page shows.
    const auto recorded = colorProfileState(displayID);
    if (!recorded || recorded->availability != DisplayColorProfileState::Availability::available) {
        reportStatus("먼저 색상 프로파일 정보를 새로고침하세요");
        return;
    }
    const auto found = std::find_if(recorded->profiles.begin(), recorded->profiles.end(),
                                    [&](const DisplayColorProfile& candidate) { return candidate.id == wantedID; });
    if (found == recorded->profiles.end()) {
        reportStatus(ColorProfileError::profileNotFound(wantedID).errorDescription());
        return;
    }
    const DisplayColorProfile profile = *found;

    // Taken before the change, so the apply event's duration includes the read back. That read
    // also records its own sync event, which comes before the apply event.
    const auto startedAt = dependencies_.flightRecorderClock->now();
    if (const auto error = dependencies_.colorProfileManager->setDefaultProfile(profile, snapshot)) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::failed,
                                startedAt);
        setStatusMessage(localizedString(language(), error->errorDescription()), {profile});
        return;
    }
    // The manager accepted the change but the read failed, so the outcome is partial rather than
    // failed, and the change is not rolled back.
    if (!syncColorProfileState(snapshot)) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::partial,
                                startedAt);
        reportStatus("색상 프로파일을 적용했지만 현재 상태를 다시 읽지 못했습니다: " +
                     recordedColorProfileMessage(state_.colorProfileStates.value(), displayID,
                                                 "적용 후 상태 확인에 실패했습니다"));
        return;
    }
    const auto readBack = colorProfileState(displayID);
    const auto current = readBack ? readBack->currentProfile() : std::nullopt;
    // Asking for A and reading back A is a success. Reading back B is partial and the text names
    // B, so B is the profile handed to setStatusMessage with it.
    if (current && current->id == wantedID) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::succeeded,
                                startedAt);
        setStatusMessage(localizedString(language(), "색상 프로파일 적용됨: " + profile.displayName()), {profile});
        return;
    }
    // The change stays as the registry took it; the page shows the state read back.
    recordColorProfileEvent(DisplayFlightRecorderProfilePhase::apply, DisplayFlightRecorderOutcome::partial, startedAt);
    const std::string head = "색상 프로파일 적용을 요청했지만 현재 프로파일로 확인하지 못했습니다: ";
    if (current) {
        setStatusMessage(localizedString(language(), head + current->displayName()), {*current});
    } else {
        reportStatus(head + std::string(colorProfileNotConfirmedSuffix));
    }
}

void DisplayStore::restoreFactoryColorProfile(DisplayID displayID) {
    const auto display = visibleDisplayOrReportNotFound(displayID);
    if (!display) {
        return;
    }
    const DisplaySnapshot& snapshot = *display;
    const auto startedAt = dependencies_.flightRecorderClock->now();
    std::optional<ColorProfileChangeError> error;
    {
        // The lock covers only the restore call. It is released at the end of this block, before
        // the state is read back, and `error` is declared outside so that it outlives the block.
        std::lock_guard lock(ColorSyncColorProfileManager::writeLock());
        error = dependencies_.colorProfileManager->restoreFactoryProfileUnlocked(snapshot, std::nullopt, std::nullopt);
    }
    if (error) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory, DisplayFlightRecorderOutcome::failed,
                                startedAt);
        reportStatus(error->errorDescription());
        return;
    }
    if (!syncColorProfileState(snapshot)) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory,
                                DisplayFlightRecorderOutcome::partial, startedAt);
        reportStatus("기본 프로파일 복원을 요청했지만 현재 상태를 다시 읽지 못했습니다: " +
                     recordedColorProfileMessage(state_.colorProfileStates.value(), displayID,
                                                 "복원 후 상태 확인에 실패했습니다"));
        return;
    }
    const auto readBack = colorProfileState(displayID);
    const auto current = readBack ? readBack->currentProfile() : std::nullopt;
    // No particular id was requested here, so the current profile's factory flag decides instead
    // of a comparison of ids.
    if (current && current->isFactory) {
        recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory,
                                DisplayFlightRecorderOutcome::succeeded, startedAt);
        reportStatus("이 디스플레이의 색상 프로파일을 기본값으로 복원했습니다");
        return;
    }
    recordColorProfileEvent(DisplayFlightRecorderProfilePhase::restoreFactory, DisplayFlightRecorderOutcome::partial,
                            startedAt);
    const std::string head = "기본 프로파일 복원을 요청했지만 기본값으로 확인하지 못했습니다: ";
    if (current) {
        setStatusMessage(localizedString(language(), head + current->displayName()), {*current});
    } else {
        reportStatus(head + std::string(colorProfileNotConfirmedSuffix));
    }
}

bool DisplayStore::colorProfileURLsMatch(const std::optional<std::filesystem::path>& a,
                                         const std::optional<std::filesystem::path>& b) {
    // Two absent paths do not match either: absence is never taken as the same file.
    if (!a || !b) {
        return false;
    }
    // The comparison works on the text alone and does not touch the disk: "/a/./b/../c.icc" equals
    // "/a/c.icc", but a symbolic link and its target differ, as do names that differ in case.
    return a->lexically_normal().generic_string() == b->lexically_normal().generic_string();
}

// Saved adjustments are not touched, only the memory of what was written. If a signature stayed, a
// start-up refresh would find the saved value already written and skip the display, although its
// screen now shows the profile's tables.
void DisplayStore::restoreColorSyncSettings() {
    // The controller advances the gate's generation first, so that a verified write still waiting
    // for the older generation is cancelled, and then restores under the gate's lock.
    dependencies_.gammaController->restoreColorSyncSettings();
    // Every display shows its profile's tables now: the next auto-apply must write again.
    internals_.autoApplyTracker.appliedSignatures.clear();
    reportStatus("시스템 화면 출력 색상 보정 기본값으로 복원됨 — 저장값은 유지됨");
}

} // namespace ulvo
