// Brightness sync: a confirmed brightness change of one display carried to the others of the
// sync scope, each with its calibration offset; and adaptive brightness, which carries the
// built-in display's brightness to the external displays the same way.

#include "Services/DisplayStore/DisplayBrightness.h"

#include <algorithm>
#include <memory>

#include "Models/Brightness/BrightnessSyncRules.h"
#include "Models/ColorOutput/AdaptiveBrightnessFollowing.h"
#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

std::optional<std::vector<DisplaySnapshot>> DisplayBrightness::brightnessSyncTargetDisplays(DisplayID sourceDisplayID) {
    auto selection =
        BrightnessSyncRules::targets(state().displays.value(), sourceDisplayID, state().brightnessSyncGroupID.value(),
                                     state().customDisplayGroups.value());
    if (selection.failure) {
        store_.reportStatus(BrightnessSyncRules::scopeFailureMessage(*selection.failure));
        return std::nullopt;
    }
    return std::move(selection.targets);
}

double DisplayBrightness::brightnessSyncCalibrationOffset(DisplayID displayID) const {
    return BrightnessSyncRules::calibrationOffset(store_.identityDescriptor(displayID),
                                                  state().brightnessSyncCalibrationOffsetsByDisplayIdentity.value());
}

std::optional<std::uint16_t> DisplayBrightness::eligibleDDCBrightnessMaximum(const DisplaySnapshot& display) const {
    const DisplayID displayID = display.id;
    const auto& monitorControls = facets_.monitors;
    BrightnessSyncRules::MonitorEvidence evidence;
    evidence.ddcActivityBusy = monitorControls.isDDCBusy(displayID);
    evidence.vcpDumpBusy = state().ddcVCPDumpBusyDisplayIDs.value().count(displayID) != 0 ||
                           state().ddcVCPDumpSettlingDisplayIDs.value().count(displayID) != 0;
    if (evidence.ddcActivityBusy || evidence.vcpDumpBusy) return std::nullopt;

    // The evidence that describes this monitor: this run's probe when it was made on the
    // connection present now, else the saved entry of its identity. The badge is judged on the
    // store's clock, so that evidence goes stale on the same time as everything else here.
    evidence.capabilityEntry = monitorControls.ddcCapabilityEntry(displayID);
    evidence.badge =
        DDCCapabilityBadgeResolver::badge(display, evidence.capabilityEntry, false,
                                          monitorControls.hasCurrentSessionDDCProbeEvidence(display), store_.now(),
                                          DDCCapabilityBadgeResolver::defaultStaleInterval, store_.language())
            .kind;

    const auto& snapshots = state().ddcSnapshots.value();
    if (const auto snapshot = snapshots.find(displayID); snapshot != snapshots.end()) {
        if (const auto value = snapshot->second.values.find(DDCVCPCode::brightness);
            value != snapshot->second.values.end())
            evidence.snapshotBrightness = value->second;
    }
    return BrightnessSyncRules::eligibleDDCBrightnessMaximum(evidence);
}

void DisplayBrightness::applySynchronizedBrightness(DisplayID sourceDisplayID, double normalizedValue,
                                                    const std::vector<DisplaySnapshot>& targets) {
    const double sourceOffset = brightnessSyncCalibrationOffset(sourceDisplayID);
    std::weak_ptr<const void> weak = store_.lifetime();
    BrightnessSyncRules::Summary summary;

    for (const auto& target : targets) {
        const double value = BrightnessSyncCalibration::targetNormalizedValue(
            normalizedValue, sourceOffset, brightnessSyncCalibrationOffset(target.id));
        if (!target.hardwareBrightness) {
            const auto maximum = eligibleDDCBrightnessMaximum(target);
            if (!maximum) {
                summary.skippedTexts.push_back(BrightnessSyncRules::skippedMonitorText(store_.displayLabel(target.id)));
                continue;
            }
            const auto rawValue = DDCControlValue{DDCVCPCode::brightness, 0, *maximum}.scaledValue(value);
            // A refusal has put its reason in the status line, which the summary below replaces;
            // the request still counts.
            (void)facets_.monitors.setDDCControl(DDCVCPCode::brightness, rawValue, target.id,
                                                 DDCWriteRequestKind::brightnessSync);
            ++summary.ddcWriteCount;
        } else {
            const std::string label = store_.displayLabel(target.id);
            requestHardwareBrightness(std::clamp(value, 0.0, 1.0), target.id, BrightnessWriteOrigin::brightnessSync,
                                      [this, weak, label](const HardwareBrightnessOutcome& outcome) {
                                          const auto store = weak.lock();
                                          if (!store || outcome.writtenValue || !outcome.error) return;
                                          store_.reportStatus(label + ": " + outcome.error->description());
                                      });
            ++summary.nativeRequestCount;
        }
    }
    // Written before any of the writes has finished; their own results replace it.
    store_.reportStatus(summary.statusMessage());
}

void DisplayBrightness::applyAdaptiveBrightnessFromBuiltInDisplay() {
    if (!state().adaptiveBrightnessEnabled.value()) {
        return;
    }
    const std::vector<DisplaySnapshot> displays = state().displays.value();
    const auto source = AdaptiveBrightnessFollowing::source(displays);
    if (!source) {
        return;
    }
    // The target counts even when nothing follows it: the deadband and the interval measure the
    // built-in display's reading, not the writes made from it.
    const auto target = adaptivePolicy_.targetValue(*source->hardwareBrightness, store_.now());
    if (!target) {
        return;
    }
    const auto followers = AdaptiveBrightnessFollowing::followers(displays, source->id);
    if (followers.empty()) {
        return;
    }
    applySynchronizedBrightness(source->id, *target, followers);
}

void DisplayBrightness::forgetAdaptiveBrightnessTarget() {
    adaptivePolicy_.lastAppliedValue.reset();
    adaptivePolicy_.lastAppliedAt.reset();
}

} // namespace ulvo
