// The media keys: admission routers and their snapshot, switching interception on and off, and
// dropping pending key work.
#include <cassert>
#include <memory>
#include <utility>

#include "Models/MediaKeys/MediaKeyDisplayKey.h"
#include "Foundation/Executor.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"
#include "Services/MediaKeys/CursorLocationProviding.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"
#include "Services/MediaKeys/MediaKeyReconciliationExecutor.h"
#include "Services/MediaKeys/VolumeMediaKeyAdmissionRouter.h"

namespace ulvo {

// Key presses arrive on the interceptor's thread, where a router admits them against a copied
// snapshot; the admitted commands come back in batches on the main queue, and the store handles
// them in order. Turning a switch publishes an interim status, drops pending work and lets a
// background executor switch the interceptor, whose result counts only while its generation is the
// latest. Tasks and adjustments sit in maps by display id in internals_, so work can be dropped
// for one display or for all. The store must already be owned by a shared_ptr when the handlers
// are installed, and they must be installed before a reconcile, which otherwise stops after its
// interim status.
void DisplayStore::installMediaKeyHandlers() {
    auto& internals = internals_;
    internals.mediaKeyReconciliationExecutor =
        std::make_shared<MediaKeyReconciliationExecutor>(dependencies_.mediaKeyInterceptor);
    internals.mediaKeyAdmissionRouter = std::make_shared<BrightnessMediaKeyAdmissionRouter>(dependencies_.mainQueue);
    internals.volumeMediaKeyAdmissionRouter = std::make_shared<VolumeMediaKeyAdmissionRouter>(dependencies_.mainQueue);

    // The routers and subscriptions are kept in the store's internals, so a strong pointer in
    // their handlers would be a cycle that keeps the store alive. The interceptor's handlers also
    // share the routers, so a batch may be delivered after the store is gone; it is then dropped.
    const std::weak_ptr<DisplayStore> weakStore = weak_from_this();
    internals.mediaKeyAdmissionRouter->setDeliveryHandler(
        [weakStore](const std::vector<BrightnessMediaKeyCommand>& batch) {
            const auto store = weakStore.lock();
            if (!store) return;
            assert(store->dependencies_.mainQueue->isCurrent());
            for (const auto& command : batch) store->handleBrightnessMediaKeyCommand(command);
        });
    internals.volumeMediaKeyAdmissionRouter->setDeliveryHandler(
        [weakStore](const std::vector<VolumeMediaKeyCommand>& batch) {
            const auto store = weakStore.lock();
            if (!store) return;
            assert(store->dependencies_.mainQueue->isCurrent());
            for (const auto& command : batch) store->handleVolumeMediaKeyCommand(command);
        });

    // The key handlers run on the interceptor's thread: they hold the routers and the cursor
    // provider, never the store, and never wait for the main thread.
    if (const auto& interceptor = dependencies_.mediaKeyInterceptor) {
        interceptor->setActivationHandler(
            [router = internals.mediaKeyAdmissionRouter,
             cursor = dependencies_.cursorLocationProvider](BrightnessHotKeyDirection direction) {
                // The router's answer goes straight back to the interceptor. Without a cursor
                // provider the router gets no location and has to decide from its snapshot alone.
                return router->admit(direction, cursor ? cursor->cursorLocation() : std::nullopt);
            });
        interceptor->setVolumeActivationHandler(
            [router = internals.volumeMediaKeyAdmissionRouter,
             cursor = dependencies_.cursorLocationProvider](VolumeMediaKeyAction action) {
                return router->admit(action, cursor ? cursor->cursorLocation() : std::nullopt);
            });
    }

    // Admission reads a copy of these; keep it current whoever changes them.
    const auto refreshSnapshot = [weakStore](const auto&) {
        // The published value is ignored: each refresh reads all of its inputs from the state
        // again, so one lambda serves every subscription whatever its type.
        if (const auto store = weakStore.lock()) store->updateMediaKeyAdmissionSnapshot();
    };
    internals.mediaKeyStateSubscriptions.push_back(state_.displays.subscribe(refreshSnapshot));
    internals.mediaKeyStateSubscriptions.push_back(state_.mediaKeyBrightnessEnabled.subscribe(refreshSnapshot));
    internals.mediaKeyStateSubscriptions.push_back(state_.mediaKeyVolumeEnabled.subscribe(refreshSnapshot));
    internals.mediaKeyStateSubscriptions.push_back(state_.mediaKeyInterceptionStatus.subscribe(refreshSnapshot));
    // Volume eligibility follows the probes' evidence.
    internals.mediaKeyStateSubscriptions.push_back(state_.ddcSnapshots.subscribe(refreshSnapshot));
}

// Stops what could still call back into the store: drain and feedback tasks, the reconciliation
// token, which its completion checks before applying a result, and the state subscriptions.
// Pending adjustments and the routers' queues stay; cancelPendingMediaKeyAdjustments is the one
// that drops those.
void DisplayStore::cancelMediaKeyTasks() {
    for (auto& [displayID, task] : internals_.mediaKeyDrainTasks) task.cancel();
    internals_.mediaKeyDrainTasks.clear();
    for (auto& [displayID, task] : internals_.mediaKeyFeedbackTasks) task.cancel();
    internals_.mediaKeyFeedbackTasks.clear();
    internals_.mediaKeyReconciliationTask.cancel();
    internals_.mediaKeyStateSubscriptions.clear();
}

// Gives each router its own copy of the state, because admission runs on the interceptor's thread
// and must not read main-thread state. A router's flag is true only when interception is ready and
// its own switch is on: with both switches on and the status still starting, both flags are false.
void DisplayStore::updateMediaKeyAdmissionSnapshot() {
    const bool interceptionReady = state_.mediaKeyInterceptionStatus.value() == MediaKeyInterceptionStatus::ready;
    const auto& displays = state_.displays.value();
    const auto selection = state_.selectedDisplayID.value();
    if (const auto& router = internals_.mediaKeyAdmissionRouter) {
        router->setSnapshot({interceptionReady && state_.mediaKeyBrightnessEnabled.value(), displays, selection});
    }
    if (const auto& router = internals_.volumeMediaKeyAdmissionRouter) {
        std::map<DisplayID, std::set<VolumeMediaKeyAction>> eligibleActions;
        for (const auto& display : displays) {
            auto actions = eligibleVolumeMediaKeyActions(display);
            // A display with no eligible volume action gets no entry at all, so a missing id in
            // this map means that no volume key applies to it.
            if (!actions.empty()) eligibleActions.emplace(display.id, std::move(actions));
        }
        router->setSnapshot({interceptionReady && state_.mediaKeyVolumeEnabled.value(), displays, selection,
                             std::move(eligibleActions)});
    }
}

// Brings the interceptor in line with the two switches. Everything up to the status line happens
// at once on the main thread; the real outcome follows through the completion below. Calls may
// overlap, and the newest one decides.
void DisplayStore::reconcileMediaKeyInterception(bool updateStatus) {
    // Each switch takes only its own keys: a key taken on this desktop is taken from every other
    // program, so the volume keys stay the desktop's while the volume switch is off.
    const MediaKeyFeatures features{state_.mediaKeyBrightnessEnabled.value(), state_.mediaKeyVolumeEnabled.value()};
    const bool wanted = features.any();
    // The number goes both to the executor and to the completion, so each side can tell an
    // overtaken request. If a call takes 5 and a second call takes 6 before the first has ended,
    // the result for 5 finds the counter at 6 and is ignored.
    const auto generation = static_cast<std::uint64_t>(++internals_.mediaKeyReconciliationGeneration);
    internals_.mediaKeyReconciliationTask.cancel();
    const CancellationToken task;
    // The internals keep the token so that a later reconcile or cancelMediaKeyTasks can cancel it,
    // and the completion keeps it to notice that.
    internals_.mediaKeyReconciliationTask = task;

    publishIfChanged(state_.mediaKeyInterceptionStatus,
                     wanted ? MediaKeyInterceptionStatus::starting : MediaKeyInterceptionStatus::disabled);
    // Neither starting nor disabled counts as ready, so this turns both routers' flags off. It
    // comes before the pending work is dropped: otherwise a key pressed just after the queues were
    // emptied could still be admitted under the old snapshot.
    updateMediaKeyAdmissionSnapshot();
    cancelPendingMediaKeyAdjustments();
    updateMediaKeyAdmissionSnapshot();
    if (updateStatus) {
        assignStatusMessage(
            std::string(mediaKeyInterceptionStatusDetail(state_.mediaKeyInterceptionStatus.value(), language())));
    }

    const auto executor = internals_.mediaKeyReconciliationExecutor;
    if (!executor) return;
    PendingResult<std::optional<MediaKeyInterceptionStatus>> reconciled;
    // The completion is attached before the work is queued, and it runs on the main thread, where
    // the state may be changed.
    completeOnMain<std::optional<MediaKeyInterceptionStatus>>(
        reconciled,
        [generation, task, updateStatus](DisplayStore& store, const std::optional<MediaKeyInterceptionStatus>& status) {
            // An empty status means there is no result to apply. The token covers a cancelled
            // task, the generation a newer request; in each case the status already published is
            // left alone.
            if (!status || task.isCancelled() ||
                generation != static_cast<std::uint64_t>(store.internals_.mediaKeyReconciliationGeneration))
                return;
            store.publishIfChanged(store.state_.mediaKeyInterceptionStatus, *status);
            store.updateMediaKeyAdmissionSnapshot();
            // Any outcome other than ready means the keys are not being taken, so adjustments
            // still waiting must not reach a screen later.
            if (*status != MediaKeyInterceptionStatus::ready) store.cancelPendingMediaKeyAdjustments();
            store.updateMediaKeyAdmissionSnapshot();
            if (updateStatus)
                store.assignStatusMessage(std::string(mediaKeyInterceptionStatusDetail(*status, store.language())));
        });
    // Switching the interceptor may block for a second: it runs off the main thread.
    const bool queued = dependencies_.backgroundExecutor->execute([executor, generation, features, reconciled] {
        reconciled.resolve(executor->reconcile(generation, features));
    });
    // A refused job would never resolve the result, so it is resolved here as empty and the
    // completion ends without a change.
    if (!queued) reconciled.resolve(std::nullopt);
}

// Empties both routers first, discarding the commands they hand over, and then the work already
// passed on to the store. It leaves the reconciliation token and the subscriptions alone, so a
// reconcile can call it halfway through without cancelling itself.
void DisplayStore::cancelPendingMediaKeyAdjustments() {
    if (const auto& router = internals_.mediaKeyAdmissionRouter) router->takePendingCommands();
    if (const auto& router = internals_.volumeMediaKeyAdmissionRouter) router->takePendingCommands();
    for (auto& [displayID, task] : internals_.mediaKeyDrainTasks) task.cancel();
    internals_.mediaKeyDrainTasks.clear();
    for (auto& [displayID, task] : internals_.mediaKeyFeedbackTasks) task.cancel();
    internals_.mediaKeyFeedbackTasks.clear();
    internals_.pendingMediaKeyNativeAdjustments.clear();
    internals_.pendingMediaKeyDDCAdjustments.clear();
    internals_.deferredMediaKeyDDCAdjustments.clear();
}

// Setting the present value again does nothing, so it neither saves nor disturbs pending keys. A
// real change is stored first, because the reconcile reads the switches from the state. Switching
// brightness off while volume is on passes on false and true, goes through starting again and
// drops pending volume presses as well.
void DisplayStore::setMediaKeyBrightnessEnabled(bool enabled) {
    if (state_.mediaKeyBrightnessEnabled.value() == enabled) return;
    state_.mediaKeyBrightnessEnabled = enabled;
    savePreferences();
    reconcileMediaKeyInterception(true);
}

void DisplayStore::setMediaKeyVolumeEnabled(bool enabled) {
    if (state_.mediaKeyVolumeEnabled.value() == enabled) return;
    state_.mediaKeyVolumeEnabled = enabled;
    savePreferences();
    reconcileMediaKeyInterception(true);
}

// The pointer leads into the published list and is good only until that list changes; null means
// the display is not in it.
const DisplaySnapshot* DisplayStore::mediaKeyDisplay(DisplayID displayID) const {
    for (const auto& display : state_.displays.value())
        if (display.id == displayID) return &display;
    return nullptr;
}

std::optional<DDCCapabilityCacheKey> DisplayStore::currentMediaKeyDisplayKey(DisplayID displayID) const {
    const auto* display = mediaKeyDisplay(displayID);
    if (!display) return std::nullopt;
    return mediaKeyDisplayKey(*display);
}

// A probe of this run was accepted for the monitor connected now: the probe's key is the
// display's, and with a connection-aware controller the probe's connection is the current one.
bool DisplayStore::hasMediaKeyProbeEvidence(const DisplaySnapshot& display) const {
    return monitorControls_->hasCurrentSessionDDCProbeEvidence(display);
}

std::optional<DDCCapabilityEntry> DisplayStore::mediaKeyCapabilityEntry(const DisplaySnapshot& display) const {
    return monitorControls_->ddcCapabilityEntry(display.id);
}

// Collects the displays whose drain task or pending adjustment no longer fits the monitor behind
// the id. An id can pass to another monitor: an adjustment stored under id 2 with one monitor's
// key is stale once id 2 yields a different key. Deferred adjustments are not looked at here; the
// pruning compares those itself.
std::set<DisplayID> DisplayStore::displayIDsWithStaleMediaKeyAdjustments() const {
    std::set<DisplayID> candidates;
    for (const auto& [displayID, task] : internals_.mediaKeyDrainTasks) candidates.insert(displayID);
    for (const auto& [displayID, adjustment] : internals_.pendingMediaKeyNativeAdjustments)
        candidates.insert(displayID);
    for (const auto& [displayID, adjustment] : internals_.pendingMediaKeyDDCAdjustments) candidates.insert(displayID);
    std::set<DisplayID> stale;
    for (const auto displayID : candidates) {
        const auto currentKey = currentMediaKeyDisplayKey(displayID);
        if (!currentKey) {
            stale.insert(displayID);
            continue;
        }
        // Stays null when the display has only a drain task, which is then kept as long as the
        // display is present. When both kinds are pending, the native adjustment's key is the one
        // compared.
        const DDCCapabilityCacheKey* pendingKey = nullptr;
        if (auto native = internals_.pendingMediaKeyNativeAdjustments.find(displayID);
            native != internals_.pendingMediaKeyNativeAdjustments.end())
            pendingKey = &native->second.displayKey;
        else if (auto ddc = internals_.pendingMediaKeyDDCAdjustments.find(displayID);
                 ddc != internals_.pendingMediaKeyDDCAdjustments.end())
            pendingKey = &ddc->second.displayKey;
        if (pendingKey && *pendingKey != *currentKey) stale.insert(displayID);
    }
    return stale;
}

void DisplayStore::pruneMediaKeyAdjustmentsForCurrentDisplayKeys() {
    // The stale ids are gathered into a set of their own first, because discarding erases from the
    // very maps that were searched.
    for (const auto displayID : displayIDsWithStaleMediaKeyAdjustments()) discardMediaKeyAdjustments(displayID);
    std::erase_if(internals_.deferredMediaKeyDDCAdjustments, [this](const auto& entry) {
        // For a display that is gone the current key is empty, which compares unequal to any
        // stored key, so its entry is erased too.
        return currentMediaKeyDisplayKey(entry.first) != entry.second.displayKey;
    });
}

// Drops one display's adjustments and tasks and leaves the other displays' work running. Commands
// still queued in the routers are not touched. Having nothing stored for the id is fine.
void DisplayStore::discardMediaKeyAdjustments(DisplayID displayID) {
    internals_.deferredMediaKeyDDCAdjustments.erase(displayID);
    internals_.pendingMediaKeyNativeAdjustments.erase(displayID);
    internals_.pendingMediaKeyDDCAdjustments.erase(displayID);
    if (auto drain = internals_.mediaKeyDrainTasks.find(displayID); drain != internals_.mediaKeyDrainTasks.end()) {
        // Cancelled before the erase, which takes away the store's handle on the task.
        drain->second.cancel();
        internals_.mediaKeyDrainTasks.erase(drain);
    }
    if (auto feedback = internals_.mediaKeyFeedbackTasks.find(displayID);
        feedback != internals_.mediaKeyFeedbackTasks.end()) {
        feedback->second.cancel();
        internals_.mediaKeyFeedbackTasks.erase(feedback);
    }
}

} // namespace ulvo
