// Native brightness writes (the built-in panel and any display whose brightness the platform
// controls) and the software-dimming fallback for monitors that refuse a DDC brightness write.
#include <algorithm>
#include <memory>

#include "Models/Brightness/HardwareBrightnessRules.h"
#include "Models/Brightness/SoftwareDimmingFallback.h"
#include "Services/Brightness/BrightnessIOExecutor.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MediaKeys.h"

namespace ulvo {

namespace {

// Emergency recovery puts every display with platform brightness back at half brightness.
constexpr double recoveryHardwareBrightness = 0.5;

const DisplaySnapshot* brightnessStoreListedDisplay(const std::vector<DisplaySnapshot>& displays, DisplayID displayID) {
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [displayID](const DisplaySnapshot& display) { return display.id == displayID; });
    return found == displays.end() ? nullptr : &*found;
}

bool brightnessStoreListsDisplay(const std::vector<DisplaySnapshot>& displays, DisplayID displayID) {
    return brightnessStoreListedDisplay(displays, displayID) != nullptr;
}

} // namespace

void DisplayStore::setHardwareBrightness(double value, DisplayID displayID) {
    const auto requestID = makeRequestID();
    internals_.latestHardwareBrightnessRequestIDs[displayID] = requestID;
    const double requested = HardwareBrightnessRules::sliderValue(value);
    std::weak_ptr<DisplayStore> weak = weak_from_this();

    requestHardwareBrightness(
        requested, displayID, BrightnessWriteOrigin::slider,
        [weak, displayID, requestID, requested](const HardwareBrightnessOutcome& outcome) {
            const auto store = weak.lock();
            if (!store) return;
            auto& latestIDs = store->internals_.latestHardwareBrightnessRequestIDs;
            const auto latest = latestIDs.find(displayID);
            const bool isLatest = latest != latestIDs.end() && latest->second == requestID;

            if (!outcome.writtenValue) {
                // An overtaken failure says nothing: the newer request decides.
                if (!isLatest) return;
                latestIDs.erase(latest);
                auto failures = store->state_.hardwareBrightnessWriteFailures.value();
                failures[displayID] = {requestID, requested};
                publishIfChanged(store->state_.hardwareBrightnessWriteFailures, std::move(failures));
                if (outcome.error) store->reportStatus(outcome.error->description());
                return;
            }

            const double written = *outcome.writtenValue;
            // What was written is on the screen, even when a newer request
            // is still on its way.
            store->replaceDisplayHardwareBrightness(displayID, written);
            if (!isLatest) return;
            latestIDs.erase(latest);
            auto failures = store->state_.hardwareBrightnessWriteFailures.value();
            failures.erase(displayID);
            publishIfChanged(store->state_.hardwareBrightnessWriteFailures, std::move(failures));
            store->reportStatus(HardwareBrightnessRules::appliedMessage(written));
            // The refresh's first phase lists the displays without reading their brightness, so
            // which sync targets have a native control is taken from the list as it was before.
            const auto shownBeforeRefresh = store->state_.displays.value();
            store->startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                               store->dependencies_.screenNamesByDisplayIDProvider
                                                   ? store->dependencies_.screenNamesByDisplayIDProvider()
                                                   : std::map<DisplayID, std::string>{});
            if (store->state_.brightnessSyncEnabled.value()) {
                if (auto targets = store->brightnessSyncTargetDisplays(displayID)) {
                    for (auto& target : *targets) {
                        if (const auto* shown = brightnessStoreListedDisplay(shownBeforeRefresh, target.id))
                            target.hardwareBrightness = shown->hardwareBrightness;
                    }
                    store->applySynchronizedBrightness(displayID, written, *targets);
                }
            }
        });
}

