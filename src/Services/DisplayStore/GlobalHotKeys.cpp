// Global hot keys: what is registered, and what a pressed hot key does.

#include "Services/DisplayStore/GlobalHotKeys.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "Models/HotKeys/BrightnessHotKeyApplySummary.h"
#include "Models/HotKeys/BrightnessHotKeyTargets.h"
#include "Models/HotKeys/GlobalHotKeyRegistrationPlan.h"
#include "Models/MediaKeys/MediaKeyFeedbackText.h"
#include "Services/HotKeys/GlobalHotKeyRegistering.h"
#include "Services/MediaKeys/CursorLocationProviding.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreEmergencyRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {
namespace {

// Settings in the published state are turned into a registration plan, and the registrar's answer
// is split into one summary per hot key family. A press comes back as a binding id, is posted to
// the main queue and is then routed to emergency recovery, brightness or a scene. The switches are
// checked again at that point, since they may have changed after the key was registered.
// Brightness steps are shown or queued first and settled later by callbacks, which must look the
// display up again because the list may have changed in between.
std::set<std::string> availableHotKeySceneIDs(const std::vector<DisplayScene>& customScenes) {
    std::set<std::string> ids;
    for (const auto& scene : DisplayScene::builtIns()) {
        ids.insert(scene.id);
    }
    for (const auto& scene : customScenes) {
        ids.insert(scene.id);
    }
    return ids;
}

// The pointer leads into the vector passed in and holds only as long as that vector is unchanged.
// Null means the display has left the list, which late callbacks have to expect.
const DisplaySnapshot* hotKeyListedDisplay(const std::vector<DisplaySnapshot>& displays, DisplayID displayID) {
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [displayID](const DisplaySnapshot& display) { return display.id == displayID; });
    return found == displays.end() ? nullptr : &*found;
}

} // namespace

GlobalHotKeys::GlobalHotKeys(DisplayStoreCore& store, GlobalHotKeysFacets facets) : store_(store), facets_(facets) {}

// The observer token removes the observer as it goes.
GlobalHotKeys::~GlobalHotKeys() = default;

DisplayStoreState& GlobalHotKeys::state() const {
    return store_.publishedState();
}

void GlobalHotKeys::installHandlers() {
    if (!store_.dependencies().globalHotKeyRegistrar) {
        return;
    }
    // A combination another program held may be free by the time the user comes back to Ulvo,
    // and nothing tells us when it is let go: try the refused ones again on every activation.
    if (store_.dependencies().applicationActivationObserverInstaller && !retryObserver_) {
        // Keeping the token keeps the observer installed, and testing it above stops a second call
        // from adding another one.
        retryObserver_ = store_.dependencies().applicationActivationObserverInstaller(
            store_.whileStoreExists([this] { retryRefusedGlobalHotKeys(); }));
    }
    // The handler and the task it posts hold only this weak reference, so a waiting press does not
    // keep the store's lifetime token alive.
    std::weak_ptr<const void> weak = store_.lifetime();
    // Captured by value, so the handler can post without reaching through the store, which may be
    // gone by then.
    auto queue = store_.dependencies().mainQueue;
    // The registrar calls this on the main queue; the press is handled on a later turn, after
    // whatever the main thread is doing now.
    store_.dependencies().globalHotKeyRegistrar->setActivationHandler(
        [this, weak, queue](const std::string& bindingID) {
            queue->post([this, weak, bindingID] {
                // Checked inside the posted task and not when the key is pressed, because the
                // store can go away between the two. Without it, this would dangle.
                if (const auto store = weak.lock()) {
                    handleGlobalHotKey(bindingID);
                }
            });
        });
}

