// Sound keys: volume and mute of the monitor under the cursor over DDC, for monitors that proved
// in this run that they answer for the control.

#include "Services/DisplayStore/MediaKeys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityControlState.h"
#include "Models/MediaKeys/MediaKeyDisplayKey.h"
#include "Models/MediaKeys/MediaKeyFeedbackText.h"
#include "Services/MediaKeys/VolumeMediaKeyAdmissionRouter.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {
// One press moves the volume by this fraction of the monitor's range.
constexpr double volumeMediaKeyStep = 0.02;
// The audio-mute values a monitor takes: 1 mutes, 2 unmutes.
constexpr std::uint16_t volumeKeyMuteOnValue = 1;
constexpr std::uint16_t volumeKeyMuteOffValue = 2;

// A control with no record in the entry counts as unsupported, just like one recorded in a state
// other than supported.
bool volumeKeyCapabilitySupported(const DDCCapabilityEntry& entry, DDCVCPCode code) {
    const auto record = entry.controls.find(ddcCapabilityControlKey(static_cast<std::uint8_t>(code)));
    return record != entry.controls.end() && record->second.state == DDCCapabilityControlState::supported;
}
} // namespace

// Two sources must agree before a key is listed: the capability entry calls the control supported,
// and this run's DDC snapshot holds a value for it. The set is also empty while a probe, lease or
// dump occupies the monitor, so callers must read empty as "not now", not as "never".
std::set<VolumeMediaKeyAction> MediaKeys::eligibleVolumeActions(const DisplaySnapshot& display) const {
    const auto& state = this->state();
    const auto displayID = display.id;
    if (display.isBuiltin || state.ddcProbeBusyDisplayIDs.value().contains(displayID) ||
        state.ddcProbeSettlingDisplayIDs.value().contains(displayID) ||
        state.ddcProbePhysicalLeaseRequestIDs.value().contains(displayID) ||
        state.ddcWritePhysicalLeaseRequestIDs.value().contains(displayID) ||
        state.ddcVCPDumpBusyDisplayIDs.value().contains(displayID) ||
        state.ddcVCPDumpSettlingDisplayIDs.value().contains(displayID) || !hasProbeEvidence(display))
        return {};
    const auto entry = capabilityEntry(display);
    // The entry is found by display number alone, so the fingerprints are compared to keep support
    // recorded over another connection from counting for this one.
    if (!entry || !DDCCapabilityCacheKey::isSameMonitorConnection(
                      entry->key.connectionFingerprint, DDCCapabilityCacheKey::connectionFingerprintFor(display)))
        return {};

    const auto& snapshots = state.ddcSnapshots.value();
    const auto snapshot = snapshots.find(displayID);
    // Null covers both a display without a snapshot and a snapshot without the code. The pointer
    // leads into the published map, so it must not be kept beyond this call.
    const auto snapshotValue = [&](DDCVCPCode code) -> const DDCControlValue* {
        if (snapshot == snapshots.end()) return nullptr;
        const auto value = snapshot->second.values.find(code);
        return value == snapshot->second.values.end() ? nullptr : &value->second;
    };
    std::set<VolumeMediaKeyAction> actions;
    if (volumeKeyCapabilitySupported(*entry, DDCVCPCode::audioVolume)) {
        // A maximum of 0 leaves no range to step through, so up and down stay out. Mute below
        // needs just a value, because it writes fixed numbers and scales nothing.
        if (const auto* volume = snapshotValue(DDCVCPCode::audioVolume); volume && volume->maximum != 0) {
            actions.insert(VolumeMediaKeyAction::up);
            actions.insert(VolumeMediaKeyAction::down);
        }
    }
    if (volumeKeyCapabilitySupported(*entry, DDCVCPCode::audioMute) && snapshotValue(DDCVCPCode::audioMute))
        actions.insert(VolumeMediaKeyAction::mute);
    return actions;
}

// Lost controls are added back so that a press can still arrive and start the check. With mute
// readable and the volume value lost, the eligible set is {mute} and this one is {up, down, mute}.
std::set<VolumeMediaKeyAction> MediaKeys::admittedVolumeActions(const DisplaySnapshot& display) const {
    auto actions = eligibleVolumeActions(display);
    if (valueWorthCheckingAgain(DDCVCPCode::audioVolume, display)) {
        actions.insert(VolumeMediaKeyAction::up);
        actions.insert(VolumeMediaKeyAction::down);
    }
    if (valueWorthCheckingAgain(DDCVCPCode::audioMute, display)) actions.insert(VolumeMediaKeyAction::mute);
    return actions;
}

