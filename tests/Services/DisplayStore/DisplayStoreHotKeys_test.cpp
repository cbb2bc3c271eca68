/*
 * Drives a DisplayStore built on fakes through its global hot keys: which bindings reach the
 * registrar, what the family summaries and the status line say, what a press does to scenes,
 * recovery and brightness, and when refused keys are tried again. A test edits the stored
 * preferences or the fakes first and makes the store afterwards, because registration already
 * happens while the store is built. It then calls the store's parts directly, or presses a key on
 * the fake registrar, and reads the outcome from the published state. Work posted to the queue
 * waits until the test drains it, so the order of presses, drains and checks matters.
 */
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/HotKeys/BrightnessHotKeyApplySummary.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/EmergencyRecovery.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/PresetsAndScenes.h"

namespace ulvo::test {
namespace {

using HotKeySummary = GlobalHotKeyRegistrationSummary;
using HotKeyOutcome = BrightnessHotKeyFeedback::Outcome;

// Key code 37 with the label "L"; command is shown as Super, so failure texts read Super+Shift+L.
// Shared by the fixture and by the case that puts a scene on the very same keys.
const HotKeyCombination hotKeyRecoveryKeys{37, "L", {HotKeyModifier::command, HotKeyModifier::shift}};

class DisplayStoreHotKeysTest : public DisplayStoreFixture {
protected:
    // Runs before the test body, so a test's own edits to stored() land on top of these values and
    // are in place when makeStore() registers the keys.
    DisplayStoreHotKeysTest() { everyHotKeyFamilyOn(preferencesStore->stored); }

    // Korean, every family on with the default bindings, the recovery key on Super+Shift+L.
    static void everyHotKeyFamilyOn(Preferences& stored) {
        // The tests compare literal Korean texts, so the language is pinned here instead of being
        // left to the defaults.
        stored.language = Language::korean;
        stored.sceneHotKeysEnabled = true;
        stored.sceneHotKeyBindings = SceneHotKeyBinding::defaultBindings();
        stored.emergencyRecoveryHotKeyEnabled = true;
        stored.emergencyRecoveryHotKeyCombination = hotKeyRecoveryKeys;
        stored.brightnessHotKeysEnabled = true;
        stored.brightnessHotKeyBindings = BrightnessHotKeyBinding::defaultBindings();
    }

    // The live object behind the preferences fake: written before makeStore() it is the store's
    // input, read afterwards it shows what the store saved.
    Preferences& stored() { return preferencesStore->stored; }

    // Keeps the order of the default bindings, since the tests compare whole id lists and the
    // registration order is part of what they check.
    static std::vector<std::string> defaultSceneIDs() {
        std::vector<std::string> ids;
        for (const auto& binding : SceneHotKeyBinding::defaultBindings()) {
            ids.push_back(binding.id);
        }
        return ids;
    }

    // Takes the store as an argument because some tests hold two stores at once, one of them made
    // after a family was switched off.
    static std::string status(const std::shared_ptr<DisplayStore>& store) {
        return store->state().statusMessage.value();
    }