// Rebuilds the whole registration from the published state, so callers must publish their change
// first. The summaries are published in either case; updateStatus decides only whether the status
// line is written too. Without a registrar nothing happens and the summaries keep their old
// values.
void GlobalHotKeys::reconcile(bool updateStatus) {
    auto& registrar = store_.dependencies().globalHotKeyRegistrar;
    if (!registrar) {
        return;
    }
    GlobalHotKeySettings settings;
    settings.sceneHotKeysEnabled = state().sceneHotKeysEnabled.value();
    settings.sceneHotKeyBindings = state().sceneHotKeyBindings.value();
    settings.emergencyRecoveryHotKeyEnabled = state().emergencyRecoveryHotKeyEnabled.value();
    settings.emergencyRecoveryHotKeyCombination = state().emergencyRecoveryHotKeyCombination.value();
    settings.brightnessHotKeysEnabled = state().brightnessHotKeysEnabled.value();
    settings.brightnessHotKeyBindings = state().brightnessHotKeyBindings.value();

    // The plan is given the ids of the scenes that exist right now, built-in and custom, next to
    // the scene ids named in the bindings.
    const auto plan =
        GlobalHotKeyRegistrationPlan::make(settings, availableHotKeySceneIDs(state().customScenes.value()));
    const auto bindings = plan.registrationList();
    GlobalHotKeyRegistrationSummaries summaries;
    std::optional<std::string> status;
    // An empty plan releases everything that is held, so switching the last family off frees its
    // keys. The summaries are then made from the settings alone, as there is no registrar result
    // to split.
    if (bindings.empty()) {
        registrar->unregisterAll();
        summaries = GlobalHotKeyRegistrationSummaries::nothingRegistered(settings);
        status = "전역 단축키 꺼짐";
    } else {
        const auto combined = registrar->reconcile(bindings);
        // The registrar answers for all families at once; the plan divides that answer, using the
        // ids that are really held now.
        summaries = plan.summaries(settings, combined, registrar->registeredBindingIDs());
        status = globalHotKeyStatusMessage(combined);
    }
    // The failures in these three summaries are what retryRefusedGlobalHotKeys looks at, so they
    // must be published on silent runs as well.
    store_.publishIfChanged(state().sceneHotKeyRegistrationSummary, std::move(summaries.scene));
    store_.publishIfChanged(state().emergencyRecoveryHotKeyRegistrationSummary, std::move(summaries.emergencyRecovery));
    store_.publishIfChanged(state().brightnessHotKeyRegistrationSummary, std::move(summaries.brightness));
    // Both branches above set the status, so it can be dereferenced here. A new branch has to set
    // it too.
    if (updateStatus) {
        store_.reportStatus(*status);
    }
}

void GlobalHotKeys::retryRefusedGlobalHotKeys() {
    const bool anyRefused = !state().sceneHotKeyRegistrationSummary.value().failures.empty() ||
                            !state().emergencyRecoveryHotKeyRegistrationSummary.value().failures.empty() ||
                            !state().brightnessHotKeyRegistrationSummary.value().failures.empty();
    // Registering afresh releases and takes the keys again: not worth it while every one is held.
    if (anyRefused) {
        // Silent, because this runs when the application is activated and would otherwise replace
        // whatever the status line says.
        reconcile(false);
    }
}

// Routes by id: the emergency id first, then the brightness bindings, and anything left is taken
// for a scene. An id that belongs to no binding therefore ends in the scene handler, which reports
// it as not found.
void GlobalHotKeys::handleGlobalHotKey(const std::string& bindingID) {
    if (bindingID == emergencyRecoveryHotKeyBindingID) {
        // The press is handled on a later turn, so the hot key may have been switched off after it
        // was pressed.
        if (state().emergencyRecoveryHotKeyEnabled.value()) {
            facets_.emergencyRecovery->recoverDisplaysToSafeState();
        } else {
            store_.reportStatus("비상 복구 단축키가 꺼져 있습니다");
        }
        return;
    }
    const auto& brightnessBindings = state().brightnessHotKeyBindings.value();
    const auto brightness =
        std::find_if(brightnessBindings.begin(), brightnessBindings.end(),
                     [&](const BrightnessHotKeyBinding& binding) { return binding.id == bindingID; });
    if (brightness != brightnessBindings.end()) {
        // A copy: handling the key may republish the bindings.
        handleBrightnessHotKey(BrightnessHotKeyBinding(*brightness));
        return;
    }
    handleSceneHotKey(bindingID);
}

// Checks from the outside in: family switch, binding, the binding's own switch, then the scene.
// Each check that fails reports its own reason and applies nothing.
void GlobalHotKeys::handleSceneHotKey(const std::string& bindingID) {
    if (!state().sceneHotKeysEnabled.value()) {
        store_.reportStatus("작업 모드 단축키가 꺼져 있습니다");
        return;
    }
    const auto& bindings = state().sceneHotKeyBindings.value();
    const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                      [&](const SceneHotKeyBinding& candidate) { return candidate.id == bindingID; });
    if (binding == bindings.end()) {
        store_.reportStatus("작업 모드 단축키를 찾지 못했습니다");
        return;
    }
    const auto label = binding->combination.displayLabel();
    if (!binding->enabled) {
        store_.reportStatus("꺼진 작업 모드 단축키입니다: " + label);
        return;
    }
    const auto sceneID = binding->sceneID;
    const auto& builtIns = DisplayScene::builtIns();
    const auto& custom = state().customScenes.value();
    const auto matches = [&](const DisplayScene& scene) { return scene.id == sceneID; };
    // Built-in scenes are searched first, so one of them wins if a custom scene carries the same
    // id.
    if (const auto scene = std::find_if(builtIns.begin(), builtIns.end(), matches); scene != builtIns.end()) {
        facets_.presets->applySceneToVisibleDisplays(DisplayScene(*scene));
    } else if (const auto own = std::find_if(custom.begin(), custom.end(), matches); own != custom.end()) {
        // Passed as a copy, because the iterator points into the published custom scenes, which
        // could be replaced while the scene is applied.
        facets_.presets->applySceneToVisibleDisplays(DisplayScene(*own));
    } else {
        store_.reportStatus("단축키 작업 모드를 찾지 못했습니다: " + label);
    }
}

