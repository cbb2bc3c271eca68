// The media keys: admission routers and their snapshot, switching interception on and off, and
// dropping pending key work.

#include "Services/DisplayStore/MediaKeys.h"

#include <cassert>
#include <memory>
#include <utility>

#include "Models/DDC/CapabilityCache/DDCCapabilityControlState.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DisplayRefresh/DisplayHardwareChangeDetection.h"
#include "Models/MediaKeys/MediaKeyDisplayKey.h"
#include "Foundation/Executor.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"
#include "Services/MediaKeys/CursorLocationProviding.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"
#include "Services/MediaKeys/MediaKeyReconciliationExecutor.h"
#include "Services/MediaKeys/VolumeMediaKeyAdmissionRouter.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

// Connects the interceptor's key thread to the store on the main thread and keeps track of key
// work that has not finished. Presses enter through the routers, which decide from a snapshot
// copied out of the published state, and come back in batches to the command handlers. Changing a
// switch renews that snapshot, drops waiting work and runs the interceptor change in the
// background, where a generation number lets just the newest result count. Work waiting for a
// display carries that display's key, so it can be dropped once another monitor appears under the
// same number. installHandlers() has to run before presses can arrive.
MediaKeys::MediaKeys(DisplayStoreCore& store, MediaKeysFacets facets) : store_(store), facets_(facets) {}

// The tasks and subscriptions are ended by cancelTasks() while the store is still whole.
MediaKeys::~MediaKeys() = default;

DisplayStoreState& MediaKeys::state() const {
    return store_.publishedState();
}

void MediaKeys::installHandlers() {
    const auto& dependencies = store_.dependencies();
    // The executor and routers are created first because the handlers below copy these pointers; a
    // handler set up earlier would capture null.
    reconciliationExecutor_ = std::make_shared<MediaKeyReconciliationExecutor>(dependencies.mediaKeyInterceptor);
    brightnessRouter_ = std::make_shared<BrightnessMediaKeyAdmissionRouter>(dependencies.mainQueue);
    volumeRouter_ = std::make_shared<VolumeMediaKeyAdmissionRouter>(dependencies.mainQueue);

    // The delivery handlers and subscriptions hold a bare `this`, so each first locks the store's
    // lifetime and does nothing once the store is gone. Holding the lock through the batch keeps
    // that true until the last command.
    const std::weak_ptr<const void> weakStore = store_.lifetime();
    brightnessRouter_->setDeliveryHandler([this, weakStore](const std::vector<BrightnessMediaKeyCommand>& batch) {
        const auto store = weakStore.lock();
        if (!store) return;
        assert(store_.dependencies().mainQueue->isCurrent());
        for (const auto& command : batch) handleBrightnessCommand(command);
    });
    volumeRouter_->setDeliveryHandler([this, weakStore](const std::vector<VolumeMediaKeyCommand>& batch) {
        const auto store = weakStore.lock();
        if (!store) return;
        assert(store_.dependencies().mainQueue->isCurrent());
        // The second argument stays at its default of true, so a command fresh from the router may
        // wait for a check of a lost value.
        for (const auto& command : batch) handleVolumeCommand(command);
    });

    // The key handlers run on the interceptor's thread: they hold the routers and the cursor
    // provider, never the store, and never wait for the main thread.
    if (const auto& interceptor = dependencies.mediaKeyInterceptor) {
        // The router is captured as a shared pointer, so it lives as long as the handler does,
        // whatever happens to this object. Without a cursor provider the router is given no
        // location.
        interceptor->setActivationHandler([router = brightnessRouter_, cursor = dependencies.cursorLocationProvider](
                                              BrightnessHotKeyDirection direction) {
            return router->admit(direction, cursor ? cursor->cursorLocation() : std::nullopt);
        });
        interceptor->setVolumeActivationHandler(
            [router = volumeRouter_, cursor = dependencies.cursorLocationProvider](VolumeMediaKeyAction action) {
                return router->admit(action, cursor ? cursor->cursorLocation() : std::nullopt);
            });
    }

    // Admission reads a copy of these; keep it current whoever changes them.
    const auto refreshSnapshot = [this, weakStore](const auto&) {
        // The changed value is ignored and the whole snapshot is rebuilt from the state, so one
        // callback serves all the subscriptions.
        if (const auto store = weakStore.lock()) updateAdmissionSnapshot();
    };
    auto& state = this->state();
    stateSubscriptions_.push_back(state.displays.subscribe(refreshSnapshot));
    stateSubscriptions_.push_back(state.mediaKeyBrightnessEnabled.subscribe(refreshSnapshot));
    stateSubscriptions_.push_back(state.mediaKeyVolumeEnabled.subscribe(refreshSnapshot));
    stateSubscriptions_.push_back(state.mediaKeyInterceptionStatus.subscribe(refreshSnapshot));
    // Volume eligibility follows the probes' evidence.
    stateSubscriptions_.push_back(state.ddcSnapshots.subscribe(refreshSnapshot));
}

