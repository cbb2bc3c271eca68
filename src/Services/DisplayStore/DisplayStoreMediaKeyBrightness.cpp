// Brightness keys: delivered commands become one native or DDC brightness change per display and
// burst, with the probe a monitor needs first, and the feedback the HUD shows.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Models/MediaKeys/MediaKeyDisplayKey.h"
#include "Models/MediaKeys/MediaKeyFeedbackText.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"

namespace ulvo {

namespace {
// A display and code without a status entry count as not pending.
bool isMediaKeyWritePending(const std::map<DDCWriteKey, DDCWriteStatus>& statuses, DisplayID displayID,
                            DDCVCPCode code) {
    const auto status = statuses.find(DDCWriteKey{displayID, code});
    return status != statuses.end() && status->second.phase == DDCWriteStatusPhase::pending;
}
} // namespace

// Key work passes through timers, probes and write callbacks, so its later steps ask this again
// before acting. The display key is compared as well as the number, because a display number alone
// doesn't show that the same monitor is still behind it.
bool DisplayStore::mediaKeyWorkStillApplies(DisplayID displayID, const DDCCapabilityCacheKey& displayKey,
                                            bool volumeKeys) const {
    const bool switchOn = volumeKeys ? state_.mediaKeyVolumeEnabled.value() : state_.mediaKeyBrightnessEnabled.value();
    return switchOn && state_.mediaKeyInterceptionStatus.value() == MediaKeyInterceptionStatus::ready &&
           currentMediaKeyDisplayKey(displayID) == displayKey;
}

// The single exit for HUD feedback: it sets the feedback state and the status line together. The
// new id makes two presses with the same text count as different feedback. The message has to be
// built before the feedback is moved away.
void DisplayStore::publishMediaKeyFeedback(BrightnessHotKeyFeedback feedback) {
    feedback.id = UUID::random();
    auto message = feedback.message();
    state_.brightnessHotKeyFeedback = std::optional<BrightnessHotKeyFeedback>(std::move(feedback));
    assignStatusMessage(std::move(message));
}

// Writes nothing itself: it files the presses under the display as native or DDC work and
// schedules a drain. The choice depends on whether the snapshot has a hardware brightness reading.
// A built-in display without one is refused, since it has no DDC route here.
void DisplayStore::handleBrightnessMediaKeyCommand(const BrightnessMediaKeyCommand& command) {
    const auto* display = mediaKeyDisplay(command.displayID);
    if (!display || !mediaKeyWorkStillApplies(command.displayID, command.displayKey, false)) {
        // The name comes from the command because the display may no longer be in the list.
        publishRejectedMediaKeyAdjustment(command.displayName, command.targetReason, command.displayID,
                                          std::string(media_key_text::displayChanged(language())));
        return;
    }
    const auto name = displayLabel(command.displayID);
    const auto displayKey = mediaKeyDisplayKey(*display);
    if (!display->hardwareBrightness) {
        if (display->isBuiltin) {
            publishRejectedMediaKeyAdjustment(name, command.targetReason, command.displayID, std::nullopt);
            return;
        }
        // A display may change route between presses. The drain looks at native work first, so an
        // old native entry left here would be applied in place of the new DDC one.
        internals_.pendingMediaKeyNativeAdjustments.erase(command.displayID);
        auto& pending = internals_.pendingMediaKeyDDCAdjustments;
        // Presses are merged just when the waiting entry belongs to the same monitor. With a
        // different key the old entry is overwritten, so presses meant for the previous monitor
        // don't carry over to the new one.
        if (auto existing = pending.find(command.displayID);
            existing != pending.end() && existing->second.displayKey == displayKey) {
            existing->second.accumulator.compose(command.accumulator);
        } else {
            pending.insert_or_assign(
                command.displayID,
                PendingMediaKeyDDCAdjustment{displayKey, name, command.targetReason, command.accumulator});
        }
    } else {
        internals_.pendingMediaKeyDDCAdjustments.erase(command.displayID);
        auto& pending = internals_.pendingMediaKeyNativeAdjustments;
        // Merging keeps the baseBrightness stored with the first press of the burst. The
        // accumulator holds the combined change, so taking a newer base here could count a change
        // twice.
        if (auto existing = pending.find(command.displayID);
            existing != pending.end() && existing->second.displayKey == displayKey) {
            existing->second.accumulator.compose(command.accumulator);
        } else {
            pending.insert_or_assign(
                command.displayID, PendingMediaKeyNativeAdjustment{displayKey, name, command.targetReason,
                                                                   *display->hardwareBrightness, command.accumulator});
        }
    }
    scheduleMediaKeyDrain(command.displayID);
}

void DisplayStore::scheduleMediaKeyDrain(DisplayID displayID) {
    // A drain already waiting takes the new presses with it: its adjustment absorbed them.
    if (internals_.mediaKeyDrainTasks.contains(displayID)) return;
    // The delay runs from the first press and later presses don't extend it. If it were 50 ms,
    // presses at 0, 20 and 40 ms would share one drain at 50 ms.
    internals_.mediaKeyDrainTasks.emplace(
        displayID, postAfter(dependencies_.mediaKeyCoalescingDelay,
                             [displayID](DisplayStore& store) { store.drainPendingMediaKeyAdjustment(displayID); }));
}

// Takes the gathered presses of one display and sends them on as one change. Native work goes
// straight to its write; DDC work is submitted if a usable value is known, or else handed to
// deferMediaKeyDDCAdjustment to wait for a probe.
void DisplayStore::drainPendingMediaKeyAdjustment(DisplayID displayID) {
    // The task entry has to go first: while it exists, scheduleMediaKeyDrain ignores further
    // presses for this display.
    internals_.mediaKeyDrainTasks.erase(displayID);
    if (auto native = internals_.pendingMediaKeyNativeAdjustments.find(displayID);
        native != internals_.pendingMediaKeyNativeAdjustments.end()) {
        // Moved out before the erase, which destroys the map's element.
        const auto adjustment = std::move(native->second);
        internals_.pendingMediaKeyNativeAdjustments.erase(native);
        applyPendingMediaKeyNativeBrightness(adjustment, displayID);
        return;
    }
    auto pending = internals_.pendingMediaKeyDDCAdjustments.find(displayID);
    if (pending == internals_.pendingMediaKeyDDCAdjustments.end()) return;
    const auto* display = mediaKeyDisplay(displayID);
    // Work that no longer applies is dropped without feedback; the entry is erased so that a later
    // burst can't merge with it.
    if (!display || !mediaKeyWorkStillApplies(displayID, pending->second.displayKey, false)) {
        internals_.pendingMediaKeyDDCAdjustments.erase(pending);
        return;
    }
    // One brightness write per monitor at a time: the result of the one in flight drains again,
    // and the presses gathered meanwhile go out as one write.
    if (isMediaKeyWritePending(state_.ddcWriteStatuses.value(), displayID, DDCVCPCode::brightness)) return;

    const auto adjustment = std::move(pending->second);
    internals_.pendingMediaKeyDDCAdjustments.erase(pending);
    const auto value = eligibleMediaKeyDDCValue(DDCVCPCode::brightness, *display);
    const bool handled = value ? submitMediaKeyDDCAdjustment(adjustment.accumulator, *value, *display,
                                                             adjustment.displayName, adjustment.targetReason)
                               : deferMediaKeyDDCAdjustment(adjustment.accumulator, *display, adjustment.displayName,
                                                            adjustment.targetReason);
    // Both routes return false without publishing a refusal, so it is reported here once, with the
    // generic text.
    if (!handled)
        publishRejectedMediaKeyAdjustment(adjustment.displayName, adjustment.targetReason, displayID, std::nullopt);
}

void DisplayStore::applyPendingMediaKeyNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment,
                                                        DisplayID displayID) {
    if (!mediaKeyDisplay(displayID) || !mediaKeyWorkStillApplies(displayID, adjustment.displayKey, false)) return;
    // The target is computed from the reading stored with the burst's first press, not from the
    // present snapshot.
    const double target = adjustment.accumulator.applied(adjustment.baseBrightness);
    // The interface and the next presses see the new value at once.
    displayBrightness_->replaceDisplayHardwareBrightness(displayID, target);
    // The published reading holds the unclamped target while the write gets the value limited to
    // the accumulator's range. The callback is therefore given target, the value the rollback has
    // to look for.
    const double written = std::clamp(target, BrightnessDirectionAccumulator::minimumBrightness,
                                      BrightnessDirectionAccumulator::maximumBrightness);
    // The write may finish after the store is gone; a weak pointer lets the callback notice that
    // without keeping the store alive.
    const std::weak_ptr<DisplayStore> weakStore = weak_from_this();
    displayBrightness_->requestHardwareBrightness(
        written, displayID, BrightnessWriteOrigin::mediaKey,
        [weakStore, adjustment, displayID, target](const HardwareBrightnessOutcome& outcome) {
            const auto store = weakStore.lock();
            if (!store) return;
            store->completeMediaKeyNativeBrightness(adjustment, displayID, target, outcome);
        });
}

