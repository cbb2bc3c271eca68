/*
 * Checks which global shortcuts are handed over for registration, and how the combined answer is
 * split up again. Settings and the set of existing scenes go into a plan, whose list runs scenes
 * first, then emergency recovery, then brightness. After registration the plan turns one combined
 * summary and the registered ids into a summary for each family. The tests start from the same
 * settings with all families on and change one thing at a time, so the expected lists can be read
 * as differences from that state.
 */
#include "Models/HotKeys/GlobalHotKeyRegistrationPlan.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/HotKeys/HotKeyRegistrationKey.h"

namespace ulvo {
namespace {

using Failure = GlobalHotKeyRegistrationFailure;
using Summary = GlobalHotKeyRegistrationSummary;

// Serves as the emergency recovery keys in the shared settings, so giving it to another binding
// creates a clash.
const HotKeyCombination commandShiftL{37, "L", {HotKeyModifier::command, HotKeyModifier::shift}};

// The three modifiers here differ from those of the emergency keys, so scene keys built this way
// do not clash with them, whatever the key code.
HotKeyCombination sceneKeys(std::uint32_t keyCode, std::string label) {
    return {keyCode, std::move(label), {HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::command}};
}

// Every family on, two scene bindings on existing scenes, the two default brightness bindings.
GlobalHotKeySettings everyFamilyOn() {
    GlobalHotKeySettings settings;
    settings.sceneHotKeysEnabled = true;
    // The first binding is enabled and the second is not. The tests change them by index, so their
    // order matters.
    settings.sceneHotKeyBindings = {{"scene-work", "work", true, sceneKeys(18, "1")},
                                    {"scene-night", "night", false, sceneKeys(19, "2")}};
    settings.emergencyRecoveryHotKeyEnabled = true;
    settings.emergencyRecoveryHotKeyCombination = commandShiftL;
    settings.brightnessHotKeysEnabled = true;
    settings.brightnessHotKeyBindings = BrightnessHotKeyBinding::defaultBindings();
    return settings;
}

// The scenes that exist. A binding for a scene outside this set is left out of the plan.
const std::set<std::string> workAndNight{"work", "night"};

// Keeps the order of the list, since the order of registration is part of what is tested.
std::vector<std::string> bindingIDs(const std::vector<GlobalHotKeyBinding>& bindings) {
    std::vector<std::string> ids;
    for (const auto& binding : bindings) {
        ids.push_back(binding.id);
    }
    return ids;
}

// The label is display text and the modifiers are compared as a set. So shift, command, shift
// equals command, shift, while one modifier fewer or a different one makes another shortcut.
TEST(HotKeyRegistrationKey, OnlyTheKeyCodeAndTheSetOfModifiersCount) {
    const struct {
        const char* name;
        HotKeyCombination other;
        bool same;
    } cases[] = {
        {"Identical", commandShiftL, true},
        {"OtherLabel", {37, "ㅣ", {HotKeyModifier::command, HotKeyModifier::shift}}, true},
        {"OtherOrder", {37, "L", {HotKeyModifier::shift, HotKeyModifier::command}}, true},
        {"RepeatedModifier", {37, "L", {HotKeyModifier::shift, HotKeyModifier::command, HotKeyModifier::shift}}, true},
        {"OtherKeyCode", {38, "L", {HotKeyModifier::command, HotKeyModifier::shift}}, false},
        {"FewerModifiers", {37, "L", {HotKeyModifier::command}}, false},
        {"OtherModifier", {37, "L", {HotKeyModifier::command, HotKeyModifier::option}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(claimSameHotKey(commandShiftL, c.other), c.same) << c.name;
    }
}

TEST(GlobalHotKeyRegistrationPlan, WhatEachSettingRegistersInWhichOrder) {
    // The emergency keys are reserved only while that family is on. A scene binding on them is
    // then dropped even if it is disabled, and the comparison ignores label and modifier order on
    // both sides.
    const struct {
        const char* name;
        // Edits this case's own copy of the settings, so cases do not affect one another.
        std::function<void(GlobalHotKeySettings&)> change;
        std::set<std::string> availableScenes;
        std::vector<std::string> registrationIDs;
    } cases[] = {
        {"ScenesThenEmergencyThenBrightness",
         [](GlobalHotKeySettings&) {},
         workAndNight,
         {"scene-work", "scene-night", "emergency-recovery", "brightness-down", "brightness-up"}},
        {"AllFamiliesOff",
         [](GlobalHotKeySettings& s) {
             s.sceneHotKeysEnabled = s.emergencyRecoveryHotKeyEnabled = s.brightnessHotKeysEnabled = false;
         },
         workAndNight,
         {}},
        {"SceneOfADeletedSceneIsLeftOut",
         [](GlobalHotKeySettings&) {},
         {"night"},
         {"scene-night", "emergency-recovery", "brightness-down", "brightness-up"}},
        {"SceneOnTheEmergencyKeysIsLeftOut",
         [](GlobalHotKeySettings& s) { s.sceneHotKeyBindings[0].combination = commandShiftL; },
         workAndNight,
         {"scene-night", "emergency-recovery", "brightness-down", "brightness-up"}},
        {"DisabledSceneOnTheEmergencyKeysIsLeftOutToo",
         [](GlobalHotKeySettings& s) { s.sceneHotKeyBindings[1].combination = commandShiftL; },
         workAndNight,
         {"scene-work", "emergency-recovery", "brightness-down", "brightness-up"}},
        {"EmergencyKeysInAnotherModifierOrderAndLabelAreStillTheEmergencyKeys",
         [](GlobalHotKeySettings& s) {
             // Same key code and modifiers as the emergency keys, with another label and order, so
             // it must still count as a clash.
             s.sceneHotKeyBindings[0].combination = {37, "l", {HotKeyModifier::shift, HotKeyModifier::command}};
         },
         workAndNight,
         {"scene-night", "emergency-recovery", "brightness-down", "brightness-up"}},
        // A brightness binding on the emergency keys is passed on: the registrar refuses it, and
        // the refusal is counted in the brightness summary.
        {"BrightnessOnTheEmergencyKeysIsPassedOn",
         [](GlobalHotKeySettings& s) { s.brightnessHotKeyBindings[1].combination = commandShiftL; },
         workAndNight,
         {"scene-work", "scene-night", "emergency-recovery", "brightness-down", "brightness-up"}},
        {"EmergencyKeysStoredInAnotherOrderReserveTheSameKey",
         [](GlobalHotKeySettings& s) {
             // The reverse of the case before: here the reserved keys are stored in the unusual
             // order and the scene has the usual one.
             s.emergencyRecoveryHotKeyCombination = {37, "L", {HotKeyModifier::shift, HotKeyModifier::command}};
             s.sceneHotKeyBindings[0].combination = commandShiftL;
         },
         workAndNight,
         {"scene-night", "emergency-recovery", "brightness-down", "brightness-up"}},
        {"WithTheEmergencyKeyOffNothingIsReserved",
         [](GlobalHotKeySettings& s) {
             // With this family off, the scene may use the same keys and keeps its place at the
             // front of the list.
             s.emergencyRecoveryHotKeyEnabled = false;
             s.sceneHotKeyBindings[0].combination = commandShiftL;
         },
         workAndNight,
         {"scene-work", "scene-night", "brightness-down", "brightness-up"}},
        {"SceneFamilyOff",
         [](GlobalHotKeySettings& s) { s.sceneHotKeysEnabled = false; },
         workAndNight,
         {"emergency-recovery", "brightness-down", "brightness-up"}},
        {"BrightnessFamilyOff",
         [](GlobalHotKeySettings& s) { s.brightnessHotKeysEnabled = false; },
         workAndNight,
         {"scene-work", "scene-night", "emergency-recovery"}},
    };
    for (const auto& c : cases) {
        auto settings = everyFamilyOn();
        c.change(settings);
        const auto plan = GlobalHotKeyRegistrationPlan::make(settings, c.availableScenes);
        EXPECT_EQ(bindingIDs(plan.registrationList()), c.registrationIDs) << c.name;
    }
}

TEST(GlobalHotKeyRegistrationPlan, BindingsCarryTheirCommandEnabledFlagAndKeys) {
    const auto settings = everyFamilyOn();
    const auto list = GlobalHotKeyRegistrationPlan::make(settings, workAndNight).registrationList();

    // The checks below read up to index 4, so a shorter list has to stop the test here.
    ASSERT_EQ(list.size(), 5U);
    EXPECT_EQ(list[0],
              (GlobalHotKeyBinding{"scene-work", GlobalHotKeyCommand::scene("work"), true, sceneKeys(18, "1")}));
    // A disabled binding stays in the list; the registrar does not register it.
    EXPECT_EQ(list[1],
              (GlobalHotKeyBinding{"scene-night", GlobalHotKeyCommand::scene("night"), false, sceneKeys(19, "2")}));
    // Has no stored binding of its own; the id is fixed, and the keys come from the settings.
    EXPECT_EQ(list[2], (GlobalHotKeyBinding{"emergency-recovery", GlobalHotKeyCommand::emergencyRecovery(), true,
                                            commandShiftL}));
    EXPECT_EQ(list[3],
              (GlobalHotKeyBinding{"brightness-down", GlobalHotKeyCommand::brightness(BrightnessHotKeyDirection::down),
                                   true, HotKeyCombination::defaultBrightnessDown()}));
    // The last entry is the upward step, after the downward one.
    EXPECT_EQ(list[4].command, GlobalHotKeyCommand::brightness(BrightnessHotKeyDirection::up));
}

TEST(GlobalHotKeyRegistrationPlan, FamilySummariesSplitTheCombinedAnswer) {
    // The codes are sample values that must come out of the split unchanged. The id, not the key
    // text, decides which family a failure belongs to.
    const Failure nightRefused{"scene-night", "Super+Ctrl+Alt+2", -9878};
    const Failure upRefused{"brightness-up", "Super+Ctrl+Alt+]", -9868};
    const Failure recoveryRefused{"emergency-recovery", "Super+Shift+L", -9878};
    const struct {
        const char* name;
        std::function<void(GlobalHotKeySettings&)> change;
        // Holds the requested count, the registered count, the failures and whether the family is
        // on. In the first case 4 are requested, not 5, because the disabled scene is not counted
        // here, although its own family's summary does count it.
        Summary combined;
        // Each family's registered count is the number of its ids in this set. With "scene-work"
        // and "brightness-down" the counts are 1 for scenes, 0 for recovery and 1 for brightness.
        std::set<std::string> registered;
        // A family that is off reports its stored bindings as requested, so two scenes give 2
        // requested and 0 registered. A family that is on counts the bindings in the plan: with
        // one scene dropped for the emergency keys, that is 1.
        Summary scene, emergency, brightness;
    } cases[] = {
        {"EverythingRegistered",
         [](GlobalHotKeySettings&) {},
         {4, 4, {}, true},
         {"emergency-recovery", "scene-work", "brightness-down", "brightness-up"},
         // The disabled scene binding is requested but not registered.
         {2, 1, {}, true},
         {1, 1, {}, true},
         {2, 2, {}, true}},
        {"FailuresWithCodesGoToTheirFamilyInCombinedOrder",
         [](GlobalHotKeySettings& s) { s.sceneHotKeyBindings[1].enabled = true; },
         {5, 2, {recoveryRefused, nightRefused, upRefused}, true},
         {"scene-work", "brightness-down"},
         {2, 1, {nightRefused}, true},
         {1, 0, {recoveryRefused}, true},
         {2, 1, {upRefused}, true}},
        {"FamilyOffRequestsItsStoredCountAndIsNotEnabled",
         [](GlobalHotKeySettings& s) {
             s.sceneHotKeysEnabled = false;
             s.emergencyRecoveryHotKeyEnabled = false;
         },
         {2, 2, {}, true},
         {"brightness-down", "brightness-up"},
         {2, 0, {}, false},
         {1, 0, {}, false},
         {2, 2, {}, true}},
        {"ABindingLeftOutForTheEmergencyKeysIsNotCounted",
         [](GlobalHotKeySettings& s) { s.sceneHotKeyBindings[0].combination = commandShiftL; },
         {3, 3, {}, true},
         {"emergency-recovery", "brightness-down", "brightness-up"},
         {1, 0, {}, true},
         {1, 1, {}, true},
         {2, 2, {}, true}},
    };
    for (const auto& c : cases) {
        auto settings = everyFamilyOn();
        c.change(settings);
        // The same changed settings must go into both calls, because the summaries need the stored
        // counts and switches as well as the plan.
        const auto plan = GlobalHotKeyRegistrationPlan::make(settings, workAndNight);
        const auto summaries = plan.summaries(settings, c.combined, c.registered);
        EXPECT_EQ(summaries.scene, c.scene) << c.name;
        EXPECT_EQ(summaries.emergencyRecovery, c.emergency) << c.name;
        EXPECT_EQ(summaries.brightness, c.brightness) << c.name;
    }
}

TEST(GlobalHotKeyRegistrationPlan, NothingRegisteredRequestsTheStoredCounts) {
    auto settings = everyFamilyOn();
    // Points to a scene that is not in the usual set. It still counts, giving 3, because this
    // function looks at the settings alone and gets no list of scenes.
    settings.sceneHotKeyBindings.push_back({"own", "gone", true, sceneKeys(20, "3")});
    const auto summaries = GlobalHotKeyRegistrationSummaries::nothingRegistered(settings);
    // Marked as not enabled although the settings have all families on: the flag describes what is
    // registered, not what is stored.
    EXPECT_EQ(summaries.scene, (Summary{3, 0, {}, false}));
    EXPECT_EQ(summaries.emergencyRecovery, (Summary{1, 0, {}, false}));
    EXPECT_EQ(summaries.brightness, (Summary{2, 0, {}, false}));
}

TEST(GlobalHotKeyRegistrationStatus, MessagesNameTheFirstFailureWithItsCode) {
    // Nothing requested has its own sentence, so it does not read as "0 registered". With
    // failures, the text gives both counts but details only the first: 5 requested and 3
    // registered with two failures names Super+Shift+L and its code, and leaves the second out.
    const struct {
        const char* name;
        Summary summary;
        std::string message;
    } cases[] = {
        {"Registered", {4, 4, {}, true}, "전역 단축키 4개 등록됨"},
        {"NothingToRegister", {0, 0, {}, true}, "전역 단축키: 등록할 단축키 없음"},
        {"Failures",
         {5, 3, {{"emergency-recovery", "Super+Shift+L", -9878}, {"scene-work", "Super+Ctrl+Alt+1", -50}}, true},
         "전역 단축키: 3개 등록, 2개 실패 — Super+Shift+L 등록 실패(-9878)"},
        {"EverythingFailed",
         {1, 0, {{"brightness-up", "Super+Ctrl+Alt+]", 7}}, true},
         "전역 단축키: 0개 등록, 1개 실패 — Super+Ctrl+Alt+] 등록 실패(7)"},
    };
    for (const auto& c : cases) {
        // The code is written with its sign, so -9878 and 7 both appear as given.
        EXPECT_EQ(globalHotKeyStatusMessage(c.summary), c.message) << c.name;
    }
}

} // namespace
} // namespace ulvo