void MediaKeys::cancelTasks() {
    for (auto& [displayID, task] : drainTasks_) task.cancel();
    drainTasks_.clear();
    for (auto& [displayID, task] : feedbackTasks_) task.cancel();
    feedbackTasks_.clear();
    // A switch still running in the background is not interrupted. Its completion finds the
    // cancelled token and publishes nothing.
    reconciliationTask_.cancel();
    stateSubscriptions_.clear();
}

// Must run on the main thread, since it reads published state; the routers get their own copies.
// It may be called before installHandlers(), when both routers are still null and it does nothing.
void MediaKeys::updateAdmissionSnapshot() {
    const auto& state = this->state();
    const bool interceptionReady = state.mediaKeyInterceptionStatus.value() == MediaKeyInterceptionStatus::ready;
    const auto& displays = state.displays.value();
    const auto selection = state.selectedDisplayID.value();
    if (brightnessRouter_) {
        brightnessRouter_->setSnapshot(
            {interceptionReady && state.mediaKeyBrightnessEnabled.value(), displays, selection});
    }
    if (volumeRouter_) {
        std::map<DisplayID, std::set<VolumeMediaKeyAction>> eligibleActions;
        for (const auto& display : displays) {
            auto actions = admittedVolumeActions(display);
            // Displays without an admitted key are left out of the map, so a missing number means
            // the same as an empty set.
            if (!actions.empty()) eligibleActions.emplace(display.id, std::move(actions));
        }
        volumeRouter_->setSnapshot({interceptionReady && state.mediaKeyVolumeEnabled.value(), displays, selection,
                                    std::move(eligibleActions)});
    }
}

