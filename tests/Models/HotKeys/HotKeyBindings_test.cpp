/*
 * Checks how key combinations are shown and stored as JSON, and how lists of scene and brightness
 * bindings are given defaults, cleaned, merged and freed of conflicts. The builders combination()
 * and sceneBinding() make the inputs, and ids() reduces a result to its ids so that membership and
 * order are compared in one step. The later tests build on the earlier ones: merging and conflict
 * resolution are judged against the default bindings whose contents and order are pinned first.
 * The tests share one constant modifier list and no changing state, so they can run in any order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/HotKeys/HotKeyBindingConflictResolver.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using Modifiers = std::vector<HotKeyModifier>;

// This order differs from the shown one (Super+Ctrl+Alt), so a combination built with it also
// exercises the reordering in displayLabel().
const Modifiers controlOptionCommand{HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::command};

HotKeyCombination combination(std::uint32_t keyCode, std::string label, Modifiers modifiers = controlOptionCommand) {
    return HotKeyCombination{keyCode, std::move(label), std::move(modifiers)};
}

// The parameters are not in the struct's field order: sceneID comes last here so that tests which
// don't care about the scene can leave it out.
SceneHotKeyBinding sceneBinding(std::string id, bool enabled, HotKeyCombination keys, std::string sceneID = "s") {
    return SceneHotKeyBinding{std::move(id), std::move(sceneID), enabled, std::move(keys)};
}

// Order and repeats are kept, so a binding that was dropped, doubled or moved changes the result.
std::vector<std::string> ids(const std::vector<SceneHotKeyBinding>& bindings) {
    std::vector<std::string> result;
    for (const auto& binding : bindings) {
        result.push_back(binding.id);
    }
    return result;
}

// The shown order is Super, Ctrl, Alt, Shift, then the key. An empty key label adds no trailing
// plus ({command} with "" gives "Super"), while a "+" key gives "Ctrl++", so a shown label can't
// simply be split at its plus signs. A modifier recorded as the key itself stays last, outside
// that order: shift with the command sign as label gives "Shift+Super".
TEST(HotKeyCombination, DisplayLabelNamesTheModifiersInTheDesktopsOrderWhateverTheStoredOrder) {
    using M = HotKeyModifier;
    struct {
        HotKeyCombination keys;
        const char* shown;
    } const cases[] = {
        {combination(37, "L", {M::command, M::shift}), "Super+Shift+L"},
        {combination(37, "L", {M::shift, M::command}), "Super+Shift+L"},
        // A hand-edited list that names a modifier twice still holds it once.
        {combination(37, "L", {M::shift, M::command, M::shift}), "Super+Shift+L"},
        {combination(37, "L", {M::shift, M::option, M::control, M::command}), "Super+Ctrl+Alt+Shift+L"},
        {combination(18, "1"), "Super+Ctrl+Alt+1"},
        {combination(18, "1", {M::control, M::command}), "Super+Ctrl+1"},
        {combination(18, "1", {M::option, M::control}), "Ctrl+Alt+1"},
        {combination(18, "1", {}), "1"},
        // A letter recorded in lower case reads as the key is marked.
        {combination(37, "l", {M::command, M::shift}), "Super+Shift+L"},
        // The modifier key alone, recorded with its sign as the label.
        {combination(55, "\u2318", {M::shift}), "Shift+Super"},
        {combination(56, "\u21E7", {}), "Shift"},
        {combination(24, "+", {M::control}), "Ctrl++"},
        {combination(37, "", {M::command}), "Super"},
        {HotKeyCombination::defaultEmergencyRecovery(), "Super+Shift+L"},
        {HotKeyCombination::defaultBrightnessDown(), "Super+Ctrl+Alt+["},
        {HotKeyCombination::defaultBrightnessUp(), "Super+Ctrl+Alt+]"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.keys.displayLabel(), testCase.shown) << testCase.shown;
    }
    // The label says nothing about the key code, so the codes are checked apart from it. "[" is 33
    // and "]" is 30: the brightness-down key has the higher code.
    EXPECT_EQ(HotKeyCombination::defaultEmergencyRecovery(), combination(37, "L", {M::command, M::shift}));
    EXPECT_EQ(HotKeyCombination::defaultBrightnessDown().keyCode, 33u);
    EXPECT_EQ(HotKeyCombination::defaultBrightnessUp().keyCode, 30u);
}

TEST(HotKeyCombination, CodingRequiresEveryKeyAndKnownModifiers) {
    // 4294967295 is the largest value a 32-bit unsigned key code can hold, so the round trip
    // covers the upper limit.
    const auto keys = combination(4294967295u, "[", {HotKeyModifier::shift});
    const json stored = keys;
    EXPECT_EQ(stored, (json{{"keyCode", 4294967295u}, {"keyLabel", "["}, {"modifiers", {"shift"}}}));
    EXPECT_EQ(stored.get<HotKeyCombination>(), keys);
    for (const char* key : {"keyCode", "keyLabel", "modifiers"}) {
        // A fresh copy for each round, so exactly one key is missing at a time.
        auto missing = stored;
        missing.erase(key);
        EXPECT_THROW(missing.get<HotKeyCombination>(), JSONDecodingError) << key;
    }
    // Each value is one that a plain conversion would accept or bend: 4294967296 would wrap to 0,
    // -1 to 4294967295, and 3.5 would be cut to 3. Decoding has to refuse them, and a number
    // written as text too.
    for (const json& keyCode : {json(4294967296u), json(-1), json("37"), json(3.5)}) {
        auto bad = stored;
        bad["keyCode"] = keyCode;
        EXPECT_THROW(bad.get<HotKeyCombination>(), JSONDecodingError) << keyCode.dump();
    }
    auto unknown = stored;
    // The shift modifier is stored as lower-case "shift". A capitalised name is refused, and it
    // fails the whole combination instead of being left out of the list.
    unknown["modifiers"] = {"Command"};
    EXPECT_THROW(unknown.get<HotKeyCombination>(), JSONDecodingError);
}

TEST(HotKeyBindingCoding, BindingsRequireAllFourKeys) {
    const auto scene = sceneBinding("scene-x", false, combination(18, "1"), "x");
    const json storedScene = scene;
    EXPECT_EQ(storedScene.get<SceneHotKeyBinding>(), scene);
    const BrightnessHotKeyBinding brightness{"b", BrightnessHotKeyDirection::up, true, combination(30, "]")};
    const json storedBrightness = brightness;
    // The direction is stored as text, so the stored form doesn't depend on the enumerators'
    // order.
    EXPECT_EQ(storedBrightness["direction"], "up");
    EXPECT_EQ(storedBrightness.get<BrightnessHotKeyBinding>(), brightness);
    for (const char* key : {"id", "sceneID", "enabled", "combination"}) {
        auto missing = storedScene;
        missing.erase(key);
        EXPECT_THROW(missing.get<SceneHotKeyBinding>(), JSONDecodingError) << key;
    }
    for (const char* key : {"id", "direction", "enabled", "combination"}) {
        auto missing = storedBrightness;
        missing.erase(key);
        EXPECT_THROW(missing.get<BrightnessHotKeyBinding>(), JSONDecodingError) << key;
    }
    // An unknown scope throws; it doesn't fall back to a default scope.
    EXPECT_THROW(json("everywhere").get<BrightnessHotKeyScope>(), JSONDecodingError);
    EXPECT_EQ(json("allVisibleDisplays").get<BrightnessHotKeyScope>(), BrightnessHotKeyScope::allVisibleDisplays);
}

TEST(SceneHotKeyBindingDefaults, OneBindingPerBuiltInSceneOnItsDigit) {
    const auto defaults = SceneHotKeyBinding::defaultBindings();
    // The codes for the digits 1 to 5 are not consecutive: 5 is 23, not 22. They can't be worked
    // out from the digit, hence the table.
    const std::vector<std::pair<std::string, std::uint32_t>> expected{
        {"work", 18}, {"night", 19}, {"design", 20}, {"meeting", 21}, {"movie", 23}};
    // Fatal on purpose, because the loop indexes defaults by the expected size.
    ASSERT_EQ(defaults.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        // Id, label and scene all follow from the row: index 4 gives "scene-movie", label "5",
        // code 23 and scene "movie".
        EXPECT_EQ(defaults[index],
                  sceneBinding("scene-" + expected[index].first, true,
                               combination(expected[index].second, std::to_string(index + 1)), expected[index].first));
    }
    // Down comes before up. The merge and conflict tests below rely on this order when they index
    // [0] and [1].
    EXPECT_EQ(
        BrightnessHotKeyBinding::defaultBindings(),
        (std::vector<BrightnessHotKeyBinding>{
            {"brightness-down", BrightnessHotKeyDirection::down, true, HotKeyCombination::defaultBrightnessDown()},
            {"brightness-up", BrightnessHotKeyDirection::up, true, HotKeyCombination::defaultBrightnessUp()}}));
}

TEST(HotKeyBindingNormalisation, DropsBlankAndRepeatedIdsAndSortsModifiers) {
    const auto keys = combination(18, "1");
    // Of the four ids, the second "a" is a repeat and "  " is blank, so both go. " a" stays as an
    // id of its own: ids are compared as written, without trimming.
    const auto normalized =
        SceneHotKeyBinding::normalized({sceneBinding("a", true, keys), sceneBinding("  ", true, keys),
                                        sceneBinding("a", false, keys), sceneBinding(" a", true, keys)});
    EXPECT_EQ(ids(normalized), (std::vector<std::string>{"a", " a"}));
    // The first binding with an id wins: the kept "a" is the enabled one, not the later disabled
    // one.
    EXPECT_TRUE(normalized[0].enabled);

    const auto sorted = SceneHotKeyBinding::normalized({sceneBinding(
        "x", true, combination(37, "L", {HotKeyModifier::shift, HotKeyModifier::command, HotKeyModifier::shift}))});
    EXPECT_EQ(sorted[0].combination.modifiers, (Modifiers{HotKeyModifier::command, HotKeyModifier::shift}));
    EXPECT_EQ(sorted[0].combination.displayLabel(), "Super+Shift+L");
}

TEST(HotKeyBindingMerge, DefaultsComeFirstInOrderAndOwnBindingsFollow) {
    EXPECT_EQ(SceneHotKeyBinding::mergedWithDefaultBindings({}), SceneHotKeyBinding::defaultBindings());

    // This is a copy, so switching it off leaves the default list built for the expectation
    // untouched.
    auto onlyNight = SceneHotKeyBinding::defaultBindings()[1];
    onlyNight.enabled = false;
    auto expectedNight = SceneHotKeyBinding::defaultBindings();
    expectedNight[1].enabled = false;
    // One stored binding is enough: it replaces the default with its id in place, and the other
    // four are filled in.
    EXPECT_EQ(SceneHotKeyBinding::mergedWithDefaultBindings({onlyNight}), expectedNight);

    const auto own = sceneBinding("mine", true, combination(0, "A"), "custom");
    const auto reboundWork = sceneBinding("scene-work", true, combination(0, "Z"), "work");
    // The user's own binding is passed first but ends up last, while the stored "scene-work" takes
    // its default's slot at the front: five defaults plus one own binding make six.
    const auto merged = SceneHotKeyBinding::mergedWithDefaultBindings({own, reboundWork});
    EXPECT_EQ(ids(merged), (std::vector<std::string>{"scene-work", "scene-night", "scene-design", "scene-meeting",
                                                     "scene-movie", "mine"}));
    EXPECT_EQ(merged.front(), reboundWork);
    EXPECT_EQ(merged.back(), own);

    // A stored default id keeps its stored direction.
    const BrightnessHotKeyBinding wrongWay{"brightness-up", BrightnessHotKeyDirection::down, true, combination(1, "U")};
    const auto brightness = BrightnessHotKeyBinding::mergedWithDefaultBindings({wrongWay});
    ASSERT_EQ(brightness.size(), 2u);
    EXPECT_EQ(brightness[0], BrightnessHotKeyBinding::defaultBindings()[0]);
    // The match is by id alone. No third binding is added to make up for the missing "up"
    // direction, so both entries now point down.
    EXPECT_EQ(brightness[1], wrongWay);
}

TEST(HotKeyBindingConflictResolver, ReservedAndEarlierBindingsWin) {
    const auto reserved = HotKeyCombination::defaultEmergencyRecovery();
    // Combinations are claimed in turn: the reserved one, then enabled scene bindings in list
    // order, then brightness bindings. Here "on-reserved" loses to the reserved keys, "first"
    // claims code 18 and "second" loses to it.
    const auto resolved = HotKeyBindingConflictResolver::resolve(
        {sceneBinding("on-reserved", true, combination(37, "L", {HotKeyModifier::command, HotKeyModifier::shift})),
         sceneBinding("first", true, combination(18, "1")),
         // Same key and modifiers under another label still conflict.
         sceneBinding("second", true, combination(18, "one")),
         sceneBinding("disabled-on-down", false, HotKeyCombination::defaultBrightnessDown())},
        {}, reserved);
    std::vector<bool> sceneUsable;
    for (const auto& binding : resolved.sceneBindings) {
        sceneUsable.push_back(binding.enabled);
    }
    // One flag for each input, so this also shows that a losing binding is switched off in its
    // place and not removed.
    EXPECT_EQ(sceneUsable, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(resolved.sceneBindings[2].combination.keyLabel, "one");
    // The empty brightness list comes back as the two defaults, usable: the disabled scene
    // binding on Super+Ctrl+Alt+[ claimed nothing.
    EXPECT_EQ(resolved.brightnessBindings, BrightnessHotKeyBinding::defaultBindings());

    // The counterpart of the disabled scene above: an enabled one does claim the combination, so
    // brightness-down is switched off while brightness-up, on another key, stays usable.
    const auto taken = HotKeyBindingConflictResolver::resolve(
        {sceneBinding("enabled-on-down", true, HotKeyCombination::defaultBrightnessDown())}, {}, reserved);
    EXPECT_TRUE(taken.sceneBindings[0].enabled);
    EXPECT_FALSE(taken.brightnessBindings[0].enabled);
    EXPECT_TRUE(taken.brightnessBindings[1].enabled);
}

TEST(HotKeyBindingConflictResolver, TheReservedCombinationIsClaimedEvenBeforeBrightnessBindings) {
    // With no scene bindings, the reserved combination is the only rival. The defaults that fill
    // the empty brightness list go through the same check as stored bindings.
    const auto resolved = HotKeyBindingConflictResolver::resolve({}, {}, HotKeyCombination::defaultBrightnessUp());
    ASSERT_EQ(resolved.brightnessBindings.size(), 2u);
    EXPECT_TRUE(resolved.brightnessBindings[0].enabled);
    EXPECT_FALSE(resolved.brightnessBindings[1].enabled);
}

} // namespace
} // namespace ulvo