void GlobalHotKeys::handleBrightnessHotKey(const BrightnessHotKeyBinding& binding) {
    if (state().brightnessHotKeysEnabled.value() && binding.enabled) {
        handleBrightnessAdjustment(binding.direction, state().brightnessHotKeyScope.value());
        return;
    }
    // The family switch takes precedence in the wording: if both it and the binding are off, the
    // message speaks of the family.
    const bool familyOff = !state().brightnessHotKeysEnabled.value();
    auto displayName = BilingualText::fromKorean(
        familyOff ? "밝기 단축키" : std::string(brightnessHotKeyDirectionLabel(binding.direction)));
    auto detail = BilingualText::fromKorean(familyOff ? "밝기 단축키가 꺼져 있습니다" : "꺼진 밝기 단축키입니다");
    publishBrightnessHotKeyFeedback(brightnessHotKeyFeedback(std::move(displayName), std::nullopt, std::move(detail),
                                                             CursorDisplayTargetReason::none,
                                                             BrightnessHotKeyFeedback::Outcome::skipped, std::nullopt));
}

void GlobalHotKeys::handleBrightnessAdjustment(BrightnessHotKeyDirection direction, BrightnessHotKeyScope scope) {
    // The provider is optional. Without one the lookup yields no cursor position, and the targets
    // are resolved from the display list and the selection.
    const auto cursorProvider = store_.dependencies().cursorLocationProvider;
    const auto targets =
        BrightnessHotKeyTargets::resolve(scope, state().displays.value(), state().selectedDisplayID.value(),
                                         [&cursorProvider]() -> std::optional<DisplayPoint> {
                                             return cursorProvider ? cursorProvider->cursorLocation() : std::nullopt;
                                         });
    if (targets.displays.empty()) {
        publishBrightnessHotKeyFeedback(
            brightnessHotKeyFeedback(BilingualText::fromKorean("연결된 디스플레이"), std::nullopt,
                                     BilingualText::fromKorean("조절할 화면을 찾지 못했습니다"), targets.reason,
                                     BrightnessHotKeyFeedback::Outcome::skipped, std::nullopt));
        return;
    }
    applyBrightnessHotKeyPress(direction, targets.displays, targets.reason);
}