// Settles the optimistic reading set before the write: success replaces it with the value reported
// as written, failure may restore the base. Both cases publish feedback, as applied or as skipped.
void DisplayStore::completeMediaKeyNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment,
                                                    DisplayID displayID, double target,
                                                    const HardwareBrightnessOutcome& outcome) {
    const auto lang = language();
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = std::string(media_key_text::brightnessTitle);
    feedback.displayName = adjustment.displayName;
    feedback.targetReason = adjustment.targetReason;
    feedback.displayID = displayID;
    if (outcome.writtenValue) {
        const double value = *outcome.writtenValue;
        displayBrightness_->replaceDisplayHardwareBrightness(displayID, value);
        // The result text compares the written value with the brightness before the burst, so
        // several merged presses are described as one change.
        const auto result = media_key_text::brightnessResult(value, adjustment.baseBrightness, lang);
        feedback.percentText = percentText(value);
        feedback.detail = media_key_text::nativeBrightnessDetail(result, adjustment.accumulator.count, lang);
        feedback.outcome = BrightnessHotKeyFeedback::Outcome::applied;
    } else {
        // Roll the optimistic reading back, unless something newer replaced it meanwhile.
        if (const auto* display = mediaKeyDisplay(displayID);
            display && display->hardwareBrightness == std::optional<double>(target))
            displayBrightness_->replaceDisplayHardwareBrightness(displayID, adjustment.baseBrightness);
        feedback.detail = outcome.error ? localizedString(lang, outcome.error->description())
                                        : std::string(media_key_text::genericRefusal(lang));
        feedback.outcome = BrightnessHotKeyFeedback::Outcome::skipped;
    }
    publishMediaKeyFeedback(std::move(feedback));
}

