// Brightness keys: delivered commands become one native or DDC brightness change per display and
// burst, with the probe a monitor needs first, and the feedback the HUD shows.

#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/DisplayStore/MediaKeys.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Models/MediaKeys/MediaKeyDisplayKey.h"
#include "Models/MediaKeys/MediaKeyFeedbackText.h"
#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {
// A display without an entry counts as not pending, and so does an entry in another phase, so only
// a write still in flight holds back the next one.
bool isMediaKeyWritePending(const std::map<DDCWriteKey, DDCWriteStatus>& statuses, DisplayID displayID,
                            DDCVCPCode code) {
    const auto status = statuses.find(DDCWriteKey{displayID, code});
    return status != statuses.end() && status->second.phase == DDCWriteStatusPhase::pending;
}
} // namespace

// Presses cross delays, probes and queued tasks before they take effect, so the stages that act on
// them ask this again instead of relying on the check made when the key arrived. Three things must
// hold: the switch of the key family is on, interception is ready, and the display under this id
// still has the key taken with the presses. The last one catches an id that now stands for another
// monitor or connection.
bool MediaKeys::workStillApplies(DisplayID displayID, const DDCCapabilityCacheKey& displayKey, bool volumeKeys) const {
    const auto& state = this->state();
    const bool switchOn = volumeKeys ? state.mediaKeyVolumeEnabled.value() : state.mediaKeyBrightnessEnabled.value();
    return switchOn && state.mediaKeyInterceptionStatus.value() == MediaKeyInterceptionStatus::ready &&
           currentDisplayKey(displayID) == displayKey;
}

void MediaKeys::publishFeedback(BrightnessHotKeyFeedback feedback) {
    // A fresh id makes two presses with otherwise equal feedback distinguishable in the published
    // state.
    feedback.id = UUID::random();
    feedback.language = store_.language();
    // The message is taken while the feedback is still whole, because the next statement moves it
    // into the state.
    auto message = feedback.message();
    state().brightnessHotKeyFeedback = std::optional<BrightnessHotKeyFeedback>(std::move(feedback));
    store_.assignStatusMessage(std::move(message));
}

// Nothing is written here. The command is merged into the one pending adjustment of its display,
// and the drain scheduled at the end turns the gathered presses into a single write. A display
// with a native brightness reading takes the native route and a monitor without one goes over DDC.
void MediaKeys::handleBrightnessCommand(const BrightnessMediaKeyCommand& command) {
    const auto* display = listedDisplay(command.displayID);
    if (!display || !workStillApplies(command.displayID, command.displayKey, false)) {
        // The display may no longer be listed, so this refusal uses the name the command brought
        // along. Later refusals use the store's current label.
        publishRejectedAdjustment(command.displayName, command.targetReason, command.displayID,
                                  BilingualText::from(media_key_text::displayChanged));
        return;
    }
    const auto name = store_.displayLabel(command.displayID);
    const auto displayKey = mediaKeyDisplayKey(*display);
    if (!display->hardwareBrightness) {
        // A built-in display has no DDC route to fall back on, so without a native reading the
        // press is refused with the generic text.
        if (display->isBuiltin) {
            publishRejectedAdjustment(name, command.targetReason, command.displayID, std::nullopt);
            return;
        }
        // A display waits on one route at a time. The reading may have disappeared since the last
        // press, and the drain looks at the native map first, so a leftover native entry would be
        // applied in place of these DDC presses.
        pendingNativeAdjustments_.erase(command.displayID);
        auto& pending = pendingDDCAdjustments_;
        if (auto existing = pending.find(command.displayID);
            existing != pending.end() && existing->second.displayKey == displayKey) {
            // Presses join the waiting entry only under the same display key, and that entry keeps
            // its first name and target reason. Under a different key the entry is replaced, and
            // the presses meant for the earlier display are dropped with it.
            existing->second.accumulator.compose(command.accumulator);
        } else {
            pending.insert_or_assign(
                command.displayID,
                PendingMediaKeyDDCAdjustment{displayKey, name, command.targetReason, command.accumulator});
        }
    } else {
        // The mirror of the DDC branch: a native reading has appeared, so presses still waiting
        // for a DDC write are discarded.
        pendingDDCAdjustments_.erase(command.displayID);
        auto& pending = pendingNativeAdjustments_;
        if (auto existing = pending.find(command.displayID);
            existing != pending.end() && existing->second.displayKey == displayKey) {
            existing->second.accumulator.compose(command.accumulator);
        } else {
            // The base reading is stored with the first press only; later presses change just the
            // accumulator. With a reading of 0.50 and three presses in the burst, the target is
            // worked out once from 0.50 with a count of 3, whatever the reading becomes in
            // between.
            pending.insert_or_assign(
                command.displayID, PendingMediaKeyNativeAdjustment{displayKey, name, command.targetReason,
                                                                   *display->hardwareBrightness, command.accumulator});
        }
    }
    scheduleDrain(command.displayID);
}