// Each target takes one of two ways. A display with a hardware brightness value is changed on
// screen at once and written asynchronously; one without it is stepped through DDC from its last
// known value. A target ends up as applied, queued, skipped with a reason, or waiting for a check,
// and the first three make up the feedback at the end.
void GlobalHotKeys::applyBrightnessHotKeyPress(BrightnessHotKeyDirection direction,
                                               const std::vector<DisplaySnapshot>& targets,
                                               CursorDisplayTargetReason reason, bool checksLostValues) {
    BrightnessHotKeyApplySummary summary;
    summary.targetReason = reason;
    std::size_t waitingForChecks = 0;
    for (const auto& display : targets) {
        const auto label = store_.displayLabel(display.id);
        if (!display.hardwareBrightness) {
            const auto value = facets_.mediaKeys->eligibleDDCValue(DDCVCPCode::brightness, display);
            // A monitor whose brightness was lost (a write and the read after it failed) is checked
            // again, as for the brightness keys, and the step goes out on what the check reads.
            if (!value && checksLostValues &&
                facets_.mediaKeys->checkLostValueAgain(
                    DDCVCPCode::brightness, display, [this, direction, reason, displayID = display.id] {
                        // Looked up by id when the check ends, since the display copied at the
                        // press may be outdated or unplugged. If it is gone, or the family was
                        // switched off meanwhile, the step is dropped.
                        const auto* checked = hotKeyListedDisplay(state().displays.value(), displayID);
                        // Passing false for checksLostValues makes this a single retry: if the
                        // value is still missing, the display is reported as skipped instead of
                        // starting another check.
                        if (checked && state().brightnessHotKeysEnabled.value())
                            applyBrightnessHotKeyPress(direction, {*checked}, reason, false);
                    })) {
                ++waitingForChecks;
                // Left out of the skipped reasons on purpose, because the check's callback makes
                // the step and its feedback later.
                continue;
            }
            if (!value) {
                summary.skippedReasons.push_back(label + ": 모니터 밝기 확인 필요");
                continue;
            }
            // The step is worked out on a share of the monitor's maximum, so that monitors with
            // different raw ranges move alike. scaledValue then turns the share back into the
            // monitor's own units.
            const double target =
                brightnessHotKeyTarget(brightnessHotKeyDDCShare(value->current, value->maximum), direction);
            // True means only that the request was taken, which is why it is counted as queued and
            // not as applied.
            if (facets_.monitors.setDDCControl(DDCVCPCode::brightness, value->scaledValue(target), display.id,
                                               DDCWriteRequestKind::brightnessHotKey)) {
                ++summary.ddcQueuedCount;
                summary.lastDisplayName = label;
                summary.lastDisplayID = display.id;
                summary.lastPercentText = DisplayStoreCore::percentText(target);
            } else {
                summary.skippedReasons.push_back(label + ": 모니터 밝기 요청 보류");
            }
            continue;
        }
        // Kept for the completion, which puts this value back if the write fails.
        const double previous = *display.hardwareBrightness;
        const double target = brightnessHotKeyTarget(previous, direction);
        // Shown at once; the write's completion settles what stays.
        facets_.brightness.replaceDisplayHardwareBrightness(display.id, target);
        std::weak_ptr<const void> weak = store_.lifetime();
        // The request is never below brightnessHotKeyMinimum, even if the target is. When the
        // write succeeds, the completion replaces the shown target with the value really written.
        facets_.brightness.requestHardwareBrightness(
            std::max(target, brightnessHotKeyMinimum), display.id, BrightnessWriteOrigin::hotKey,
            [this, weak, displayID = display.id, target, previous, label,
             reason](const HardwareBrightnessOutcome& outcome) {
                if (const auto store = weak.lock()) {
                    completeBrightnessHotKeyWrite(displayID, target, previous, label, reason, outcome);
                }
            });
        // Counted before the write has finished. If it fails, the completion posts a feedback of
        // its own that follows this one.
        ++summary.appliedCount;
        summary.lastDisplayName = label;
        summary.lastDisplayID = display.id;
        summary.lastPercentText = DisplayStoreCore::percentText(target);
    }
    // Holds only when every target is waiting. With two displays, one waiting and one already
    // changed, the feedback for the changed one goes out now and the waiting one reports
    // separately.
    if (waitingForChecks > 0 && summary.appliedCount + summary.ddcQueuedCount == 0 && summary.skippedReasons.empty()) {
        // Nothing to tell until the checks have ended: the step is told then.
        store_.assignStatusMessage(std::string(media_key_text::probeStarted(store_.language())));
        return;
    }
    publishBrightnessHotKeyFeedback(summary.feedback(targets.size(), direction));
}

// Settles the value shown at the press. Success shows what was written and stays silent, as the
// press has already given its feedback; failure restores the previous value where that still fits
// and tells the reason.
void GlobalHotKeys::completeBrightnessHotKeyWrite(DisplayID displayID, double target, double previous,
                                                  const std::string& label, CursorDisplayTargetReason reason,
                                                  const HardwareBrightnessOutcome& outcome) {
    if (outcome.writtenValue) {
        facets_.brightness.replaceDisplayHardwareBrightness(displayID, *outcome.writtenValue);
        return;
    }
    // Say a press moved the display from 0.50 to 0.60. If 0.60 is still shown when its write
    // fails, 0.50 comes back. If a second press has already shown 0.70, the comparison fails and
    // 0.70 stays. A display that has left the list is null here and is not touched, but the
    // failure is still reported.
    const auto* display = hotKeyListedDisplay(state().displays.value(), displayID);
    // A newer press (or slider) has moved the display on: its value is left alone.
    if (display && display->hardwareBrightness == target) {
        facets_.brightness.replaceDisplayHardwareBrightness(displayID, previous);
    }
    publishBrightnessHotKeyFeedback(brightnessHotKeyFeedback(
        BilingualText::same(label), std::nullopt,
        BilingualText::fromKorean(outcome.error ? outcome.error->description() : std::string()), reason,
        BrightnessHotKeyFeedback::Outcome::skipped, displayID));
}

void GlobalHotKeys::publishBrightnessHotKeyFeedback(BrightnessHotKeyFeedback feedback) {
    // A fresh id for each feedback makes two presses with the same text still count as different
    // values.
    feedback.id = UUID::random();
    feedback.language = store_.language();
    // The status line keeps Korean source text and is localized where it is drawn.
    const auto message = feedback.message(Language::korean);
    // The feedback is moved into the state here, so the message has to be taken from it before
    // this line.
    state().brightnessHotKeyFeedback = std::optional<BrightnessHotKeyFeedback>(std::move(feedback));
    store_.reportStatus(message);
}

} // namespace ulvo
