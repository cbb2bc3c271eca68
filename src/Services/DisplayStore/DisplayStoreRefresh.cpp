// The display refresh: the four intents, the two-phase progressive refresh with its generation,
// the debounced view-appearance and system-event refreshes, the observers that drive them and the
// output handling after a refresh.

#include <set>
#include <string>

#include "Models/ColorOutput/OutputAfterRefreshStatus.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayRefresh/DisplayRefreshRules.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/ColorEffectState.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Foundation/Clock.h"
#include "Services/ColorOutput/DisplayColorSpaceReading.h"
#include "Services/Displays/DisplayRefreshCollecting.h"
#include "Services/Displays/DisplaySnapshotBuilding.h"
#include "Services/Displays/PreviousSnapshotMatching.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

// Keeps the published display list, and the state derived from it, in step with the connected
// displays. A request for a passive view is served within the call; other intents publish a
// lightweight list first and a complete one when the collector answers. Each refresh raises a
// shared generation number, and a late result is adopted only while its number is still current.
// After publishing, the media keys and derived state are brought into line, then colour,
// brightness and schedules are applied unless the refresh was passive. Observers and delayed tasks
// feed system events, activation and settings changes into the same store.
void DisplayStore::refresh(RefreshIntent intent) {
    if (intent == RefreshIntent::systemDisplayWake) {
        // The flag means scheduleSystemDisplayRefresh already dropped the hardware state when the
        // event arrived. It is used up here, so a later wake refresh that was not scheduled that
        // way does its own invalidation.
        if (internals_.hasPreinvalidatedPendingSystemDisplayRefresh) {
            internals_.hasPreinvalidatedPendingSystemDisplayRefresh = false;
        } else {
            invalidateKnownDisplayHardwareStateForSystemEvent();
        }
    }
    // Read once per refresh, so the lightweight and the full phase of one progressive refresh work
    // with the same names.
    const auto screenNames = dependencies_.screenNamesByDisplayIDProvider();
    if (intent != RefreshIntent::passiveViewAppearance) {
        startProgressiveFullRefresh(intent, screenNames);
        return;
    }

    // A view was shown: one synchronous refresh that reads brightness but reuses the mode lists.
    const Date startedAt = dependencies_.flightRecorderClock->now();
    // Has to come before the publish: a full read still under way would otherwise complete later
    // and replace this newer list with its older one.
    invalidatePendingFullDisplayRefresh();
    publishIfChanged(state_.displays, dependencies_.displaySnapshotBuilder->passiveDisplaySnapshots(
                                          state_.displays.value(), screenNames));
    mediaKeys_->updateAdmissionSnapshot();
    reconcileDisplayRefreshState(ColorProfileRefreshUpdate::synchronize(RefreshIntent::passiveViewAppearance));
    const bool noDisplays = handleNoDisplaysAfterRefresh();
    runPostRefreshOutputHandlingIfNeeded(RefreshIntent::passiveViewAppearance);
    recordFlightEvent(DisplayRefreshRules::flightEvent(DisplayFlightRecorderRefreshPhase::passive,
                                                       noDisplays ? DisplayFlightRecorderOutcome::noDisplays
                                                                  : DisplayFlightRecorderOutcome::succeeded,
                                                       static_cast<std::int64_t>(state_.displays.value().size()),
                                                       startedAt, dependencies_.flightRecorderClock->now()));
}

// The active generation is noted right after refresh returns. completeFullDisplayRefresh compares
// it with its own number, so the monitor check follows this very read and not another refresh that
// overtakes it; an overtaken rescan gets no check.
void DisplayStore::rescanDisplaysAndMonitors() {
    refresh(RefreshIntent::explicitUserRefresh);
    // Without a display the refresh has already closed, and there is nothing to check.
    internals_.monitorCheckAfterRescanGeneration = internals_.activeFullDisplayRefreshGeneration;
}