void MediaKeys::scheduleDrain(DisplayID displayID) {
    // A drain already waiting takes the new presses with it: its adjustment absorbed them.
    if (drainTasks_.contains(displayID)) return;
    // The delay runs from the first press and later presses do not extend it, so a held key keeps
    // producing writes. With a delay of 32 ms, presses at 0, 10 and 25 ms share the drain due at
    // 32 ms, and a press at 40 ms starts a new one due at 72 ms.
    drainTasks_.emplace(displayID, store_.postAfter(store_.dependencies().mediaKeyCoalescingDelay,
                                                    [this, displayID] { drainPendingAdjustment(displayID); }));
}

// Applies what has gathered for one display, native presses first. For DDC it either submits a
// write, parks the presses behind a probe, or leaves them in the map while a brightness write is
// pending.
void MediaKeys::drainPendingAdjustment(DisplayID displayID) {
    // This must go first: scheduleDrain does nothing while an entry exists, so a leftover one
    // would keep later presses of this display from ever being drained.
    drainTasks_.erase(displayID);
    if (auto native = pendingNativeAdjustments_.find(displayID); native != pendingNativeAdjustments_.end()) {
        // The adjustment is moved into a local and its entry erased before it is applied, so the
        // call does not depend on a map element, and presses that arrive afterwards start a new
        // batch with a new base.
        const auto adjustment = std::move(native->second);
        pendingNativeAdjustments_.erase(native);
        applyPendingNativeBrightness(adjustment, displayID);
        return;
    }
    auto pending = pendingDDCAdjustments_.find(displayID);
    if (pending == pendingDDCAdjustments_.end()) return;
    const auto* display = listedDisplay(displayID);
    // Presses that no longer apply are dropped without feedback, unlike a command refused on
    // arrival.
    if (!display || !workStillApplies(displayID, pending->second.displayKey, false)) {
        pendingDDCAdjustments_.erase(pending);
        return;
    }
    // One brightness write per monitor at a time: the result of the one in flight drains again,
    // and the presses gathered meanwhile go out as one write.
    if (isMediaKeyWritePending(state().ddcWriteStatuses.value(), displayID, DDCVCPCode::brightness)) return;

    // Only now do the presses leave the map. Taking them out before the pending check above would
    // lose them, since the drain after the write in flight would find nothing.
    const auto adjustment = std::move(pending->second);
    pendingDDCAdjustments_.erase(pending);
    const auto value = eligibleDDCValue(DDCVCPCode::brightness, *display);
    // A usable value means the write can go out now; without one the presses are parked until a
    // probe ends. Either call returns false when it could not take the presses, and only then is a
    // refusal published.
    const bool handled =
        value ? submitDDCAdjustment(adjustment.accumulator, *value, *display, adjustment.displayName,
                                    adjustment.targetReason)
              : deferDDCAdjustment(adjustment.accumulator, *display, adjustment.displayName, adjustment.targetReason);
    if (!handled)
        publishRejectedAdjustment(adjustment.displayName, adjustment.targetReason, displayID,
                                  value ? std::nullopt : unusableBrightnessRefusal(*display));
}

// Shows the target first and then requests the write; completeNativeBrightness later settles what
// stays on show. Presses that no longer apply are dropped silently.
void MediaKeys::applyPendingNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment, DisplayID displayID) {
    if (!listedDisplay(displayID) || !workStillApplies(displayID, adjustment.displayKey, false)) return;
    const double target = adjustment.accumulator.applied(adjustment.baseBrightness);
    // The interface and the next presses see the new value at once.
    facets_.brightness.replaceDisplayHardwareBrightness(displayID, target);
    // Only the value sent is clamped to the accumulator's limits. The unclamped target goes on to
    // the completion, because that is the value now shown and the one a rollback has to recognise.
    const double written = std::clamp(target, BrightnessDirectionAccumulator::minimumBrightness,
                                      BrightnessDirectionAccumulator::maximumBrightness);
    // The completion can arrive after the store is gone. It holds only a weak reference, and locks
    // it before touching any member, so a late result is ignored.
    const std::weak_ptr<const void> weakStore = store_.lifetime();
    facets_.brightness.requestHardwareBrightness(
        written, displayID, BrightnessWriteOrigin::mediaKey,
        [this, weakStore, adjustment, displayID, target](const HardwareBrightnessOutcome& outcome) {
            const auto store = weakStore.lock();
            if (!store) return;
            completeNativeBrightness(adjustment, displayID, target, outcome);
        });
}