// Returns the value key presses may build on, or nothing if one condition fails: no probe, write
// lease or VCP dump in progress, probe evidence, a capability record for this connection that
// marks the control supported, and a reading with a nonzero maximum. The drain answers nothing
// with deferMediaKeyDDCAdjustment.
std::optional<DDCControlValue> DisplayStore::eligibleMediaKeyDDCValue(DDCVCPCode code,
                                                                      const DisplaySnapshot& display) const {
    const auto displayID = display.id;
    if (state_.ddcProbeBusyDisplayIDs.value().contains(displayID) ||
        state_.ddcProbeSettlingDisplayIDs.value().contains(displayID) ||
        state_.ddcProbePhysicalLeaseRequestIDs.value().contains(displayID) ||
        state_.ddcWritePhysicalLeaseRequestIDs.value().contains(displayID) ||
        state_.ddcVCPDumpBusyDisplayIDs.value().contains(displayID) ||
        state_.ddcVCPDumpSettlingDisplayIDs.value().contains(displayID))
        return std::nullopt;
    if (!hasMediaKeyProbeEvidence(display)) return std::nullopt;
    const auto entry = mediaKeyCapabilityEntry(display);
    // The capability entry is accepted just for the present connection, so support recorded on a
    // different one isn't relied on.
    if (!entry || !DDCCapabilityCacheKey::isSameMonitorConnection(
                      entry->key.connectionFingerprint, DDCCapabilityCacheKey::connectionFingerprintFor(display)))
        return std::nullopt;
    const auto record = entry->controls.find(ddcCapabilityControlKey(static_cast<std::uint8_t>(code)));
    if (record == entry->controls.end() || record->second.state != DDCCapabilityControlState::supported)
        return std::nullopt;
    const auto& snapshots = state_.ddcSnapshots.value();
    const auto snapshot = snapshots.find(displayID);
    if (snapshot == snapshots.end()) return std::nullopt;
    const auto value = snapshot->second.values.find(code);
    // The maximum is the divisor when the raw value becomes a fraction, so zero makes the reading
    // unusable.
    if (value == snapshot->second.values.end() || value->second.maximum == 0) return std::nullopt;
    // Keys build on the value being written, not on the one the write will replace.
    const auto& statuses = state_.ddcWriteStatuses.value();
    // With a reading of 40 of 100 and a pending write of 55, this returns 55 of 100, so the next
    // step starts from 0.55. The normal drain has already returned while a brightness write is
    // pending; the drain after a probe has no such check of its own.
    if (const auto status = statuses.find(DDCWriteKey{displayID, code});
        status != statuses.end() && status->second.phase == DDCWriteStatusPhase::pending)
        return DDCControlValue{code, status->second.requestedRawValue, value->second.maximum};
    return value->second;
}