// Runs the lightweight phase within the call and hands the slower read to
// scheduleFullDisplayRefresh. With no display the refresh is closed here and no full read starts,
// so the active generation is empty again on return.
void DisplayStore::startProgressiveFullRefresh(RefreshIntent intent,
                                               const std::map<DisplayID, std::string>& screenNamesByDisplayID) {
    // Noted before anything is read. markExternalDisplayProfileChange raises the live counter, so
    // a profile change that arrives during the refresh shows as a difference between the two
    // numbers.
    internals_.externalProfileChangeSequenceAtRefreshStart = internals_.externalProfileChangeSequence;
    const Date startedAt = dependencies_.flightRecorderClock->now();
    invalidatePendingFullDisplayRefresh();

    // Read after the invalidation, which has just raised it. With the counter at 7, the
    // invalidation makes it 8 and this refresh owns 8; a result still on its way for 7 no longer
    // matches.
    const std::int64_t generation = internals_.displayRefreshGeneration;
    internals_.activeFullDisplayRefreshGeneration = generation;
    internals_.activeFullDisplayRefreshStartedAt = startedAt;
    // The recording switch is sampled at the start and finalizeProgressiveFullRefresh goes by this
    // copy, so turning recording on halfway does not produce a full-phase event for this refresh.
    internals_.activeFullDisplayRefreshRecords = internals_.isFlightRecordingEnabled;

    // The lightweight phase reads no brightness. Until the full read answers, a display that is
    // still the one shown keeps the brightness shown for it: published without one, its brightness
    // control would vanish between the two phases, and the keyboard focus with it.
    auto lightweight = dependencies_.displaySnapshotBuilder->lightweightDisplaySnapshots(state_.displays.value(),
                                                                                         screenNamesByDisplayID);
    for (auto& display : lightweight) {
        // The match is made against the list still published, so this loop must run before the
        // publish below replaces it.
        if (const auto* shown = matchingPreviousSnapshot(display, state_.displays.value())) {
            display.hardwareBrightness = shown->hardwareBrightness;
        }
    }
    publishIfChanged(state_.displays, std::move(lightweight));
    mediaKeys_->updateAdmissionSnapshot();
    reconcileDisplayRefreshState(ColorProfileRefreshUpdate::pruneOnly());
    const bool noDisplays = handleNoDisplaysAfterRefresh();
    const auto count = static_cast<std::int64_t>(state_.displays.value().size());

    recordFlightEvent(DisplayRefreshRules::flightEvent(DisplayFlightRecorderRefreshPhase::lightweight,
                                                       noDisplays ? DisplayFlightRecorderOutcome::noDisplays
                                                                  : DisplayFlightRecorderOutcome::succeeded,
                                                       count, startedAt, dependencies_.flightRecorderClock->now()));

    // The full phase is closed as well, with the no-displays outcome, so that a recorded refresh
    // has an end even though no full read was started.
    if (noDisplays) {
        finalizeProgressiveFullRefresh(generation, DisplayFlightRecorderOutcome::noDisplays, count, startedAt);
        return;
    }
    // A startup refresh takes neither branch: its colour and profiles wait for the full read. A
    // wake runs the output handling twice, here on the lightweight list and again on completion.
    if (intent == RefreshIntent::explicitUserRefresh) {
        reportStatus("화면 정보 새로 읽는 중…");
    } else if (intent == RefreshIntent::systemDisplayWake) {
        // Colour and profiles go back on at once after a wake; the full read follows.
        runPostRefreshOutputHandlingIfNeeded(RefreshIntent::systemDisplayWake);
    }
    scheduleFullDisplayRefresh(generation, intent, screenNamesByDisplayID);
}