void MediaKeys::completeNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment, DisplayID displayID,
                                         double target, const HardwareBrightnessOutcome& outcome) {
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = BilingualText::fromKorean(std::string(media_key_text::brightnessTitle));
    feedback.displayName = BilingualText::same(adjustment.displayName);
    feedback.targetReason = adjustment.targetReason;
    feedback.displayID = displayID;
    if (outcome.writtenValue) {
        const double value = *outcome.writtenValue;
        facets_.brightness.replaceDisplayHardwareBrightness(displayID, value);
        feedback.percentText = DisplayStoreCore::percentText(value);
        // The callable refers to locals of this block, so the text has to be produced during the
        // call and the callable must not be kept.
        feedback.detail = BilingualText::from([&](Language language) {
            return media_key_text::nativeBrightnessDetail(
                media_key_text::brightnessResult(value, adjustment.baseBrightness, language),
                adjustment.accumulator.count, language);
        });
        feedback.outcome = BrightnessHotKeyFeedback::Outcome::applied;
    } else {
        // Roll the optimistic reading back, unless something newer replaced it meanwhile.
        if (const auto* display = listedDisplay(displayID);
            display && display->hardwareBrightness == std::optional<double>(target))
            facets_.brightness.replaceDisplayHardwareBrightness(displayID, adjustment.baseBrightness);
        feedback.detail = outcome.error ? BilingualText::fromKorean(outcome.error->description())
                                        : BilingualText::from(media_key_text::genericRefusal);
        feedback.outcome = BrightnessHotKeyFeedback::Outcome::skipped;
    }
    publishFeedback(std::move(feedback));
}

// Returns the value a key press may build on, or nullopt when the monitor is occupied or its
// brightness or other control is not known well enough to write. It changes nothing; callers
// decide whether an empty result leads to a probe or a refusal.
std::optional<DDCControlValue> MediaKeys::eligibleDDCValue(DDCVCPCode code, const DisplaySnapshot& display) const {
    const auto& state = this->state();
    const auto displayID = display.id;
    // Settling periods and physical leases count as occupied just like a running probe, write or
    // dump.
    if (state.ddcProbeBusyDisplayIDs.value().contains(displayID) ||
        state.ddcProbeSettlingDisplayIDs.value().contains(displayID) ||
        state.ddcProbePhysicalLeaseRequestIDs.value().contains(displayID) ||
        state.ddcWritePhysicalLeaseRequestIDs.value().contains(displayID) ||
        state.ddcVCPDumpBusyDisplayIDs.value().contains(displayID) ||
        state.ddcVCPDumpSettlingDisplayIDs.value().contains(displayID))
        return std::nullopt;
    if (!hasProbeEvidence(display)) return std::nullopt;
    const auto entry = capabilityEntry(display);
    // A capability entry recorded over another connection says nothing about the present one, so
    // the fingerprints must name the same monitor connection.
    if (!entry || !DDCCapabilityCacheKey::isSameMonitorConnection(
                      entry->key.connectionFingerprint, DDCCapabilityCacheKey::connectionFingerprintFor(display)))
        return std::nullopt;
    // The control must be recorded as supported; a missing record is treated like an unsupported
    // one.
    const auto record = entry->controls.find(ddcCapabilityControlKey(static_cast<std::uint8_t>(code)));
    if (record == entry->controls.end() || record->second.state != DDCCapabilityControlState::supported)
        return std::nullopt;
    const auto& snapshots = state.ddcSnapshots.value();
    const auto snapshot = snapshots.find(displayID);
    if (snapshot == snapshots.end()) return std::nullopt;
    const auto value = snapshot->second.values.find(code);
    // Steps are fractions of the maximum, so a value with maximum 0 cannot be scaled and counts as
    // no value.
    if (value == snapshot->second.values.end() || value->second.maximum == 0) return std::nullopt;
    // Keys build on the value being written, not on the one the write will replace.
    const auto& statuses = state.ddcWriteStatuses.value();
    // With 50 of 100 in the snapshot and a pending write of 60, the result is 60 of 100, so the
    // next step starts at 60 and the earlier press is not lost. The maximum still comes from the
    // snapshot.
    if (const auto status = statuses.find(DDCWriteKey{displayID, code});
        status != statuses.end() && status->second.phase == DDCWriteStatusPhase::pending)
        return DDCControlValue{code, status->second.requestedRawValue, value->second.maximum};
    return value->second;
}