// Parks the presses until a probe finishes, joining a running one or starting one. True means they
// were taken over, not that anything was written; false makes the caller publish the refusal.
bool DisplayStore::deferMediaKeyDDCAdjustment(const BrightnessDirectionAccumulator& accumulator,
                                              const DisplaySnapshot& display, const std::string& displayName,
                                              CursorDisplayTargetReason targetReason) {
    if (display.isBuiltin) return false;
    const auto displayKey = mediaKeyDisplayKey(display);
    auto& deferred = internals_.deferredMediaKeyDDCAdjustments;
    // A probe of this monitor is already running, for whatever purpose: wait for it.
    if (const auto running = internals_.ddcProbeRequestIDs.find(display.id);
        running != internals_.ddcProbeRequestIDs.end()) {
        const auto& requestID = running->second;
        const auto probedKey = internals_.ddcProbeDisplayKeysByRequestID.find(requestID);
        if (probedKey != internals_.ddcProbeDisplayKeysByRequestID.end() && probedKey->second == displayKey) {
            // Presses merge just with an entry waiting for this very request and monitor. An entry
            // tied to an earlier request is overwritten, since the result of this probe wouldn't
            // release it.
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
    }
    // Probed in this run and still no usable brightness: another probe would not help.
    if (hasMediaKeyProbeEvidence(display)) return false;
    const auto requestID = monitorControls_->startDDCProbe(display, DDCProbePurpose::mediaKeyBrightness);
    if (!requestID) return false;
    // The request id stored here is what drainDeferredMediaKeyDDCAdjustment compares, so the
    // presses are released by this probe and not by another.
    deferred.insert_or_assign(
        display.id, DeferredMediaKeyDDCAdjustment{*requestID, displayKey, displayName, targetReason, accumulator});
    assignStatusMessage(std::string(media_key_text::probeStarted(language())));
    return true;
}

// Turns the presses into a raw DDC value and requests the write. False means there were no presses
// or setDDCControl refused; no feedback is scheduled then, and the caller reports it.
bool DisplayStore::submitMediaKeyDDCAdjustment(const BrightnessDirectionAccumulator& accumulator,
                                               const DDCControlValue& value, const DisplaySnapshot& display,
                                               const std::string& displayName, CursorDisplayTargetReason targetReason) {
    if (accumulator.count == 0) return false;
    // A raw 30 of 60 gives 0.5. The clamp covers a monitor that reports more than its maximum: 120
    // of 100 becomes 1.0, not 1.2.
    const double base =
        value.maximum == 0 ? 0.0 : std::clamp(static_cast<double>(value.current) / value.maximum, 0.0, 1.0);
    const double target = accumulator.applied(base);
    if (!monitorControls_->setDDCControl(DDCVCPCode::brightness, value.scaledValue(target), display.id,
                                         DDCWriteRequestKind::brightnessHotKey))
        return false;
    const auto lang = language();
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = std::string(media_key_text::brightnessTitle);
    feedback.displayName = displayName;
    // The percentage is the requested target; it is shown once the request is accepted and isn't
    // read back from the monitor.
    feedback.percentText = percentText(target);
    feedback.detail = media_key_text::ddcBrightnessDetail(media_key_text::brightnessResult(target, base, lang),
                                                          accumulator.count, lang);
    feedback.targetReason = targetReason;
    feedback.outcome = BrightnessHotKeyFeedback::Outcome::applied;
    feedback.displayID = display.id;
    replaceMediaKeyFeedbackTask(display.id, std::move(feedback), mediaKeyDisplayKey(display));
    return true;
}

// Second half of the deferral, for a finished probe. The request id must match, so a late result
// of an older probe leaves presses parked for a newer one alone. The entry is removed before the
// checks, so each parked burst is tried once.
void DisplayStore::drainDeferredMediaKeyDDCAdjustment(DisplayID displayID, const UUID& probeRequestID) {
    auto parked = internals_.deferredMediaKeyDDCAdjustments.find(displayID);
    if (parked == internals_.deferredMediaKeyDDCAdjustments.end() || parked->second.requestID != probeRequestID) return;
    const auto adjustment = std::move(parked->second);
    internals_.deferredMediaKeyDDCAdjustments.erase(parked);
    const auto* display = mediaKeyDisplay(displayID);
    // If the display, the key switch or the interception state changed during the probe, the
    // presses are dropped without feedback.
    if (!display || !mediaKeyWorkStillApplies(displayID, adjustment.displayKey, false)) return;

    const auto lang = language();
    std::optional<std::string> refusal;
    // The probe may have supplied what was missing, so eligibility is checked afresh. A refused
    // write and a still unusable value get different texts, the second one including the
    // snapshot's last error if there is one.
    if (const auto value = eligibleMediaKeyDDCValue(DDCVCPCode::brightness, *display)) {
        if (!submitMediaKeyDDCAdjustment(adjustment.accumulator, *value, *display, adjustment.displayName,
                                         adjustment.targetReason))
            refusal = std::string(media_key_text::writeRefusedAfterProbe(lang));
    } else {
        std::optional<std::string> lastError;
        const auto& snapshots = state_.ddcSnapshots.value();
        if (const auto snapshot = snapshots.find(displayID); snapshot != snapshots.end())
            lastError = snapshot->second.lastError;
        refusal = media_key_text::probeGaveNoBrightness(lang, lastError);
    }
    if (refusal) publishRejectedMediaKeyAdjustment(adjustment.displayName, adjustment.targetReason, displayID, refusal);
}

// Drops brightness key work in all its stages and publishes one message for it, however many
// displays had some. Waiting feedback is cancelled even if no presses are left, so no success
// message from before the recovery appears afterwards.
void DisplayStore::cancelDeferredMediaKeyDDCAdjustmentsForEmergencyRecovery() {
    for (auto& [displayID, task] : internals_.mediaKeyFeedbackTasks) task.cancel();
    internals_.mediaKeyFeedbackTasks.clear();

    // Later sources overwrite earlier ones: parked, pending DDC, pending native, then queued keys.
    std::map<DisplayID, std::pair<std::string, CursorDisplayTargetReason>> affected;
    for (const auto& [displayID, adjustment] : internals_.deferredMediaKeyDDCAdjustments)
        affected.insert_or_assign(displayID, std::pair{adjustment.displayName, adjustment.targetReason});
    for (const auto& [displayID, adjustment] : internals_.pendingMediaKeyDDCAdjustments)
        affected.insert_or_assign(displayID, std::pair{adjustment.displayName, adjustment.targetReason});
    for (const auto& [displayID, adjustment] : internals_.pendingMediaKeyNativeAdjustments)
        affected.insert_or_assign(displayID, std::pair{adjustment.displayName, adjustment.targetReason});
    if (const auto& router = internals_.mediaKeyAdmissionRouter)
        for (const auto& command : router->takePendingCommands())
            affected.insert_or_assign(command.displayID, std::pair{command.displayName, command.targetReason});
    // Names and reasons are copied into affected first, because the maps they come from are
    // cleared below.
    if (affected.empty()) return;

    for (auto& [displayID, task] : internals_.mediaKeyDrainTasks) task.cancel();
    internals_.mediaKeyDrainTasks.clear();
    internals_.deferredMediaKeyDDCAdjustments.clear();
    internals_.pendingMediaKeyDDCAdjustments.clear();
    internals_.pendingMediaKeyNativeAdjustments.clear();

    const auto lang = language();
    const bool several = affected.size() > 1;
    // The map is ordered by display number, so this is the lowest one. With displays 2 and 5
    // affected, the feedback carries the text for several displays and no display number, but the
    // target reason of display 2.
    const auto& [firstDisplayID, first] = *affected.begin();
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = std::string(media_key_text::brightnessTitle);
    feedback.displayName = several ? std::string(media_key_text::multipleDisplays(lang)) : first.first;
    feedback.detail = std::string(media_key_text::emergencyRecoveryTookPriority(lang));
    feedback.targetReason = first.second;
    feedback.outcome = BrightnessHotKeyFeedback::Outcome::skipped;
    feedback.displayID = several ? std::nullopt : std::optional<DisplayID>(firstDisplayID);
    publishMediaKeyFeedback(std::move(feedback));
}

// Publishes a skipped brightness result at once, without a percentage. Callers with no specific
// reason pass no detail and get the generic text.
void DisplayStore::publishRejectedMediaKeyAdjustment(const std::string& displayName,
                                                     CursorDisplayTargetReason targetReason, DisplayID displayID,
                                                     std::optional<std::string> detail) {
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = std::string(media_key_text::brightnessTitle);
    feedback.displayName = displayName;
    feedback.detail = detail ? std::move(*detail) : std::string(media_key_text::genericRefusal(language()));
    feedback.targetReason = targetReason;
    feedback.outcome = BrightnessHotKeyFeedback::Outcome::skipped;
    feedback.displayID = displayID;
    publishMediaKeyFeedback(std::move(feedback));
}

// Keeps one waiting feedback per display, so in a quick series of writes a newer result replaces
// one not yet shown.
void DisplayStore::replaceMediaKeyFeedbackTask(DisplayID displayID, BrightnessHotKeyFeedback feedback,
                                               DDCCapabilityCacheKey displayKey) {
    auto& tasks = internals_.mediaKeyFeedbackTasks;
    if (auto previous = tasks.find(displayID); previous != tasks.end()) {
        previous->second.cancel();
        // Cancelling alone isn't enough: emplace leaves an existing key untouched, so without the
        // erase the new task wouldn't be stored.
        tasks.erase(previous);
    }
    tasks.emplace(displayID, scheduleBrightnessHotKeyFeedback(std::move(feedback), std::move(displayKey)));
}

ScheduledTask DisplayStore::scheduleBrightnessHotKeyFeedback(BrightnessHotKeyFeedback feedback,
                                                             DDCCapabilityCacheKey displayKey) {
    // A zero delay yields once: media-key work queued before it runs first.
    return postAfter(0, [feedback = std::move(feedback), displayKey = std::move(displayKey)](DisplayStore& store) {
        // Every kind other than brightness is checked against the volume key switch.
        const bool volumeKinds = feedback.kind != BrightnessHotKeyFeedback::Kind::brightness;
        // Checked again when the task runs, because the keys may have been switched off or the
        // monitor exchanged since scheduling. Feedback without a display number can't be checked
        // and is dropped.
        if (!feedback.displayID || !store.mediaKeyWorkStillApplies(*feedback.displayID, displayKey, volumeKinds))
            return;
        store.internals_.mediaKeyFeedbackTasks.erase(*feedback.displayID);
        store.publishMediaKeyFeedback(feedback);
    });
}

} // namespace ulvo