    // A missing feedback is recorded as a failure that does not end the test. The static empty one
    // is then returned, so the caller's field checks still run and no empty optional is
    // dereferenced.
    static const BrightnessHotKeyFeedback& feedback(const std::shared_ptr<DisplayStore>& store) {
        const auto& published = store->state().brightnessHotKeyFeedback.value();
        EXPECT_TRUE(published.has_value());
        static const BrightnessHotKeyFeedback none;
        return published ? *published : none;
    }
};

// Each row changes the full set of preferences, makes a store and compares the ids handed to the
// registrar and the three summaries. A summary holds the bindings counted for the family, those
// registered, the failures, and a flag that in these rows is false when the family passed nothing
// to the registrar.
TEST_F(DisplayStoreHotKeysTest, RegistrationSummariesOfEachFamily) {
    const int sceneCount = static_cast<int>(SceneHotKeyBinding::defaultBindings().size());
    // Builds the expected list in registration order: the ids in before, the default scenes, then
    // the ids in after. defaultSceneIDs() is static, so the lambda needs no capture.
    const auto scenesAnd = [](std::vector<std::string> before, std::vector<std::string> after) {
        auto ids = std::move(before);
        for (const auto& id : defaultSceneIDs()) {
            ids.push_back(id);
        }
        ids.insert(ids.end(), after.begin(), after.end());
        return ids;
    };
    // change is applied on top of every family being on, and refused maps a binding id to the
    // status the fake registrar answers for it.
    const struct {
        const char* name;
        std::function<void(Preferences&)> change;
        std::map<std::string, std::int32_t> refused;
        std::vector<std::string> registeredList; // empty: unregisterAll()
        HotKeySummary scene, emergency, brightness;
    } cases[] = {
        {"ScenesThenEmergencyThenBrightness",
         [](Preferences&) {},
         {},
         scenesAnd({}, {"emergency-recovery", "brightness-down", "brightness-up"}),
         {sceneCount, sceneCount, {}, true},
         {1, 1, {}, true},
         {2, 2, {}, true}},
        {"AllFamiliesOffUnregistersEverything",
         [](Preferences& p) {
             // With no family on, the store calls unregisterAll() once instead of reconciling an
             // empty list. The bindings are still counted, so the summaries keep sceneCount, 1 and
             // 2 beside zero registrations.
             p.sceneHotKeysEnabled = p.emergencyRecoveryHotKeyEnabled = p.brightnessHotKeysEnabled = false;
         },
         {},
         {},
         {sceneCount, 0, {}, false},
         {1, 0, {}, false},
         {2, 0, {}, false}},
        {"SceneFamilyOnButEverySceneIsGoneRegistersNothing",
         [](Preferences& p) {
             // The other two families are off so that the scenes alone decide. Each scene binding
             // now points at a scene that does not exist, so the family passes nothing on and its
             // flag is false although its switch is still on.
             p.emergencyRecoveryHotKeyEnabled = p.brightnessHotKeysEnabled = false;
             for (auto& binding : p.sceneHotKeyBindings) {
                 binding.sceneID = "deleted-" + binding.sceneID;
             }
         },
         {},
         {},
         {sceneCount, 0, {}, false},
         {1, 0, {}, false},
         {2, 0, {}, false}},
        {"FailuresWithTheirCodesGoToTheirFamily",
         [](Preferences&) {},
         {{"scene-night", -9878}, {"brightness-up", -50}},
         scenesAnd({}, {"emergency-recovery", "brightness-down", "brightness-up"}),
         {sceneCount, sceneCount - 1, {{"scene-night", "Super+Ctrl+Alt+2", -9878}}, true},
         {1, 1, {}, true},
         {2, 1, {{"brightness-up", "Super+Ctrl+Alt+]", -50}}, true}},
        {"DisabledBindingsAreRequestedButNotRegistered",
         [](Preferences& p) {
             // Disabled bindings stay in the list given to the registrar, so the expected ids do
             // not change. Just the registered count drops, by two, and no failure is recorded for
             // them.
             p.sceneHotKeyBindings[0].enabled = false;
             p.sceneHotKeyBindings[1].enabled = false;
         },
         {},
         scenesAnd({}, {"emergency-recovery", "brightness-down", "brightness-up"}),
         {sceneCount, sceneCount - 2, {}, true},
         {1, 1, {}, true},
         {2, 2, {}, true}},
        // A scene on the recovery keys is left out; a brightness binding there is passed on and
        // refused by the registrar, which the brightness summary shows.
        {"SceneOnTheRecoveryKeysIsDroppedAndBrightnessThereIsRefused",
         [](Preferences& p) {
             // The key code and modifiers are those of the recovery keys, but the label differs
             // and the modifiers are listed the other way round. The scene is dropped all the
             // same, so the match cannot rest on the label or on that order.
             p.sceneHotKeyBindings[0].combination = {37, "ㅣ", {HotKeyModifier::shift, HotKeyModifier::command}};
             p.brightnessHotKeyBindings[1].combination = {37, "L", {HotKeyModifier::shift, HotKeyModifier::command}};
         },
         {},
         [] {
             // The scene on the recovery keys is the first binding, so the expected list is the
             // default one without its first id. It also leaves the scene count, hence sceneCount
             // - 1 for both numbers in the summary.
             auto ids = defaultSceneIDs();
             ids.erase(ids.begin());
             ids.push_back("emergency-recovery");
             ids.push_back("brightness-down");
             ids.push_back("brightness-up");
             return ids;
         }(),
         {sceneCount - 1, sceneCount - 1, {}, true},
         {1, 1, {}, true},
         {2, 1, {{"brightness-up", "Super+Shift+L", FakeGlobalHotKeyRegistrar::takenKeysStatus}}, true}},
        {"WithTheRecoveryKeyOffASceneMayUseItsKeys",
         [](Preferences& p) {
             // The recovery combination stays stored but reserves nothing while its family is off,
             // so the scene that shares it is registered and the scene summary is complete.
             p.emergencyRecoveryHotKeyEnabled = false;
             p.sceneHotKeyBindings[0].combination = hotKeyRecoveryKeys;
         },
         {},
         scenesAnd({}, {"brightness-down", "brightness-up"}),
         {sceneCount, sceneCount, {}, true},
         {1, 0, {}, false},
         {2, 2, {}, true}},
    };
    for (const auto& c : cases) {
        // The rows share one preferences object. Without this reset the scene ids renamed to
        // "deleted-" in one row would carry over into the next.
        stored() = Preferences::defaults();
        everyHotKeyFamilyOn(stored());
        c.change(stored());
        // A fresh registrar makes the counts below those of this store alone. It and its refusals
        // have to be set before makeStore(), which registers during construction.
        globalHotKeyRegistrar = std::make_shared<FakeGlobalHotKeyRegistrar>();
        globalHotKeyRegistrar->refusedStatusByBindingID = c.refused;
        // A panel is listed, so the start-up refresh has nothing to say either.
        displayManager->displays = {builtInDisplay(1)};

        const auto store = makeStore();

        // An empty expected list stands for the other path: no reconcile at all and exactly one
        // unregisterAll().
        if (c.registeredList.empty()) {
            EXPECT_TRUE(globalHotKeyRegistrar->reconciledLists.empty()) << c.name;
            EXPECT_EQ(globalHotKeyRegistrar->unregisterAllCount, 1) << c.name;
        } else {
            EXPECT_EQ(globalHotKeyRegistrar->lastReconciledIDs(), c.registeredList) << c.name;
        }
        EXPECT_EQ(store->state().sceneHotKeyRegistrationSummary.value(), c.scene) << c.name;
        EXPECT_EQ(store->state().emergencyRecoveryHotKeyRegistrationSummary.value(), c.emergency) << c.name;
        EXPECT_EQ(store->state().brightnessHotKeyRegistrationSummary.value(), c.brightness) << c.name;
        // Construction does not report the registration.
        EXPECT_EQ(status(store), "준비됨") << c.name;
    }
}

// A switch saves the binding, publishes it, registers the whole set again and, unlike
// construction, writes the result to the status line.
TEST_F(DisplayStoreHotKeysTest, SwitchingABindingReRegistersSavesAndReportsTheResult) {
    globalHotKeyRegistrar->refusedStatusByBindingID = {{"emergency-recovery", -9878}};
    const auto store = makeStore();
    const auto sceneCount = static_cast<int>(SceneHotKeyBinding::defaultBindings().size());

    store->globalHotKeys().setSceneHotKeyBindingEnabled("scene-night", false);

    // One list from construction and one from the switch.
    EXPECT_EQ(globalHotKeyRegistrar->reconciledLists.size(), 2U);
    EXPECT_FALSE(stored().sceneHotKeyBindings[1].enabled);
    EXPECT_FALSE(store->state().sceneHotKeyBindings.value()[1].enabled);
    EXPECT_EQ(store->state().sceneHotKeyRegistrationSummary.value(),
              (HotKeySummary{sceneCount, sceneCount - 1, {}, true}));
    // sceneCount - 1 scenes and two brightness keys make sceneCount + 1 registered; the refused
    // recovery key is the one failure, and the switched-off scene counts as neither.
    EXPECT_EQ(status(store),
              "전역 단축키: " + std::to_string(sceneCount + 1) + "개 등록, 1개 실패 — Super+Shift+L 등록 실패(-9878)");

    globalHotKeyRegistrar->refusedStatusByBindingID.clear();
    store->globalHotKeys().setBrightnessHotKeyBindingEnabled("brightness-up", false);
    EXPECT_FALSE(stored().brightnessHotKeyBindings[1].enabled);
    // The same total from other parts: sceneCount - 1 scenes, the recovery key, now accepted, and
    // one brightness key.
    EXPECT_EQ(status(store), "전역 단축키 " + std::to_string(sceneCount + 1) + "개 등록됨");

    // Unknown ids change nothing.
    store->globalHotKeys().setSceneHotKeyBindingEnabled("scene-gone", true);
    EXPECT_EQ(status(store), "작업 모드 단축키를 찾지 못했습니다");
    store->globalHotKeys().setBrightnessHotKeyBindingEnabled("brightness-sideways", true);
    EXPECT_EQ(status(store), "밝기 단축키를 찾지 못했습니다");
    // Construction and the two valid switches account for the three lists; the unknown ids caused
    // no new registration.
    EXPECT_EQ(globalHotKeyRegistrar->reconciledLists.size(), 3U);
}

// Scenes are registered before the recovery key, so with both refused the status line names the
// scene's keys first.
TEST_F(DisplayStoreHotKeysTest, TheStatusNamesTheFirstRefusalInRegistrationOrder) {
    // Sorted by id, "emergency-recovery" would come before "scene-work", so a status that ends in
    // -50 can't come from the alphabetical order of the refusals.
    globalHotKeyRegistrar->refusedStatusByBindingID = {{"emergency-recovery", -9878}, {"scene-work", -50}};
    const auto store = makeStore();

    // This binding is already on. The call is made for its report, since construction registers
    // the keys without touching the status line.
    store->globalHotKeys().setSceneHotKeyBindingEnabled("scene-night", true);

    // The count comes from what the fake really holds, so the expected text does not depend on how
    // many default bindings there are.
    const auto registered = globalHotKeyRegistrar->registeredBindingIDs().size();
    EXPECT_EQ(status(store), "전역 단축키: " + std::to_string(registered) + "개 등록, 2개 실패 — " +
                                 stored().sceneHotKeyBindings[0].combination.displayLabel() + " 등록 실패(-50)");
}

// Two states with nothing registered have different texts: a family that is on but has no enabled
// binding, and every family switched off.
TEST_F(DisplayStoreHotKeysTest, StatusWhenNothingIsOrCanBeRegistered) {
    stored().emergencyRecoveryHotKeyEnabled = false;
    stored().brightnessHotKeysEnabled = false;
    // The braces copy the first binding before the old list is replaced. One binding is left,
    // which gives the 1 in the summary below.
    stored().sceneHotKeyBindings = {stored().sceneHotKeyBindings[0]};
    const auto store = makeStore();

    // Only a disabled binding left: the registrar registers nothing and reports no failure.
    store->globalHotKeys().setSceneHotKeyBindingEnabled("scene-work", false);
    EXPECT_EQ(status(store), "전역 단축키: 등록할 단축키 없음");
    EXPECT_EQ(store->state().sceneHotKeyRegistrationSummary.value(), (HotKeySummary{1, 0, {}, true}));

    // The family's binding removed from the registration altogether: every hot key is off.
    stored().sceneHotKeysEnabled = false;
    // The family switch was changed straight in the stored preferences, so a new store is made to
    // start from it.
    const auto offStore = makeStore();
    // Enabling a binding does not switch its family on: the status still says the hot keys are
    // off.
    offStore->globalHotKeys().setSceneHotKeyBindingEnabled("scene-work", true);
    EXPECT_EQ(status(offStore), "전역 단축키 꺼짐");
}

TEST_F(DisplayStoreHotKeysTest, APressIsHandledOnALaterTurnAndOnlyWhileTheStoreExists) {
    // With the family off, a press leads to a plain refusal text, which is enough to see when the
    // press is handled.
    stored().emergencyRecoveryHotKeyEnabled = false;
    displayManager->displays = {builtInDisplay(1)};
    auto store = makeStore();
    // Drains the start-up work, so that the later change of the status line comes from the press
    // alone.
    queue->runUntilIdle();

    globalHotKeyRegistrar->press("emergency-recovery");
    EXPECT_EQ(status(store), "준비됨");
    queue->runUntilIdle();
    EXPECT_EQ(status(store), "비상 복구 단축키가 꺼져 있습니다");

    globalHotKeyRegistrar->press("emergency-recovery");
    // The press is already queued when the store goes away, so its handler runs with no store left
    // to act on.
    store.reset();
    EXPECT_NO_FATAL_FAILURE(queue->runUntilIdle());
}

// Runs an action directly, notes its status text, then sends the matching binding id and expects
// the same text again.
TEST_F(DisplayStoreHotKeysTest, EachCommandKindDoesItsOwnThing) {
    const auto store = makeStore();
    const auto& work = DisplayScene::builtIns().front();

    // The recovery key does what the recovery does.
    store->emergencyRecovery().recoverDisplaysToSafeState();
    const auto recoveryStatus = status(store);
    // Overwrites the status, because otherwise the text left by the direct call would satisfy the
    // check even if the key did nothing.
    store->assignStatusMessage("-");
    store->globalHotKeys().handleGlobalHotKey("emergency-recovery");
    EXPECT_EQ(status(store), recoveryStatus);

    // A work-mode key applies its scene.
    store->presetsAndScenes().applySceneToVisibleDisplays(work);
    const auto sceneStatus = status(store);
    store->assignStatusMessage("-");
    // The binding id is the scene's id with "scene-" in front, so this key leads to the scene that
    // was just applied directly.
    store->globalHotKeys().handleGlobalHotKey("scene-" + work.id);
    EXPECT_EQ(status(store), sceneStatus);

    // A brightness key steps brightness: with no display there is nothing to change.
    store->globalHotKeys().handleGlobalHotKey("brightness-up");
    // Without a target the feedback uses a general name for the display and the reason none, and
    // the status line repeats it as title, display name and detail.
    EXPECT_EQ(feedback(store).displayName.korean, "연결된 디스플레이");
    EXPECT_EQ(feedback(store).detail.korean, "조절할 화면을 찾지 못했습니다");
    EXPECT_EQ(feedback(store).outcome, HotKeyOutcome::skipped);
    EXPECT_EQ(feedback(store).targetReason, CursorDisplayTargetReason::none);
    EXPECT_EQ(status(store), "Ulvo 밝기 알림: 연결된 디스플레이 — 조절할 화면을 찾지 못했습니다");
}

// Calls handleGlobalHotKey() directly, without the registrar, so the refusals seen here are the
// store's own checks at the time of the press.
TEST_F(DisplayStoreHotKeysTest, RefusedPressesSayWhy) {
    stored().sceneHotKeyBindings[1].enabled = false;
    // The binding itself is still found and enabled; its scene is what is missing. That gives a
    // text with the key label, unlike an unknown binding id.
    stored().sceneHotKeyBindings[2].sceneID = "deleted";
    stored().brightnessHotKeyBindings[0].enabled = false;
    const auto store = makeStore();
    const struct {
        const char* name;
        std::string bindingID;
        std::string status;
    } cases[] = {
        {"UnknownScene", "scene-nowhere", "작업 모드 단축키를 찾지 못했습니다"},
        {"DisabledScene", "scene-night", "꺼진 작업 모드 단축키입니다: Super+Ctrl+Alt+2"},
        {"DeletedScene", "scene-design", "단축키 작업 모드를 찾지 못했습니다: Super+Ctrl+Alt+3"},
        {"DisabledBrightnessKey", "brightness-down", "Ulvo 밝기 알림: 어둡게 — 꺼진 밝기 단축키입니다"},
    };
    for (const auto& c : cases) {
        store->globalHotKeys().handleGlobalHotKey(c.bindingID);
        EXPECT_EQ(status(store), c.status) << c.name;
    }

    // The family switch is a check of its own: "scene-work" is an enabled binding with an existing
    // scene and is refused all the same.
    stored().emergencyRecoveryHotKeyEnabled = false;
    stored().sceneHotKeysEnabled = false;
    stored().brightnessHotKeysEnabled = false;
    const auto offStore = makeStore();
    offStore->globalHotKeys().handleGlobalHotKey("emergency-recovery");
    EXPECT_EQ(status(offStore), "비상 복구 단축키가 꺼져 있습니다");
    offStore->globalHotKeys().handleGlobalHotKey("scene-work");
    EXPECT_EQ(status(offStore), "작업 모드 단축키가 꺼져 있습니다");
    offStore->globalHotKeys().handleGlobalHotKey("brightness-up");
    // With the family off the text names the brightness keys in general, while a single disabled
    // binding is named by its direction, as in the table above.
    EXPECT_EQ(status(offStore), "Ulvo 밝기 알림: 밝기 단축키 — 밝기 단축키가 꺼져 있습니다");
    EXPECT_EQ(feedback(offStore).outcome, HotKeyOutcome::skipped);
    EXPECT_FALSE(feedback(offStore).displayID.has_value());
}

// The targets and the reason are handed in directly, so neither the cursor nor the display list
// picks them. The reason must come back unchanged in the feedback.
TEST_F(DisplayStoreHotKeysTest, BrightnessPressOnItsTargets) {
    const auto store = makeStore();
    auto panel = builtInDisplay(1);
    auto monitor = externalDisplay(2, "DELL", 7, {1512, 0, 1920, 1080});
    // Taken from the store, so the expected texts follow whatever displayLabel() gives for these
    // ids.
    const auto panelLabel = store->displayLabel(1);
    const auto monitorLabel = store->displayLabel(2);
    // Steps are clamped to the range from 5% to 100%: 0.98 up gives 100%, 0.07 down gives 5%, and
    // 0.05 down stays at 5% yet still counts as applied. A monitor with no DDC values is skipped
    // and named in the detail. Together with a panel it makes the outcome partial, with no
    // percentage, since no single value describes both.
    const struct {
        const char* name;
        std::optional<double> panelBrightness; // none: only the monitor is a target
        bool withMonitor;
        BrightnessHotKeyDirection direction;
        CursorDisplayTargetReason reason;
        std::string displayName;
        std::string detail;
        std::optional<std::string> percent;
        HotKeyOutcome outcome;
    } cases[] = {
        {"UpStopsAtFull", 0.98, false, BrightnessHotKeyDirection::up, CursorDisplayTargetReason::cursor, panelLabel,
         "밝게 조절됨", "100%", HotKeyOutcome::applied},
        {"DownStopsAtTheLowest", 0.07, false, BrightnessHotKeyDirection::down, CursorDisplayTargetReason::cursor,
         panelLabel, "어둡게 조절됨", "5%", HotKeyOutcome::applied},
        {"DownFromTheLowestStays", 0.05, false, BrightnessHotKeyDirection::down,
         CursorDisplayTargetReason::selectedFallback, panelLabel, "어둡게 조절됨", "5%", HotKeyOutcome::applied},
        {"MonitorWithoutDDCValues", std::nullopt, true, BrightnessHotKeyDirection::up,
         CursorDisplayTargetReason::cursor, "선택한 디스플레이", monitorLabel + ": 모니터 밝기 확인 필요", std::nullopt,
         HotKeyOutcome::skipped},
        {"AllVisiblePartly", 0.5, true, BrightnessHotKeyDirection::up, CursorDisplayTargetReason::allVisible,
         "모든 디스플레이 2개", "밝게 조절됨 · 1개 건너뜀", std::nullopt, HotKeyOutcome::partial},
    };
    // Empty at first, so the comparison in the first row holds whatever id that feedback has.
    std::optional<UUID> previousID;
    for (const auto& c : cases) {
        std::vector<DisplaySnapshot> targets;
        // The panel goes in first, so targets[0] is the panel unless the monitor is the sole
        // target. Its brightness is set anew because the rows share one snapshot.
        if (c.panelBrightness) {
            panel.hardwareBrightness = c.panelBrightness;
            targets.push_back(panel);
        }
        if (c.withMonitor) {
            targets.push_back(monitor);
        }

        store->globalHotKeys().applyBrightnessHotKeyPress(c.direction, targets, c.reason);

        const auto& shown = feedback(store);
        EXPECT_EQ(shown.title.korean, "Ulvo 밝기 알림") << c.name;
        EXPECT_EQ(shown.displayName.korean, c.displayName) << c.name;
        EXPECT_EQ(shown.detail.korean, c.detail) << c.name;
        EXPECT_EQ(shown.percentText, c.percent) << c.name;
        EXPECT_EQ(shown.outcome, c.outcome) << c.name;
        EXPECT_EQ(shown.targetReason, c.reason) << c.name;
        // A display id is expected for a single target that was changed: 1 in the three panel
        // rows, none for the skipped monitor and none for two targets.
        EXPECT_EQ(shown.displayID, targets.size() == 1 && c.outcome != HotKeyOutcome::skipped
                                       ? std::optional<DisplayID>(targets[0].id)
                                       : std::nullopt)
            << c.name;
        EXPECT_EQ(status(store), shown.message()) << c.name;
        // Every press is a new feedback, so the brightness HUD shows each one.
        EXPECT_NE(previousID, shown.id) << c.name;
        previousID = shown.id;
    }
}

// The base of a step on an external monitor: nothing without a probe, then the probed value, then
// the value of a write still on its way.
TEST_F(DisplayStoreHotKeysTest, AProbedMonitorStepsFromItsProbedOrPendingBrightness) {
    const auto monitor = ddcTestMonitor(3);
    displayManager->displays = {monitor};
    const auto store = makeStore();
    queue->runUntilIdle();
    // A brightness the store holds without a probe of this run is not built on.
    DDCSnapshot unprobed = ddcTestProbeAnswer(40);
    unprobed.displayID = 3;
    // Puts the values straight into the published state, past the probe, so the press finds a
    // brightness of 40 but must not write.
    editableState(*store).ddcSnapshots = std::map<DisplayID, DDCSnapshot>{{3, unprobed}};
    store->globalHotKeys().applyBrightnessHotKeyPress(BrightnessHotKeyDirection::up, {monitor},
                                                      CursorDisplayTargetReason::cursor);
    EXPECT_EQ(feedback(store).outcome, HotKeyOutcome::skipped);
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());