// Called when no usable value was found and no probe could take the presses. An empty result makes
// publishRejectedAdjustment fall back to the generic text; otherwise the text includes the last
// error of the monitor's snapshot, if there is one.
std::optional<BilingualText> MediaKeys::unusableBrightnessRefusal(const DisplaySnapshot& display) const {
    // Another operation holds the monitor: the keys wait their turn.
    if (facets_.monitors.isDDCBusy(display.id)) return std::nullopt;
    std::optional<std::string> lastError;
    const auto& snapshots = state().ddcSnapshots.value();
    if (const auto snapshot = snapshots.find(display.id); snapshot != snapshots.end())
        lastError = snapshot->second.lastError;
    return BilingualText::from(
        [&](Language language) { return media_key_text::probeGaveNoBrightness(language, lastError); });
}

// Parks presses until a probe of the monitor ends, joining a running probe or starting one. True
// means they are parked and drainDeferredDDCAdjustment will pick them up by request id; false
// means the caller still has to report them.
bool MediaKeys::deferDDCAdjustment(const BrightnessDirectionAccumulator& accumulator, const DisplaySnapshot& display,
                                   const std::string& displayName, CursorDisplayTargetReason targetReason) {
    if (display.isBuiltin) return false;
    const auto displayKey = mediaKeyDisplayKey(display);
    auto& deferred = deferredDDCAdjustments_;
    // A probe of this monitor is already running, for whatever purpose: wait for it.
    if (const auto running = facets_.monitors.runningProbeRequestFor(display.id, displayKey)) {
        const auto& requestID = *running;
        // Presses are merged only when they wait for the same request and the same display key. An
        // entry for an earlier request is overwritten, because the end of this probe would not
        // match its id.
        if (auto parked = deferred.find(display.id); parked != deferred.end() &&
                                                     parked->second.requestID == requestID &&
                                                     parked->second.displayKey == displayKey) {
            parked->second.accumulator.compose(accumulator);
        } else {
            deferred.insert_or_assign(display.id, DeferredMediaKeyDDCAdjustment{requestID, displayKey, displayName,
                                                                                targetReason, accumulator});
        }
        return true;
    }
    // Probed in this run and still no usable brightness: another probe helps only a monitor whose
    // brightness answered and whose value is lost, once nothing else runs on it (the rule every
    // key that writes a monitor follows).
    const auto requestID = hasProbeEvidence(display)
                               ? startCheckOfLostValue(DDCVCPCode::brightness, display)
                               : facets_.monitors.startDDCProbe(display, DDCProbePurpose::mediaKeyBrightness);
    // No probe was started, so no end would ever release the presses. Nothing is parked and the
    // caller refuses them.
    if (!requestID) return false;
    // The entry has to be in place before the end of this probe is handled, since that step looks
    // the presses up by this request id.
    deferred.insert_or_assign(
        display.id, DeferredMediaKeyDDCAdjustment{*requestID, displayKey, displayName, targetReason, accumulator});
    store_.assignStatusMessage(std::string(media_key_text::probeStarted(store_.language())));
    return true;
}