void DisplayStore::requestHardwareBrightness(double value, DisplayID displayID, BrightnessWriteOrigin origin,
                                             std::function<void(const HardwareBrightnessOutcome&)> completion) {
    // The origin only tells the callers apart; every write is the same.
    (void)origin;
    const auto pending =
        dependencies_.brightnessIOExecutor->setBrightness(dependencies_.brightnessController, displayID, value);
    completeOnMain<std::optional<DisplayControlError>>(
        pending,
        [value, completion = std::move(completion)](DisplayStore&, const std::optional<DisplayControlError>& error) {
            HardwareBrightnessOutcome outcome;
            if (error) {
                outcome.error = *error;
            } else {
                outcome.writtenValue = value;
            }
            if (completion) completion(outcome);
        });
}

void DisplayStore::requestRecoveryHardwareBrightness(DisplayID displayID) {
    const std::string label = displayLabel(displayID);
    std::weak_ptr<DisplayStore> weak = weak_from_this();
    requestHardwareBrightness(recoveryHardwareBrightness, displayID, BrightnessWriteOrigin::emergencyRecovery,
                              [weak, label](const HardwareBrightnessOutcome& outcome) {
                                  const auto store = weak.lock();
                                  if (!store || outcome.writtenValue || !outcome.error) return;
                                  store->reportStatus(label +
                                                      " 모니터 밝기 복구 실패: " + outcome.error->description());
                              });
}

void DisplayStore::replaceDisplayHardwareBrightness(DisplayID displayID, double brightness) {
    auto displays = state_.displays.value();
    const auto display = std::find_if(displays.begin(), displays.end(), [displayID](const DisplaySnapshot& candidate) {
        return candidate.id == displayID;
    });
    if (display == displays.end()) return;
    display->hardwareBrightness = brightness;
    publishIfChanged(state_.displays, std::move(displays));
    // The key routers start their next step from the new value.
    mediaKeys_->updateAdmissionSnapshot();
}

bool DisplayStore::applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult& result) {
    if (!state_.softwareDimmingFallbackEnabled.value() || !state_.softwareColorCorrectionEnabled.value()) return false;
    if (!SoftwareDimmingFallback::covers(result)) return false;
    const DisplayID displayID = result.key.displayID;

    const auto& snapshots = state_.ddcSnapshots.value();
    const auto snapshot = snapshots.find(displayID);
    if (snapshot == snapshots.end()) return false;
    const auto brightness = snapshot->second.values.find(DDCVCPCode::brightness);
    if (brightness == snapshot->second.values.end() || brightness->second.maximum == 0) return false;
    if (!brightnessStoreListsDisplay(state_.displays.value(), displayID)) return false;

    // Made afresh from the saved adjustment each time, so a second failure never compounds the
    // first dimming.
    const auto dimmed = SoftwareDimmingFallback::dimmedAdjustment(colorAdjustment(displayID), brightness->second,
                                                                  result.requestedRawValue);
    if (!dimmed || !applyTemporaryColorAdjustment(*dimmed, displayID)) return false;
    internals_.softwareDimmingFallbackDisplayIDs.insert(displayID);
    return true;
}

void DisplayStore::restoreSoftwareDimmingFallbackIfNeeded(DisplayID displayID) {
    if (internals_.softwareDimmingFallbackDisplayIDs.erase(displayID) == 0) return;
    if (!brightnessStoreListsDisplay(state_.displays.value(), displayID)) return;
    const ColorAdjustment restored =
        state_.softwareColorCorrectionEnabled.value() ? colorAdjustment(displayID) : ColorAdjustment();
    // A restore that fails leaves the dimmed picture until the next colour write; the failure
    // has already said so in the status line.
    (void)applyTemporaryColorAdjustment(restored, displayID);
}

void DisplayStore::restoreAllSoftwareDimmingFallbacks() {
    const auto dimmed = internals_.softwareDimmingFallbackDisplayIDs;
    for (const DisplayID displayID : dimmed) restoreSoftwareDimmingFallbackIfNeeded(displayID);
    internals_.softwareDimmingFallbackDisplayIDs.clear();
}

} // namespace ulvo