// Starts the full read and ties its answer to this generation and cancellation token. The store
// keeps one copy of the token, through which invalidatePendingFullDisplayRefresh cancels; the
// completion checks the copy it captured.
void DisplayStore::scheduleFullDisplayRefresh(std::int64_t generation, RefreshIntent intent,
                                              const std::map<DisplayID, std::string>& screenNamesByDisplayID) {
    const Date fullPhaseStartedAt = dependencies_.flightRecorderClock->now();
    const CancellationToken cancellation;
    internals_.fullDisplayRefreshTask = cancellation;
    // Set before the read itself begins, so a startup read still waiting for its turn already
    // counts as pending and a delayed passive refresh gives way to it.
    internals_.fullDisplayRefreshPending = true;
    colorProfiles_->noteFullReadStarted();
    // Everything is captured by value, the name map included, because the closure can outlive this
    // call. The store comes in as an argument instead of being captured.
    auto collect = [generation, intent, fullPhaseStartedAt, cancellation, screenNamesByDisplayID](DisplayStore& store) {
        auto pending = store.dependencies_.displayRefreshCollector->collectFullRefresh(screenNamesByDisplayID);
        store.completeOnMain<DisplayFullRefreshResult>(
            std::move(pending), [generation, intent, fullPhaseStartedAt,
                                 cancellation](DisplayStore& owner, const DisplayFullRefreshResult& result) {
                owner.completeFullDisplayRefresh(generation, intent, fullPhaseStartedAt, cancellation, result);
            });
    };
    if (intent == RefreshIntent::startup && dependencies_.startupFullReadAfterFirstTurn) {
        // The read is pending from now on, as any other: a newer refresh before the first turn
        // overtakes it the same way.
        dependencies_.mainQueue->post(weakly(std::move(collect)));
        return;
    }
    collect(*this);
}

// Adopts a full read if it is still the current one. The order matters: the list is published
// first, because the media keys, the derived state and the output handling that follow work from
// it.
void DisplayStore::completeFullDisplayRefresh(std::int64_t generation, RefreshIntent intent, Date fullPhaseStartedAt,
                                              const CancellationToken& cancellation,
                                              const DisplayFullRefreshResult& result) {
    // An invalidation has normally closed this generation already, in which case the finalize call
    // finds another active generation, or none, and does nothing.
    if (cancellation.isCancelled()) {
        finalizeProgressiveFullRefresh(generation, DisplayFlightRecorderOutcome::cancelled,
                                       static_cast<std::int64_t>(state_.displays.value().size()), fullPhaseStartedAt);
        return;
    }
    if (internals_.displayRefreshGeneration != generation) {
        // A newer refresh has started and already closed this one; nothing collected here is used.
        finalizeProgressiveFullRefresh(generation, DisplayFlightRecorderOutcome::cancelled,
                                       static_cast<std::int64_t>(result.displays.size()), fullPhaseStartedAt);
        return;
    }
    // Cleared only past the two checks above. An overtaken read must leave the flag alone, since
    // by then it may belong to the newer refresh that is still waiting for its answer.
    internals_.fullDisplayRefreshPending = false;
    publishIfChanged(state_.displays, result.displays);
    mediaKeys_->updateAdmissionSnapshot();
    reconcileDisplayRefreshState(ColorProfileRefreshUpdate::adopt(result.colorProfileStates));
    const bool noDisplays = handleNoDisplaysAfterRefresh();
    // Closed before the output handling, so the recorded duration covers reading and publishing
    // but not the colour and brightness writes that follow.
    finalizeProgressiveFullRefresh(
        generation, noDisplays ? DisplayFlightRecorderOutcome::noDisplays : DisplayFlightRecorderOutcome::succeeded,
        static_cast<std::int64_t>(state_.displays.value().size()), fullPhaseStartedAt);
    if (!noDisplays) {
        runPostRefreshOutputHandlingIfNeeded(intent);
    }
    if (internals_.monitorCheckAfterRescanGeneration == generation) {
        // Reset before the check and also when no display is left, so one rescan leads to one
        // check at most.
        internals_.monitorCheckAfterRescanGeneration.reset();
        if (!noDisplays) monitorControls_->checkMonitorsAfterRescan();
    }
    // A start or a display event (another display moved, a mode switch) leaves no reading of
    // this run; monitors whose saved check still holds are read again so their controls work.
    if (!noDisplays) monitorControls_->rereadMonitorsVouchedBySavedCheck();
}