// Turns the gathered presses into one raw DDC value and requests the write. It returns false, with
// no feedback of its own, when there are no presses or the write is not accepted, and leaves the
// wording to the caller.
bool MediaKeys::submitDDCAdjustment(const BrightnessDirectionAccumulator& accumulator, const DDCControlValue& value,
                                    const DisplaySnapshot& display, const std::string& displayName,
                                    CursorDisplayTargetReason targetReason) {
    if (accumulator.count == 0) return false;
    // The raw value becomes a fraction of the monitor's own range: 40 of 80 gives 0.5. The clamp
    // covers a monitor that reports more than its maximum, so 120 of 100 counts as 1.0, and the
    // zero check avoids a division by zero.
    const double base =
        value.maximum == 0 ? 0.0 : std::clamp(static_cast<double>(value.current) / value.maximum, 0.0, 1.0);
    const double target = accumulator.applied(base);
    if (!facets_.monitors.setDDCControl(DDCVCPCode::brightness, value.scaledValue(target), display.id,
                                        DDCWriteRequestKind::brightnessHotKey))
        return false;
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = BilingualText::fromKorean(std::string(media_key_text::brightnessTitle));
    feedback.displayName = BilingualText::same(displayName);
    // The percentage is the target that was requested, not a value read back from the monitor.
    feedback.percentText = DisplayStoreCore::percentText(target);
    feedback.detail = BilingualText::from([&](Language language) {
        return media_key_text::ddcBrightnessDetail(media_key_text::brightnessResult(target, base, language),
                                                   accumulator.count, language);
    });
    feedback.targetReason = targetReason;
    feedback.outcome = BrightnessHotKeyFeedback::Outcome::applied;
    feedback.displayID = display.id;
    // The feedback goes through the display's task slot instead of being published at once, so a
    // newer one can still replace it.
    replaceFeedbackTask(display.id, std::move(feedback), mediaKeyDisplayKey(display));
    return true;
}

// Both steps act only on work waiting for this request id. The parked brightness presses go first,
// so their write has been requested by the time the other waiting presses are carried out again.
void MediaKeys::drainDeferredDDCAdjustment(DisplayID displayID, const UUID& probeRequestID) {
    drainParkedBrightnessPresses(displayID, probeRequestID);
    pressAgainAfterValueCheck(displayID, probeRequestID);
}

void MediaKeys::drainParkedBrightnessPresses(DisplayID displayID, const UUID& probeRequestID) {
    auto parked = deferredDDCAdjustments_.find(displayID);
    // The end of a different probe leaves the presses parked for the one they wait for.
    if (parked == deferredDDCAdjustments_.end() || parked->second.requestID != probeRequestID) return;
    const auto adjustment = std::move(parked->second);
    // The entry is removed before the outcome is known, so each batch gets one attempt after its
    // probe.
    deferredDDCAdjustments_.erase(parked);
    const auto* display = listedDisplay(displayID);
    if (!display || !workStillApplies(displayID, adjustment.displayKey, false)) return;

    std::optional<BilingualText> refusal;
    // A value that is still unusable leads to a refusal, not to deferDDCAdjustment again;
    // otherwise a monitor that never answers could be probed over and over for the same presses.
    if (const auto value = eligibleDDCValue(DDCVCPCode::brightness, *display)) {
        if (!submitDDCAdjustment(adjustment.accumulator, *value, *display, adjustment.displayName,
                                 adjustment.targetReason))
            refusal = BilingualText::from(media_key_text::writeRefusedAfterProbe);
    } else {
        std::optional<std::string> lastError;
        const auto& snapshots = state().ddcSnapshots.value();
        if (const auto snapshot = snapshots.find(displayID); snapshot != snapshots.end())
            lastError = snapshot->second.lastError;
        refusal = BilingualText::from(
            [&](Language language) { return media_key_text::probeGaveNoBrightness(language, lastError); });
    }
    // Only a refusal is published here, because submitDDCAdjustment has already arranged the
    // feedback of a successful request.
    if (refusal) publishRejectedAdjustment(adjustment.displayName, adjustment.targetReason, displayID, refusal);
}