    store->monitorControls().probeDDC(3);
    queue->runUntilIdle();
    // Answers the latest probe. The queue is drained before this so that the probe call exists,
    // and again afterwards so that the answer reaches the store.
    ddcController->answerProbe(ddcController->probeCalls().size() - 1, ddcTestProbeAnswer(40));
    queue->runUntilIdle();
    ASSERT_FALSE(store->monitorControls().isDDCBusy(3));

    // The probe answered 40 of 100, so the first step starts at 0.4. The expected raw value is
    // that target scaled back to the same range.
    const double first = brightnessHotKeyTarget(0.4, BrightnessHotKeyDirection::up);
    store->globalHotKeys().applyBrightnessHotKeyPress(BrightnessHotKeyDirection::up, {monitor},
                                                      CursorDisplayTargetReason::cursor);
    ASSERT_EQ(ddcWriteQueue->submissions().size(), 1U);
    EXPECT_EQ(ddcWriteQueue->submissions()[0].request.kind, DDCWriteRequestKind::brightnessHotKey);
    EXPECT_EQ(ddcWriteQueue->submissions()[0].request.rawValue,
              (DDCControlValue{DDCVCPCode::brightness, 40, 100}.scaledValue(first)));
    EXPECT_EQ(feedback(store).outcome, HotKeyOutcome::applied);