// Closes a full refresh once. The first caller for a generation clears the active fields, and
// later calls with the same number return at the guard, so cancelling a refresh and then receiving
// its late answer records a single event.
void DisplayStore::finalizeProgressiveFullRefresh(std::int64_t generation, DisplayFlightRecorderOutcome outcome,
                                                  std::int64_t count, Date startedAt) {
    if (internals_.activeFullDisplayRefreshGeneration != generation) {
        return;
    }
    // Copied out because the reset below clears it before it is used.
    const bool records = internals_.activeFullDisplayRefreshRecords;
    internals_.activeFullDisplayRefreshGeneration.reset();
    internals_.activeFullDisplayRefreshStartedAt.reset();
    internals_.activeFullDisplayRefreshRecords = false;
    if (records) {
        recordFlightEvent(DisplayRefreshRules::flightEvent(DisplayFlightRecorderRefreshPhase::full, outcome, count,
                                                           startedAt, dependencies_.flightRecorderClock->now()));
    }
}

// Every refresh passes through here before it publishes. An open full refresh is closed as
// cancelled, with the count of displays shown at that moment. The generation rises even when
// nothing was open, which gives each refresh a number of its own.
void DisplayStore::invalidatePendingFullDisplayRefresh() {
    if (internals_.activeFullDisplayRefreshGeneration && internals_.activeFullDisplayRefreshStartedAt) {
        finalizeProgressiveFullRefresh(
            *internals_.activeFullDisplayRefreshGeneration, DisplayFlightRecorderOutcome::cancelled,
            static_cast<std::int64_t>(state_.displays.value().size()), *internals_.activeFullDisplayRefreshStartedAt);
    }
    internals_.displayRefreshGeneration += 1;
    internals_.fullDisplayRefreshTask.cancel();
    internals_.fullDisplayRefreshPending = false;
}

// An empty list also empties the profile states, which would otherwise describe displays that are
// gone. The true result lets the progressive refresh skip its output handling.
bool DisplayStore::handleNoDisplaysAfterRefresh() {
    if (!state_.displays.value().empty()) {
        return false;
    }
    publishIfChanged(state_.colorProfileStates, {});
    reportStatus("활성 디스플레이 없음");
    return true;
}

// Brings the outputs into line with the settings in a fixed order: software colour or neutral,
// leftover tables, adaptive brightness, automatic profile switches, then the schedule for newly
// connected displays. Passive refreshes stop at the first check, so showing a view writes nothing
// to a screen from here.
void DisplayStore::runPostRefreshOutputHandlingIfNeeded(RefreshIntent intent) {
    if (intent == RefreshIntent::passiveViewAppearance) {
        return;
    }
    const auto anotherMonitor = colorEffectState_->takeMonitorChanges();
    if (state_.softwareColorCorrectionEnabled.value()) {
        // With correction on but automatic applying off, no saved adjustment is written here.
        if (state_.autoApplyEnabled.value()) {
            softwareColor_->applySavedAdjustmentsIfNeeded(intent);
        }
    } else {
        const auto neutral = softwareColor_->applyNeutralColorOutputForDisabledCorrection();
        if (auto text =
                OutputAfterRefreshStatus::disabledCorrection(neutral.appliedCount, neutral.failures, language())) {
            // Failures are put straight into the status message, while a run without failures goes
            // out as a routine notice. With no text to show, neither is touched.
            if (neutral.failures.empty()) {
                reportRoutineNotice(std::move(*text));
            } else {
                assignStatusMessage(std::move(*text));
            }
        }
    }
    // Whatever was written above, a new monitor on a port must not keep the colour of the one
    // before: X keeps a CRTC's tables when the monitor on its output changes.
    softwareColor_->clearTablesLeftForAnotherMonitor(anotherMonitor);
    if (state_.adaptiveBrightnessEnabled.value()) {
        displayBrightness_->applyAdaptiveBrightnessFromBuiltInDisplay();
    }
    colorProfiles_->applySDRHDRAutoProfileSwitches();

    std::set<std::string> current;
    for (const auto& display : state_.displays.value()) {
        current.insert(DisplayIdentity::of(display).rawValue);
    }
    // The comparison needs the previous set, so it precedes the replacement. A display that left
    // drops out of the remembered set once a refresh with other displays gets here. When no
    // display is left this method is not reached, and the old set stays as it was.
    auto newlySeen = DisplayRefreshRules::newlySeenIdentities(current, internals_.lastObservedDisplayIdentityRawValues);
    internals_.lastObservedDisplayIdentityRawValues = std::move(current);
    if (!newlySeen.empty()) {
        profileScheduler_->evaluate(ProfileScheduleEvent{ProfileScheduleDisplaysConnected{std::move(newlySeen)}},
                                    std::nullopt);
    }
}