// Discards the brightness work that is still waiting and publishes one feedback for all of it. The
// names and reasons are copied into a map first, since the containers they come from are emptied
// before the feedback is built.
void MediaKeys::cancelDeferredDDCAdjustmentsForEmergencyRecovery() {
    // Feedback not yet shown is cancelled too, so a queued brightness result cannot appear after
    // the recovery message.
    for (auto& [displayID, task] : feedbackTasks_) task.cancel();
    feedbackTasks_.clear();
    // A press waiting for a monitor's check would undo what the recovery sets.
    pressesAfterValueChecks_.clear();

    // Later sources overwrite earlier ones: parked, pending DDC, pending native, then queued keys.
    std::map<DisplayID, std::pair<std::string, CursorDisplayTargetReason>> affected;
    for (const auto& [displayID, adjustment] : deferredDDCAdjustments_)
        affected.insert_or_assign(displayID, std::pair{adjustment.displayName, adjustment.targetReason});
    for (const auto& [displayID, adjustment] : pendingDDCAdjustments_)
        affected.insert_or_assign(displayID, std::pair{adjustment.displayName, adjustment.targetReason});
    for (const auto& [displayID, adjustment] : pendingNativeAdjustments_)
        affected.insert_or_assign(displayID, std::pair{adjustment.displayName, adjustment.targetReason});
    // The router may not exist, in which case there are no queued commands to collect.
    if (const auto& router = brightnessRouter_)
        for (const auto& command : router->takePendingCommands())
            affected.insert_or_assign(command.displayID, std::pair{command.displayName, command.targetReason});
    // With no brightness press dropped there is nothing to tell. Both pending maps are empty at
    // this point, so a drain task that is still scheduled finds nothing unless new presses arrive.
    if (affected.empty()) return;

    for (auto& [displayID, task] : drainTasks_) task.cancel();
    drainTasks_.clear();
    deferredDDCAdjustments_.clear();
    pendingDDCAdjustments_.clear();
    pendingNativeAdjustments_.clear();

    const bool several = affected.size() > 1;
    // The map is ordered by display id, so the first entry is the one with the lowest id. Its
    // reason is used even for several displays, while the name becomes the general text and the
    // display id stays empty, because one feedback cannot point at them all.
    const auto& [firstDisplayID, first] = *affected.begin();
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = BilingualText::fromKorean(std::string(media_key_text::brightnessTitle));
    feedback.displayName =
        several ? BilingualText::from(media_key_text::multipleDisplays) : BilingualText::same(first.first);
    feedback.detail = BilingualText::from(media_key_text::emergencyRecoveryTookPriority);
    feedback.targetReason = first.second;
    feedback.outcome = BrightnessHotKeyFeedback::Outcome::skipped;
    feedback.displayID = several ? std::nullopt : std::optional<DisplayID>(firstDisplayID);
    publishFeedback(std::move(feedback));
}

// Reports presses that were not carried out. It publishes at once, unlike the feedback of an
// accepted DDC write, and an empty detail stands for the generic refusal text.
void MediaKeys::publishRejectedAdjustment(const std::string& displayName, CursorDisplayTargetReason targetReason,
                                          DisplayID displayID, std::optional<BilingualText> detail) {
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = BilingualText::fromKorean(std::string(media_key_text::brightnessTitle));
    feedback.displayName = BilingualText::same(displayName);
    feedback.detail = detail ? std::move(*detail) : BilingualText::from(media_key_text::genericRefusal);
    feedback.targetReason = targetReason;
    feedback.outcome = BrightnessHotKeyFeedback::Outcome::skipped;
    feedback.displayID = displayID;
    publishFeedback(std::move(feedback));
}

// Keeps at most one waiting feedback per display, the newest. If two writes are accepted before
// the first feedback has run, only the second is shown.
void MediaKeys::replaceFeedbackTask(DisplayID displayID, BrightnessHotKeyFeedback feedback,
                                    DDCCapabilityCacheKey displayKey) {
    auto& tasks = feedbackTasks_;
    if (auto previous = tasks.find(displayID); previous != tasks.end()) {
        previous->second.cancel();
        // The old entry must be erased, because emplace leaves an existing key untouched and the
        // new task would not be stored.
        tasks.erase(previous);
    }
    tasks.emplace(displayID, scheduleFeedback(std::move(feedback), std::move(displayKey)));
}

ScheduledTask MediaKeys::scheduleFeedback(BrightnessHotKeyFeedback feedback, DDCCapabilityCacheKey displayKey) {
    // A zero delay yields once: media-key work queued before it runs first.
    return store_.postAfter(0, [this, feedback = std::move(feedback), displayKey = std::move(displayKey)] {
        // Any kind other than brightness is checked against the volume switch, so turning off one
        // key family does not silence the feedback of the other.
        const bool volumeKinds = feedback.kind != BrightnessHotKeyFeedback::Kind::brightness;
        // The switch, the interception or the monitor may have changed since the task was queued;
        // an outdated feedback is then dropped without a message.
        if (!feedback.displayID || !workStillApplies(*feedback.displayID, displayKey, volumeKinds)) return;
        feedbackTasks_.erase(*feedback.displayID);
        publishFeedback(feedback);
    });
}

} // namespace ulvo
