// Brightness sync: a confirmed brightness change of one display carried to the others of the
// sync scope, each with its calibration offset.
#include <algorithm>
#include <memory>

#include "Models/Brightness/BrightnessSyncRules.h"
#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {

std::optional<std::vector<DisplaySnapshot>> DisplayStore::brightnessSyncTargetDisplays(DisplayID sourceDisplayID) {
    auto selection =
        BrightnessSyncRules::targets(state_.displays.value(), sourceDisplayID, state_.brightnessSyncGroupID.value(),
                                     state_.customDisplayGroups.value());
    if (selection.failure) {
        reportStatus(BrightnessSyncRules::scopeFailureMessage(*selection.failure));
        return std::nullopt;
    }
    return std::move(selection.targets);
}

double DisplayStore::brightnessSyncCalibrationOffset(DisplayID displayID) const {
    return BrightnessSyncRules::calibrationOffset(identityDescriptor(displayID),
                                                  state_.brightnessSyncCalibrationOffsetsByDisplayIdentity.value());
}

std::optional<std::uint16_t> DisplayStore::eligibleDDCBrightnessMaximum(const DisplaySnapshot& display) const {
    const DisplayID displayID = display.id;
    BrightnessSyncRules::MonitorEvidence evidence;
    evidence.ddcActivityBusy = monitorControls_->isDDCBusy(displayID);
    evidence.vcpDumpBusy = state_.ddcVCPDumpBusyDisplayIDs.value().count(displayID) != 0 ||
                           state_.ddcVCPDumpSettlingDisplayIDs.value().count(displayID) != 0;
    if (evidence.ddcActivityBusy || evidence.vcpDumpBusy) return std::nullopt;

    // The evidence that describes this monitor: this run's probe when it was made on the
    // connection present now, else the saved entry of its identity. The badge is judged on the
    // store's clock, so that evidence goes stale on the same time as everything else here.
    evidence.capabilityEntry = monitorControls_->ddcCapabilityEntry(displayID);
    evidence.badge =
        DDCCapabilityBadgeResolver::badge(display, evidence.capabilityEntry, false,
                                          monitorControls_->hasCurrentSessionDDCProbeEvidence(display), now(),
                                          DDCCapabilityBadgeResolver::defaultStaleInterval, language())
            .kind;

    const auto& snapshots = state_.ddcSnapshots.value();
    if (const auto snapshot = snapshots.find(displayID); snapshot != snapshots.end()) {
        if (const auto value = snapshot->second.values.find(DDCVCPCode::brightness);
            value != snapshot->second.values.end())
            evidence.snapshotBrightness = value->second;
    }
    return BrightnessSyncRules::eligibleDDCBrightnessMaximum(evidence);
}

void DisplayStore::applySynchronizedBrightness(DisplayID sourceDisplayID, double normalizedValue,
                                               const std::vector<DisplaySnapshot>& targets) {
    const double sourceOffset = brightnessSyncCalibrationOffset(sourceDisplayID);
    std::weak_ptr<DisplayStore> weak = weak_from_this();
    BrightnessSyncRules::Summary summary;

    for (const auto& target : targets) {
        const double value = BrightnessSyncCalibration::targetNormalizedValue(
            normalizedValue, sourceOffset, brightnessSyncCalibrationOffset(target.id));
        if (!target.hardwareBrightness) {
            const auto maximum = eligibleDDCBrightnessMaximum(target);
            if (!maximum) {
                summary.skippedTexts.push_back(BrightnessSyncRules::skippedMonitorText(displayLabel(target.id)));
                continue;
            }
            const auto rawValue = DDCControlValue{DDCVCPCode::brightness, 0, *maximum}.scaledValue(value);
            // A refusal has put its reason in the status line, which the summary below replaces;
            // the request still counts.
            (void)monitorControls_->setDDCControl(DDCVCPCode::brightness, rawValue, target.id,
                                                  DDCWriteRequestKind::brightnessSync);
            ++summary.ddcWriteCount;
        } else {
            const std::string label = displayLabel(target.id);
            requestHardwareBrightness(std::clamp(value, 0.0, 1.0), target.id, BrightnessWriteOrigin::brightnessSync,
                                      [weak, label](const HardwareBrightnessOutcome& outcome) {
                                          const auto store = weak.lock();
                                          if (!store || outcome.writtenValue || !outcome.error) return;
                                          store->reportStatus(label + ": " + outcome.error->description());
                                      });
            ++summary.nativeRequestCount;
        }
    }
    // Written before any of the writes has finished; their own results replace it.
    reportStatus(summary.statusMessage());
}

} // namespace ulvo