// Limits how often showing a view leads to a refresh. Unlike system events, a second request does
// not restart the delay; it is absorbed by the one already waiting.
void DisplayStore::schedulePassiveViewRefresh() {
    if (!DisplayRefreshRules::passiveViewRefreshIsDue(internals_.lastPassiveViewRefreshAt, now())) {
        return;
    }
    if (internals_.passiveViewRefreshPending) {
        return;
    }
    internals_.passiveViewRefreshPending = true;
    internals_.passiveViewRefreshTask =
        postAfter(DisplayRefreshRules::passiveViewRefreshDelay, [](DisplayStore& store) {
            // Cleared before the early return below, or a request that gave way to a full read
            // would block later ones.
            store.internals_.passiveViewRefreshPending = false;
            if (store.internals_.fullDisplayRefreshPending) {
                // A full read is under way; this request ends without moving the gate.
                return;
            }
            // The gate counts from when the refresh runs, not from when it was asked for.
            store.internals_.lastPassiveViewRefreshAt = store.now();
            store.refresh(RefreshIntent::passiveViewAppearance);
        });
}

// Invalidates at once and reads later: during the delay nothing should rely on hardware state from
// before the event. Three events in quick succession invalidate three times but lead to one
// refresh.
void DisplayStore::scheduleSystemDisplayRefresh(DisplaySystemEvent event) {
    internals_.systemDisplayWakeRefreshTask.cancel();
    invalidateKnownDisplayHardwareStateForSystemEvent();
    if (event == DisplaySystemEvent::wake) {
        profileScheduler_->evaluate(ProfileScheduleEvent{ProfileScheduleWake{}}, std::nullopt);
    }
    internals_.hasPreinvalidatedPendingSystemDisplayRefresh = true;
    // Every event restarts the delay, so a burst is read once, after its last event.
    internals_.systemDisplayWakeRefreshTask =
        postAfter(DisplayRefreshRules::systemDisplayRefreshDelay,
                  [](DisplayStore& store) { store.refresh(RefreshIntent::systemDisplayWake); });
}

// Drops what was learned about the hardware before a display event, as a display number may now
// stand for another monitor or connection.
void DisplayStore::invalidateKnownDisplayHardwareStateForSystemEvent() {
    // Both generations move first, so lab work in flight is stale before anything else changes.
    displayLab_->advanceConnectionGeneration();
    dependencies_.gammaController->invalidatePendingOperations();
    displayLab_->cancelInFlightRequests();
    publishIfChanged(state_.colorPathLabObservations, {});
    publishIfChanged(state_.colorPathLabStatuses, {});

    // The statuses were emptied just above, so the map built here holds only warnings, one for
    // each open profile session. The sessions are dropped after that, because their keys are
    // needed to place the warnings.
    if (!state_.privateDisplayLabColorProfileSessions.value().empty()) {
        auto statuses = state_.colorPathLabStatuses.value();
        for (const auto& entry : state_.privateDisplayLabColorProfileSessions.value()) {
            statuses[entry.first] =
                ColorPathLabStatus{ColorPathLabStatus::Scope::colorProfile, ColorPathLabStatus::Kind::warning,
                                   "화면 연결이 바뀌어 실험 전 프로파일은 색상 프로파일 영역에서 직접 복원해야 합니다"};
        }
        publishIfChanged(state_.colorPathLabStatuses, std::move(statuses));
        publishIfChanged(state_.privateDisplayLabColorProfileSessions, {});
    }

    // Three sources are joined because a monitor missing from the current list may still have
    // recorded connection data. Keys for 1 and 2, tokens for 2 and 3 and a shown display 1 give 1,
    // 2 and 3, each invalidated once.
    std::set<DisplayID> known;
    for (const auto& entry : monitorControls_->recordedConnectionKeys()) {
        known.insert(entry.first);
    }
    for (const auto& entry : monitorControls_->recordedConnectionTokens()) {
        known.insert(entry.first);
    }
    for (const auto& display : state_.displays.value()) {
        known.insert(display.id);
    }
    for (const DisplayID displayID : known) {
        invalidateDisplayScopedHardwareState(displayID, true);
    }
    // Comes last because the tokens are one of the sources of the set above.
    monitorControls_->forgetConnectionTokens();
}

