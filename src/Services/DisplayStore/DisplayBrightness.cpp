// Native brightness writes (the built-in panel and any display whose brightness the platform
// controls) and the software-dimming fallback for monitors that refuse a DDC brightness write.

#include "Services/DisplayStore/DisplayBrightness.h"

#include <algorithm>
#include <memory>

#include "Models/Brightness/HardwareBrightnessRules.h"
#include "Models/Brightness/SoftwareDimmingFallback.h"
#include "Services/Brightness/BrightnessIOExecutor.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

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

DisplayBrightness::DisplayBrightness(DisplayStoreCore& store, DisplayBrightnessFacets facets)
    : store_(store), facets_(facets) {}

DisplayStoreState& DisplayBrightness::state() const {
    return store_.publishedState();
}

void DisplayBrightness::setHardwareBrightness(double value, DisplayID displayID) {
    const auto requestID = UUID::random();
    latestSliderRequestIDs_[displayID] = requestID;
    const double requested = HardwareBrightnessRules::sliderValue(value);
    std::weak_ptr<const void> weak = store_.lifetime();

    requestHardwareBrightness(
        requested, displayID, BrightnessWriteOrigin::slider,
        [this, weak, displayID, requestID, requested](const HardwareBrightnessOutcome& outcome) {
            const auto store = weak.lock();
            if (!store) return;
            auto& brightness = (*this);
            auto& latestIDs = brightness.latestSliderRequestIDs_;
            const auto latest = latestIDs.find(displayID);
            const bool isLatest = latest != latestIDs.end() && latest->second == requestID;

            if (!outcome.writtenValue) {
                // An overtaken failure says nothing: the newer request decides.
                if (!isLatest) return;
                latestIDs.erase(latest);
                auto failures = brightness.state().hardwareBrightnessWriteFailures.value();
                failures[displayID] = {requestID, requested};
                DisplayStoreCore::publishIfChanged(brightness.state().hardwareBrightnessWriteFailures,
                                                   std::move(failures));
                if (outcome.error) store_.reportStatus(outcome.error->description());
                return;
            }

            const double written = *outcome.writtenValue;
            // What was written is on the screen, even when a newer request
            // is still on its way.
            brightness.replaceDisplayHardwareBrightness(displayID, written);
            if (!isLatest) return;
            latestIDs.erase(latest);
            auto failures = brightness.state().hardwareBrightnessWriteFailures.value();
            failures.erase(displayID);
            DisplayStoreCore::publishIfChanged(brightness.state().hardwareBrightnessWriteFailures, std::move(failures));
            store_.reportStatus(HardwareBrightnessRules::appliedMessage(written));
            // The refresh's first phase lists the displays without reading their brightness, so
            // which sync targets have a native control is taken from the list as it was before.
            const auto shownBeforeRefresh = brightness.state().displays.value();
            store_.startProgressiveFullRefresh(RefreshIntent::explicitUserRefresh,
                                               store_.dependencies().screenNamesByDisplayIDProvider
                                                   ? store_.dependencies().screenNamesByDisplayIDProvider()
                                                   : std::map<DisplayID, std::string>{});
            if (brightness.state().brightnessSyncEnabled.value()) {
                if (auto targets = brightness.brightnessSyncTargetDisplays(displayID)) {
                    for (auto& target : *targets) {
                        if (const auto* shown = brightnessStoreListedDisplay(shownBeforeRefresh, target.id))
                            target.hardwareBrightness = shown->hardwareBrightness;
                    }
                    brightness.applySynchronizedBrightness(displayID, written, *targets);
                }
            }
        });
}

void DisplayBrightness::requestHardwareBrightness(double value, DisplayID displayID, BrightnessWriteOrigin origin,
                                                  std::function<void(const HardwareBrightnessOutcome&)> completion) {
    // The origin only tells the callers apart; every write is the same.
    (void)origin;
    const auto& dependencies = store_.dependencies();
    const auto pending =
        dependencies.brightnessIOExecutor->setBrightness(dependencies.brightnessController, displayID, value);
    store_.completeOnMain<std::optional<DisplayControlError>>(
        pending, [value, completion = std::move(completion)](const std::optional<DisplayControlError>& error) {
            HardwareBrightnessOutcome outcome;
            if (error) {
                outcome.error = *error;
            } else {
                outcome.writtenValue = value;
            }
            if (completion) completion(outcome);
        });
}