void MediaKeys::reconcileInterception(bool updateStatus) {
    auto& state = this->state();
    // Each switch takes only its own keys: a key taken on this desktop is taken from every other
    // program, so the volume keys stay the desktop's while the volume switch is off.
    const MediaKeyFeatures features{state.mediaKeyBrightnessEnabled.value(), state.mediaKeyVolumeEnabled.value()};
    const bool wanted = features.any();
    // Each call takes a new number, and a result counts only if its number is still the latest. If
    // brightness is switched on as generation 1 and volume as generation 2 before the first
    // finishes, the first result fails the comparison below and is dropped.
    const auto generation = static_cast<std::uint64_t>(++reconciliationGeneration_);
    reconciliationTask_.cancel();
    const CancellationToken task;
    // The member and the completion below share this token, so the next call, or cancelTasks(),
    // can cancel this switch through the member.
    reconciliationTask_ = task;

    DisplayStoreCore::publishIfChanged(state.mediaKeyInterceptionStatus, wanted ? MediaKeyInterceptionStatus::starting
                                                                                : MediaKeyInterceptionStatus::disabled);
    // The status is now starting or disabled, so this snapshot turns admission off before the
    // queues are emptied. In the other order, the key thread could queue a press just after the
    // emptying.
    updateAdmissionSnapshot();
    cancelPendingAdjustments();
    updateAdmissionSnapshot();
    if (updateStatus) {
        store_.assignStatusMessage(
            std::string(mediaKeyInterceptionStatusDetail(state.mediaKeyInterceptionStatus.value(), store_.language())));
    }

    const auto executor = reconciliationExecutor_;
    // Before installHandlers() there is nothing to switch, but the status and the snapshot have
    // already been brought up to date.
    if (!executor) return;
    PendingResult<std::optional<MediaKeyInterceptionStatus>> reconciled;
    store_.completeOnMain<std::optional<MediaKeyInterceptionStatus>>(
        reconciled, [this, generation, task, updateStatus](const std::optional<MediaKeyInterceptionStatus>& status) {
            auto& mediaKeys = (*this);
            // An empty status means that no outcome is available, and the other two tests reject a
            // switch that was cancelled or overtaken. In each case the published status is left to
            // whoever set it last.
            if (!status || task.isCancelled() ||
                generation != static_cast<std::uint64_t>(mediaKeys.reconciliationGeneration_))
                return;
            DisplayStoreCore::publishIfChanged(store_.publishedState().mediaKeyInterceptionStatus, *status);
            mediaKeys.updateAdmissionSnapshot();
            // Presses taken in the meantime are kept only when interception really became ready;
            // with another outcome they are dropped with their tasks.
            if (*status != MediaKeyInterceptionStatus::ready) mediaKeys.cancelPendingAdjustments();
            mediaKeys.updateAdmissionSnapshot();
            if (updateStatus)
                store_.assignStatusMessage(std::string(mediaKeyInterceptionStatusDetail(*status, store_.language())));
        });
    // Switching the interceptor may block for a second: it runs off the main thread.
    const bool queued = store_.dependencies().backgroundExecutor->execute([executor, generation, features, reconciled] {
        reconciled.resolve(executor->reconcile(generation, features));
    });
    // A refused job would never resolve the result, so it is completed here with an empty value,
    // which the handler above ignores.
    if (!queued) reconciled.resolve(std::nullopt);
}

void MediaKeys::cancelPendingAdjustments() {
    // Taking the commands and discarding them is what empties the router's queue. The null tests
    // allow a call before installHandlers().
    if (brightnessRouter_) brightnessRouter_->takePendingCommands();
    if (volumeRouter_) volumeRouter_->takePendingCommands();
    for (auto& [displayID, task] : drainTasks_) task.cancel();
    drainTasks_.clear();
    for (auto& [displayID, task] : feedbackTasks_) task.cancel();
    feedbackTasks_.clear();
    pendingNativeAdjustments_.clear();
    pendingDDCAdjustments_.clear();
    deferredDDCAdjustments_.clear();
    pressesAfterValueChecks_.clear();
}

void MediaKeys::setMediaKeyBrightnessEnabled(bool enabled) {
    auto& state = this->state();
    // Setting the same value again returns early, which avoids a save and a restart of
    // interception that would drop waiting presses.
    if (state.mediaKeyBrightnessEnabled.value() == enabled) return;
    state.mediaKeyBrightnessEnabled = enabled;
    store_.savePreferences();
    reconcileInterception(true);
}

void MediaKeys::setMediaKeyVolumeEnabled(bool enabled) {
    auto& state = this->state();
    if (state.mediaKeyVolumeEnabled.value() == enabled) return;
    // The new value is stored before reconcileInterception(), which reads both switches from the
    // state to decide which keys to take.
    state.mediaKeyVolumeEnabled = enabled;
    store_.savePreferences();
    reconcileInterception(true);
}

// The pointer leads into the published display list and is valid only until that list changes.
// Fetch it again in later callbacks instead of storing it.
const DisplaySnapshot* MediaKeys::listedDisplay(DisplayID displayID) const {
    for (const auto& display : state().displays.value())
        if (display.id == displayID) return &display;
    return nullptr;
}