// Both installers share one list, and a list with entries means the work is done. If neither
// installer yields an observer, a later call tries again.
void DisplayStore::installSystemDisplayEventObserversIfNeeded() {
    if (!internals_.systemDisplayEventObservers.empty()) {
        return;
    }
    if (dependencies_.systemDisplayEventObserverInstaller) {
        // This assignment replaces the whole list, so the profile observers have to be appended
        // after it. The callback holds the store weakly, since the store itself keeps the
        // observers.
        internals_.systemDisplayEventObservers =
            dependencies_.systemDisplayEventObserverInstaller([weakStore = weak_from_this()](DisplaySystemEvent event) {
                if (const auto store = weakStore.lock()) {
                    store->scheduleSystemDisplayRefresh(event);
                }
            });
    }
    if (dependencies_.displayProfileChangeObserverInstaller) {
        auto tokens = dependencies_.displayProfileChangeObserverInstaller(
            weakly([](DisplayStore& store) { store.colorProfiles().followDisplayProfileChange(); }));
        for (auto& token : tokens) {
            internals_.systemDisplayEventObservers.push_back(std::move(token));
        }
    }
}

void DisplayStore::installApplicationActivationObserver() {
    if (internals_.applicationActivationObserver != nullptr || !dependencies_.applicationActivationObserverInstaller) {
        return;
    }
    internals_.applicationActivationObserver =
        dependencies_.applicationActivationObserverInstaller(weakly([](DisplayStore& store) {
            // What the windows show as saved (a preset marked as the one in use) follows what
            // another process saved while the user was away.
            store.adoptSavedStateChangedElsewhere();
            // Runs after the adoption, so the interception and the schedule are judged by the
            // state just taken over.
            store.mediaKeys().reconcileInterception(false);
            store.profileScheduler().evaluate(ProfileScheduleEvent{ProfileScheduleClockTick{}}, std::nullopt);
        }));
}

void DisplayStore::installSettingsChangeObserver() {
    if (internals_.settingsChangeObserver != nullptr || !dependencies_.settingsChangeObserverInstaller) {
        return;
    }
    internals_.settingsChangeObserver = dependencies_.settingsChangeObserverInstaller(weakly([](DisplayStore& store) {
        if (store.internals_.settingsAdoptionPending) {
            return;
        }
        // The notices of one burst of saves (a command that saves its colours, then its journal)
        // that arrive before this turn read the settings once.
        store.internals_.settingsAdoptionPending = true;
        store.dependencies_.mainQueue->post(store.weakly([](DisplayStore& later) {
            // Cleared before the adoption, so a notice that arrives while the settings are being
            // read queues another read and is not lost.
            later.internals_.settingsAdoptionPending = false;
            later.adoptSavedStateChangedElsewhere();
        }));
    }));
}

// The notice names no display, so all displays shown are marked. With none shown, the sequence
// stays put too.
void DisplayStore::markExternalDisplayProfileChange() {
    std::set<DisplayID> displayIDs;
    for (const auto& display : state_.displays.value()) {
        displayIDs.insert(display.id);
    }
    if (displayIDs.empty()) {
        return;
    }
    // Raised on every notice, even when the same displays are already marked and the publish below
    // changes nothing; a refresh under way can still tell that another change came in.
    internals_.externalProfileChangeSequence += 1;
    publishIfChanged(state_.displayIDsWithExternalProfileChange, std::move(displayIDs));
}

// A display whose name cannot be read loses its entry, so a name from an earlier profile does not
// linger.
void DisplayStore::readDisplayColorSpaceName(DisplayID displayID) {
    const auto name = dependencies_.displayColorSpaceReader->colorSpaceName(displayID);
    auto names = state_.displayColorSpaceNames.value();
    if (name) {
        names[displayID] = *name;
    } else {
        names.erase(displayID);
    }
    publishIfChanged(state_.displayColorSpaceNames, std::move(names));
}

} // namespace ulvo