void MediaKeys::handleVolumeCommand(const VolumeMediaKeyCommand& command, bool checksLostValues) {
    // Volume keys that cannot be carried out end silently: the monitor's own result is reported
    // by the write, and a stale command has nothing worth saying.
    const auto* display = listedDisplay(command.displayID);
    if (!display || !workStillApplies(command.displayID, command.displayKey, true)) return;
    const auto actions = eligibleVolumeActions(*display);
    // Zero steps also yield down, which is harmless because each use of the direction is guarded
    // by a test for zero steps.
    const auto direction = command.deltaSteps < 1 ? VolumeMediaKeyAction::down : VolumeMediaKeyAction::up;
    if (checksLostValues) {
        // A control the monitor answered and then lost (a write and the read after it failed) is
        // checked again first, and the presses go out on what the check reads.
        std::vector<DDCVCPCode> lost;
        if (command.muteToggleCount % 2 != 0 && !actions.contains(VolumeMediaKeyAction::mute))
            lost.push_back(DDCVCPCode::audioMute);
        if (command.deltaSteps != 0 && !actions.contains(direction)) lost.push_back(DDCVCPCode::audioVolume);
        for (const auto code : lost) {
            // The first check that takes the press parks the whole command, including parts that
            // could run now, so nothing is applied twice when it is repeated. The command is
            // captured by copy because the batch it came from is gone by then. Passing false keeps
            // a check that brought no value back from parking it again.
            if (checkLostValueAgain(code, *display, [this, command] { handleVolumeCommand(command, false); })) return;
        }
    }
    const auto label = store_.displayLabel(command.displayID);
    const auto displayKey = mediaKeyDisplayKey(*display);
    const auto volumeFeedback = [&](BrightnessHotKeyFeedback::Kind kind, std::optional<std::string> percent,
                                    std::string_view (*detail)(Language)) {
        BrightnessHotKeyFeedback feedback;
        feedback.kind = kind;
        feedback.title = BilingualText::from(media_key_text::volumeTitle);
        feedback.displayName = BilingualText::same(label);
        feedback.percentText = std::move(percent);
        feedback.detail = BilingualText::from(detail);
        feedback.targetReason = command.targetReason;
        feedback.outcome = BrightnessHotKeyFeedback::Outcome::applied;
        feedback.displayID = command.displayID;
        return feedback;
    };

    // An even number of mute presses toggles nothing.
    if (command.muteToggleCount % 2 != 0 && actions.contains(VolumeMediaKeyAction::mute)) {
        // The value is read again here instead of from the snapshot, because it reflects a write
        // still in flight: a second press soon after a mute then unmutes instead of muting again.
        if (const auto mute = eligibleDDCValue(DDCVCPCode::audioMute, *display)) {
            // A current value other than 1 counts as sounding, so the press mutes it.
            const bool muting = mute->current != volumeKeyMuteOnValue;
            if (facets_.monitors.setDDCControl(DDCVCPCode::audioMute,
                                               muting ? volumeKeyMuteOnValue : volumeKeyMuteOffValue, command.displayID,
                                               DDCWriteRequestKind::discreteAction)) {
                replaceFeedbackTask(
                    command.displayID,
                    volumeFeedback(
                        muting ? BrightnessHotKeyFeedback::Kind::muted : BrightnessHotKeyFeedback::Kind::volume,
                        std::nullopt, muting ? media_key_text::monitorMuted : media_key_text::monitorUnmuted),
                    displayKey);
            }
        }
    }

    if (command.deltaSteps == 0) return;
    if (!actions.contains(direction)) return;
    const auto volume = eligibleDDCValue(DDCVCPCode::audioVolume, *display);
    if (!volume) return;
    // The cast comes before the division, since 50 / 100 in integers would be 0. The clamp covers
    // a monitor that reports a current value above its maximum.
    const double base =
        volume->maximum == 0 ? 0.0 : std::clamp(static_cast<double>(volume->current) / volume->maximum, 0.0, 1.0);
    // With 50 of 100 and three steps up, the target is 3 * 0.02 + 0.5 = 0.56. Thirty steps down
    // give -0.1, which is clamped to 0.
    const double target = std::clamp(static_cast<double>(command.deltaSteps) * volumeMediaKeyStep + base, 0.0, 1.0);
    // A press at the end of the range is still written and still shows its feedback, as the target
    // is not compared with the current value.
    if (!facets_.monitors.setDDCControl(DDCVCPCode::audioVolume, volume->scaledValue(target), command.displayID,
                                        DDCWriteRequestKind::discreteAction))
        return;
    // Feedback is kept per display, so for a command that also toggled mute this one takes the
    // place of the mute feedback.
    replaceFeedbackTask(command.displayID,
                        volumeFeedback(BrightnessHotKeyFeedback::Kind::volume, DisplayStoreCore::percentText(target),
                                       media_key_text::volumeAdjusted),
                        displayKey);
}

} // namespace ulvo