    // A second press while that write is pending steps on from the value being written.
    const auto pending = ddcWriteQueue->submissions()[0].request.rawValue;
    // The first write has not been completed, so the probed value is still 40 while a newer one is
    // pending.
    store->globalHotKeys().applyBrightnessHotKeyPress(BrightnessHotKeyDirection::up, {monitor},
                                                      CursorDisplayTargetReason::cursor);
    ASSERT_EQ(ddcWriteQueue->submissions().size(), 2U);
    EXPECT_EQ(ddcWriteQueue->submissions()[1].request.rawValue,
              (DDCControlValue{DDCVCPCode::brightness, static_cast<std::uint16_t>(pending), 100}.scaledValue(
                  brightnessHotKeyTarget(pending / 100.0, BrightnessHotKeyDirection::up))));
    // A second step from 40 would give the pending value again, so a strictly higher one shows
    // that the press built on the write in progress.
    EXPECT_GT(ddcWriteQueue->submissions()[1].request.rawValue, pending);
}

TEST_F(DisplayStoreHotKeysTest, AFailedNativeWriteIsToldWithItsError) {
    const auto store = makeStore();
    const auto label = store->displayLabel(1);

    // Calls the completion by hand with an outcome that carries an error and no brightness, so no
    // real write has to fail.
    store->globalHotKeys().completeBrightnessHotKeyWrite(
        1, 0.55, 0.5, label, CursorDisplayTargetReason::cursor,
        HardwareBrightnessOutcome{std::nullopt, DisplayControlError::brightnessUnsupported()});

    const auto& shown = feedback(store);
    EXPECT_EQ(shown.displayName.korean, label);
    EXPECT_EQ(shown.detail.korean, DisplayControlError::brightnessUnsupported().description());
    EXPECT_EQ(shown.outcome, HotKeyOutcome::skipped);
    // The display was known and a write was tried, so its id is kept although the outcome is
    // skipped. A monitor skipped for lack of DDC values leaves the id empty.
    EXPECT_EQ(shown.displayID, std::optional<DisplayID>(1));
    EXPECT_FALSE(shown.percentText.has_value());
    EXPECT_EQ(status(store), shown.message());
}

TEST_F(DisplayStoreHotKeysTest, ChangingTheScopeSavesItAndNamesItInTheInterfaceLanguage) {
    const struct {
        Language language;
        BrightnessHotKeyScope scope;
        std::string status;
    } cases[] = {
        {Language::korean, BrightnessHotKeyScope::allVisibleDisplays, "밝기 단축키 대상: 모든 디스플레이"},
        {Language::korean, BrightnessHotKeyScope::cursorDisplay, "밝기 단축키 대상: 마우스가 있는 디스플레이"},
        {Language::english, BrightnessHotKeyScope::allVisibleDisplays, "Brightness shortcut target: All displays"},
        {Language::english, BrightnessHotKeyScope::cursorDisplay, "Brightness shortcut target: Display with cursor"},
    };
    for (const auto& c : cases) {
        stored().language = c.language;
        // Starts from the opposite scope, so the call makes a real change: a row for cursorDisplay
        // begins with allVisibleDisplays stored.
        stored().brightnessHotKeyScope = c.scope == BrightnessHotKeyScope::cursorDisplay
                                             ? BrightnessHotKeyScope::allVisibleDisplays
                                             : BrightnessHotKeyScope::cursorDisplay;
        const auto store = makeStore();
        // The registrar is shared by the rows and construction adds to its lists, so the baseline
        // is taken after the store is made.
        const auto reconciles = globalHotKeyRegistrar->reconciledLists.size();

        store->globalHotKeys().setBrightnessHotKeyScope(c.scope);

        EXPECT_EQ(status(store), c.status);
        EXPECT_EQ(store->state().brightnessHotKeyScope.value(), c.scope);
        EXPECT_EQ(stored().brightnessHotKeyScope, c.scope);
        EXPECT_EQ(globalHotKeyRegistrar->reconciledLists.size(), reconciles) << "the hot keys are not re-registered";
    }
}

// Both triggers go through the same course: refused at start, still refused, accepted, then
// nothing left to do. The reconcile count goes 1, 2, 3 and stays at 3.
TEST_F(DisplayStoreHotKeysTest, AKeyAnotherProgramHeldIsTriedAgainOnActivationAndWhenTheSettingsOpen) {
    const struct {
        // The first trigger captures the fixture, so the activation handler is looked up when it
        // is called, after the store has been made.
        const char* name;
        std::function<void(DisplayStore&)> tryAgain;
    } triggers[] = {
        {"Activation", [this](DisplayStore&) { applicationActivationHandler(); }},
        {"SettingsWindowOpens", [](DisplayStore& store) { store.shortcuts().retryRefusedGlobalHotKeys(); }},
    };
    for (const auto& trigger : triggers) {
        // Gives each trigger counts that start from zero; the refusal has to be in place before
        // makeStore() so that the first registration fails.
        globalHotKeyRegistrar = std::make_shared<FakeGlobalHotKeyRegistrar>();
        // Another program holds the emergency keys.
        globalHotKeyRegistrar->refusedStatusByBindingID = {{"emergency-recovery", -9878}};
        const auto store = makeStore();
        queue->runUntilIdle();
        const auto refused = HotKeySummary{1, 0, {{"emergency-recovery", "Super+Shift+L", -9878}}, true};
        ASSERT_EQ(store->state().emergencyRecoveryHotKeyRegistrationSummary.value(), refused) << trigger.name;
        ASSERT_EQ(globalHotKeyRegistrar->reconciledLists.size(), 1U) << trigger.name;
        // Read after the start-up work has run, so a later difference could come from the retries
        // alone.
        const auto statusAtStart = status(store);

        // Still held: tried, and still reported taken.
        trigger.tryAgain(*store);
        queue->runUntilIdle();
        EXPECT_EQ(globalHotKeyRegistrar->reconciledLists.size(), 2U) << trigger.name;
        EXPECT_EQ(store->state().emergencyRecoveryHotKeyRegistrationSummary.value(), refused) << trigger.name;

        // The other program let go: the next try takes the keys, and the card shows it.
        globalHotKeyRegistrar->refusedStatusByBindingID.clear();
        trigger.tryAgain(*store);
        queue->runUntilIdle();
        EXPECT_EQ(globalHotKeyRegistrar->reconciledLists.size(), 3U) << trigger.name;
        EXPECT_EQ(store->state().emergencyRecoveryHotKeyRegistrationSummary.value(), (HotKeySummary{1, 1, {}, true}))
            << trigger.name;
        EXPECT_TRUE(globalHotKeyRegistrar->registeredBindingIDs().contains("emergency-recovery")) << trigger.name;
        // Trying again is quiet: the status line is not the registration's.
        EXPECT_EQ(status(store), statusAtStart) << trigger.name;

        // Every key is held now: nothing is released and taken again.
        trigger.tryAgain(*store);
        queue->runUntilIdle();
        // Still three: a retry registers again while a key is refused, and does nothing once the
        // last summary has no failure.
        EXPECT_EQ(globalHotKeyRegistrar->reconciledLists.size(), 3U) << trigger.name;
    }
}

} // namespace
} // namespace ulvo::test