void DisplayBrightness::requestRecoveryHardwareBrightness(DisplayID displayID) {
    const std::string label = store_.displayLabel(displayID);
    std::weak_ptr<const void> weak = store_.lifetime();
    requestHardwareBrightness(recoveryHardwareBrightness, displayID, BrightnessWriteOrigin::emergencyRecovery,
                              [this, weak, label, displayID](const HardwareBrightnessOutcome& outcome) {
                                  const auto store = weak.lock();
                                  if (!store) return;
                                  // What the display now has is what every control shows, at once:
                                  // not the level it had before the recovery until a refresh.
                                  if (outcome.writtenValue) {
                                      replaceDisplayHardwareBrightness(displayID, *outcome.writtenValue);
                                      return;
                                  }
                                  if (!outcome.error) return;
                                  store_.reportStatus(label +
                                                      " 모니터 밝기 복구 실패: " + outcome.error->description());
                              });
}

void DisplayBrightness::replaceDisplayHardwareBrightness(DisplayID displayID, double brightness) {
    auto displays = state().displays.value();
    const auto display = std::find_if(displays.begin(), displays.end(), [displayID](const DisplaySnapshot& candidate) {
        return candidate.id == displayID;
    });
    if (display == displays.end()) return;
    display->hardwareBrightness = brightness;
    DisplayStoreCore::publishIfChanged(state().displays, std::move(displays));
    // The key routers start their next step from the new value.
    facets_.mediaKeys->updateAdmissionSnapshot();
}

bool DisplayBrightness::applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult& result) {
    if (!state().softwareDimmingFallbackEnabled.value() || !state().softwareColorCorrectionEnabled.value())
        return false;
    if (!SoftwareDimmingFallback::covers(result)) return false;
    const DisplayID displayID = result.key.displayID;

    const auto& snapshots = state().ddcSnapshots.value();
    const auto snapshot = snapshots.find(displayID);
    if (snapshot == snapshots.end()) return false;
    const auto brightness = snapshot->second.values.find(DDCVCPCode::brightness);
    if (brightness == snapshot->second.values.end() || brightness->second.maximum == 0) return false;
    if (!brightnessStoreListsDisplay(state().displays.value(), displayID)) return false;

    // Made afresh from the saved adjustment each time, so a second failure never compounds the
    // first dimming.
    const auto dimmed = SoftwareDimmingFallback::dimmedAdjustment(facets_.softwareColor->colorAdjustment(displayID),
                                                                  brightness->second, result.requestedRawValue);
    if (!dimmed || !facets_.softwareColor->applyTemporaryColorAdjustment(*dimmed, displayID)) return false;
    softwareDimmedDisplayIDs_.insert(displayID);
    return true;
}

void DisplayBrightness::restoreSoftwareDimmingFallbackIfNeeded(DisplayID displayID) {
    if (softwareDimmedDisplayIDs_.erase(displayID) == 0) return;
    if (!brightnessStoreListsDisplay(state().displays.value(), displayID)) return;
    const ColorAdjustment restored = state().softwareColorCorrectionEnabled.value()
                                         ? facets_.softwareColor->colorAdjustment(displayID)
                                         : ColorAdjustment();
    // A restore that fails leaves the dimmed picture until the next colour write; the failure
    // has already said so in the status line.
    (void)facets_.softwareColor->applyTemporaryColorAdjustment(restored, displayID);
}

void DisplayBrightness::restoreAllSoftwareDimmingFallbacks() {
    const auto dimmed = softwareDimmedDisplayIDs_;
    for (const DisplayID displayID : dimmed) restoreSoftwareDimmingFallbackIfNeeded(displayID);
    softwareDimmedDisplayIDs_.clear();
}

} // namespace ulvo