// An empty result compares unequal to every real key, so callers that compare it with a stored key
// treat a vanished display like a replaced one.
std::optional<DDCCapabilityCacheKey> MediaKeys::currentDisplayKey(DisplayID displayID) const {
    const auto* display = listedDisplay(displayID);
    if (!display) return std::nullopt;
    return mediaKeyDisplayKey(*display);
}

// A probe of this run was accepted for the monitor connected now: the probe's key is the
// display's, and with a connection-aware controller the probe's connection is the current one.
bool MediaKeys::hasProbeEvidence(const DisplaySnapshot& display) const {
    return facets_.monitors.hasCurrentSessionDDCProbeEvidence(display);
}

std::optional<DDCCapabilityEntry> MediaKeys::capabilityEntry(const DisplaySnapshot& display) const {
    return facets_.monitors.ddcCapabilityEntry(display.id);
}

// Busy monitors are not excluded here, so a lost control's keys stay admitted while its check is
// running. A value in the snapshot means nothing is lost. Unlike eligibility, which demands the
// supported state, a record in another state also passes unless it says unsupported.
bool MediaKeys::valueWorthCheckingAgain(DDCVCPCode code, const DisplaySnapshot& display) const {
    if (display.isBuiltin || !hasProbeEvidence(display)) return false;
    const auto& snapshots = state().ddcSnapshots.value();
    if (const auto snapshot = snapshots.find(display.id);
        snapshot != snapshots.end() && snapshot->second.values.contains(code))
        return false;
    // A monitor that never answered for the control is not asked again at every press.
    const auto entry = capabilityEntry(display);
    if (!entry) return false;
    const auto record = entry->controls.find(ddcCapabilityControlKey(static_cast<std::uint8_t>(code)));
    return record != entry->controls.end() && record->second.state != DDCCapabilityControlState::unsupported;
}

std::optional<UUID> MediaKeys::startCheckOfLostValue(DDCVCPCode code, const DisplaySnapshot& display) {
    // Whatever holds the monitor (a write that stalled, the lease of an abandoned transaction)
    // ends before the monitor is asked again.
    if (facets_.monitors.isDDCBusy(display.id) || !valueWorthCheckingAgain(code, display)) return std::nullopt;
    return facets_.monitors.startDDCProbe(display, code == DDCVCPCode::brightness ? DDCProbePurpose::mediaKeyBrightness
                                                                                  : DDCProbePurpose::full);
}

// True means the press was parked and the caller must stop; false means no check is under way for
// it and the caller goes on with what it has.
bool MediaKeys::checkLostValueAgain(DDCVCPCode code, const DisplaySnapshot& display, std::function<void()> pressAgain) {
    if (!valueWorthCheckingAgain(code, display)) return false;
    const auto displayKey = mediaKeyDisplayKey(display);
    // A probe already running for this display and key is joined before a new one is started. The
    // order matters, because startCheckOfLostValue() refuses while the monitor is busy, so a
    // second press during a check would otherwise not be parked.
    auto requestID = facets_.monitors.runningProbeRequestFor(display.id, displayKey);
    if (!requestID) requestID = startCheckOfLostValue(code, display);
    if (!requestID) return false;
    auto& waiting = pressesAfterValueChecks_[display.id];
    // Presses behind an earlier check that will never end for them (a newer one took the
    // monitor) go: at most one check's presses wait per display.
    if (waiting.requestID != *requestID || waiting.displayKey != displayKey)
        waiting = KeyPressesAfterValueCheck{*requestID, displayKey, {}};
    waiting.presses.push_back(std::move(pressAgain));
    return true;
}

void MediaKeys::pressAgainAfterValueCheck(DisplayID displayID, const UUID& probeRequestID) {
    const auto waiting = pressesAfterValueChecks_.find(displayID);
    // A probe other than the one being waited for leaves the presses where they are.
    if (waiting == pressesAfterValueChecks_.end() || waiting->second.requestID != probeRequestID) return;
    auto after = std::move(waiting->second);
    // The entry leaves the map before a press runs, so a press that parks itself again or clears
    // the map cannot disturb the list being walked.
    pressesAfterValueChecks_.erase(waiting);
    if (currentDisplayKey(displayID) != after.displayKey) return;
    for (const auto& press : after.presses) press();
}

// Parked presses are not looked at here; pruneAdjustmentsForCurrentDisplayKeys() checks those maps
// itself.
std::set<DisplayID> MediaKeys::displayIDsWithStaleAdjustments() const {
    std::set<DisplayID> candidates;
    for (const auto& [displayID, task] : drainTasks_) candidates.insert(displayID);
    for (const auto& [displayID, adjustment] : pendingNativeAdjustments_) candidates.insert(displayID);
    for (const auto& [displayID, adjustment] : pendingDDCAdjustments_) candidates.insert(displayID);
    std::set<DisplayID> stale;
    for (const auto displayID : candidates) {
        const auto currentKey = currentDisplayKey(displayID);
        if (!currentKey) {
            stale.insert(displayID);
            continue;
        }
        const DDCCapabilityCacheKey* pendingKey = nullptr;
        if (auto native = pendingNativeAdjustments_.find(displayID); native != pendingNativeAdjustments_.end())
            pendingKey = &native->second.displayKey;
        else if (auto ddc = pendingDDCAdjustments_.find(displayID); ddc != pendingDDCAdjustments_.end())
            pendingKey = &ddc->second.displayKey;
        // A drain task without a pending adjustment has no key to compare, so it counts as stale
        // only when its display is gone.
        if (pendingKey && *pendingKey != *currentKey) stale.insert(displayID);
    }
    return stale;
}

std::map<DisplayID, DisplayMediaKeyPendingWork> MediaKeys::pendingWork() const {
    std::map<DisplayID, DisplayMediaKeyPendingWork> work;
    for (const auto& [displayID, task] : drainTasks_) {
        // Indexing creates the record on first use, so a display with both a drain task and a
        // pending adjustment ends up with one record holding both.
        work[displayID].hasDrainTask = true;
    }
    for (const auto& [displayID, adjustment] : pendingNativeAdjustments_) {
        work[displayID].pendingNativeDisplayKey = std::optional(adjustment.displayKey);
    }
    for (const auto& [displayID, adjustment] : pendingDDCAdjustments_) {
        work[displayID].pendingDDCDisplayKey = std::optional(adjustment.displayKey);
    }
    return work;
}

void MediaKeys::pruneAdjustmentsForCurrentDisplayKeys() {
    // The stale numbers come as a separate set, so discardAdjustments() can erase from the maps
    // they were collected from while this loop runs.
    for (const auto displayID : displayIDsWithStaleAdjustments()) discardAdjustments(displayID);
    // Parked work for a display that is not stale above may still carry an older key, so it is
    // compared entry by entry. A missing display has no current key and loses its entry too.
    std::erase_if(deferredDDCAdjustments_,
                  [this](const auto& entry) { return currentDisplayKey(entry.first) != entry.second.displayKey; });
    std::erase_if(pressesAfterValueChecks_,
                  [this](const auto& entry) { return currentDisplayKey(entry.first) != entry.second.displayKey; });
}

// Only this display's work in the maps is dropped. Commands still queued in the routers stay, and
// handleVolumeCommand() tests its command's display key on delivery.
void MediaKeys::discardAdjustments(DisplayID displayID) {
    deferredDDCAdjustments_.erase(displayID);
    pressesAfterValueChecks_.erase(displayID);
    pendingNativeAdjustments_.erase(displayID);
    pendingDDCAdjustments_.erase(displayID);
    if (auto drain = drainTasks_.find(displayID); drain != drainTasks_.end()) {
        drain->second.cancel();
        drainTasks_.erase(drain);
    }
    if (auto feedback = feedbackTasks_.find(displayID); feedback != feedbackTasks_.end()) {
        feedback->second.cancel();
        feedbackTasks_.erase(feedback);
    }
}

} // namespace ulvo
