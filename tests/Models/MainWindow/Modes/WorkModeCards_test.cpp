/*
 * Checks the cards that present work modes and the menu each card opens. workModeCards lists the
 * built-in modes first and the custom ones after them, labels each by what it reaches, and marks
 * at most one as active by comparing its colour values with those saved for the connected
 * displays. workModeCardMenu picks the entries from the kind of work mode and the groups
 * available. Small builders supply the custom scenes and groups, so each case varies one thing at
 * a time.
 */
#include "Models/MainWindow/Modes/WorkModeCards.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using MenuKind = WorkModeCardMenuItem::Kind;

// All custom modes share the name "Deep work", so tests tell them apart by id. The optional step
// gets only an id, which is enough because the card asks whether there are steps at all.
DisplayScene customWorkMode(std::string id, bool withHardwareStep) {
    DisplayScene scene;
    scene.id = std::move(id);
    scene.name = "Deep work";
    scene.kind = SavedRecordKind::custom;
    if (withHardwareStep) {
        DisplaySceneHardwareAction step;
        step.id = "step";
        scene.hardwareActions.push_back(step);
    }
    return scene;
}

DisplayGroup groupNamed(std::string id, std::string name) {
    DisplayGroup group;
    group.id = std::move(id);
    group.name = std::move(name);
    return group;
}

// Reduces a menu to its kinds, so that order and presence can be compared without repeating titles
// and help texts.
std::vector<MenuKind> kindsOf(const std::vector<WorkModeCardMenuItem>& items) {
    std::vector<MenuKind> kinds;
    for (const auto& item : items) kinds.push_back(item.kind);
    return kinds;
}

// Groups add the entry for applying to a group, and only a custom mode gets the divider with
// rename and remove. The two conditions are independent, hence the four combinations.
TEST(WorkModeCardMenu, EntriesFollowTheWorkModeKindAndWhetherGroupsExist) {
    const DisplayScene builtIn = DisplayScene::builtIns().front();
    const DisplayScene custom = customWorkMode("custom", false);
    const std::vector<DisplayGroup> groups{groupNamed("g1", "책상 왼쪽"), groupNamed("g2", "Desk right")};
    struct MenuCase {
        const char* label;
        const DisplayScene* scene;
        std::vector<DisplayGroup> groups;
        std::vector<MenuKind> kinds;
    };
    // The divider appears only together with the entries behind it, so a built-in menu does not
    // end in a loose separator.
    const MenuCase cases[] = {
        {"built-in, no groups", &builtIn, {}, {MenuKind::applyToDisplay}},
        {"built-in, groups", &builtIn, groups, {MenuKind::applyToDisplay, MenuKind::applyToGroup}},
        {"custom, no groups",
         &custom,
         {},
         {MenuKind::applyToDisplay, MenuKind::divider, MenuKind::rename, MenuKind::remove}},
        {"custom, groups",
         &custom,
         groups,
         {MenuKind::applyToDisplay, MenuKind::applyToGroup, MenuKind::divider, MenuKind::rename, MenuKind::remove}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(kindsOf(workModeCardMenu(*item.scene, item.groups)), item.kinds) << item.label;
    }
    // The fullest menu, with fixed positions: 0 display, 1 group, 2 divider, 3 rename, 4 remove.
    const auto menu = workModeCardMenu(custom, groups);
    EXPECT_EQ(menu[0].title, "이 화면에만 적용");
    EXPECT_EQ(menu[1].title, "그룹에 적용");
    EXPECT_EQ(menu[1].groups, groups) << "groups in list order, by their stored names";
    EXPECT_EQ(menu[3].title, "수정");
    EXPECT_EQ(menu[3].help, "이 작업 모드 이름을 편집합니다.");
    EXPECT_EQ(menu[4].title, "삭제…");
}

TEST(WorkModeCards, HardwareStepsMarkTheCardInEitherLanguage) {
    struct ReachCase {
        bool withHardwareStep;
        Language language;
        const char* reach;
        bool hasMarker;
    };
    const ReachCase cases[] = {
        {true, Language::korean, "모니터 설정 포함", true},
        {true, Language::english, "Includes monitor settings", true},
        {false, Language::korean, "화면 색만", false},
        {false, Language::english, "Screen colors only", false},
    };
    for (const auto& item : cases) {
        // No saved values are passed, so no card is active and the accessibility label below ends
        // after the reach text.
        const auto cards = workModeCards({customWorkMode("c", item.withHardwareStep)}, item.language);
        ASSERT_EQ(cards.size(), DisplayScene::builtIns().size() + 1);
        // The single custom mode is the last card, behind all built-in ones.
        const auto& card = cards.back();
        EXPECT_EQ(card.reachLabel, item.reach);
        EXPECT_EQ(card.marker.has_value(), item.hasMarker);
        EXPECT_EQ(card.hasHardwareSteps, item.withHardwareStep);
        // The spoken label is the name, a comma and the reach text, so the hardware marker is not
        // conveyed by its symbol alone.
        EXPECT_EQ(card.accessibilityLabel, std::string("Deep work, ") + item.reach);
    }
    const auto cards = workModeCards({}, Language::korean);
    EXPECT_EQ(cards.front().name, "업무") << "built-in work modes show their name in the language";
    EXPECT_FALSE(cards.front().isCustom);
}

// A mode is active when every connected display it addresses shows its values and it addresses at
// least one. Displays outside its map are ignored, unless a fallback adjustment makes it address
// them all.
TEST(WorkModeCards, TheActiveCardIsTheFirstWhoseValuesEveryConnectedDisplayShows) {
    ColorAdjustment warm;
    warm.warmth = 0.4;
    ColorAdjustment cool;
    cool.warmth = -0.3;
    DisplayScene perDisplay = customWorkMode("per-display", false);
    // Different values per display, so one matching display cannot be taken for a match of the
    // whole mode.
    perDisplay.softwareAdjustmentsByDisplayIdentity = {{"left", warm}, {"right", cool}};
    DisplayScene sameAgain = customWorkMode("same-again", false);
    // An exact copy that always matches together with perDisplay. It comes later in the list and
    // must therefore stay inactive.
    sameAgain.softwareAdjustmentsByDisplayIdentity = perDisplay.softwareAdjustmentsByDisplayIdentity;
    DisplayScene elsewhere = customWorkMode("elsewhere", false);
    // Addresses only a display that is in none of the cases, so it must not count as matched
    // merely because nothing contradicts it.
    elsewhere.softwareAdjustmentsByDisplayIdentity = {{"absent", warm}};
    // Taken from the built-in list itself, so the case keeps matching if the numbers of that mode
    // change. The position is tied to the id "night" expected below.
    const auto night = *DisplayScene::builtIns()[1].fallbackAdjustment;
    struct ActiveCase {
        const char* label;
        // The keys are the connected displays. An empty optional means the display is connected
        // but has no saved adjustment, which is different from its key being absent.
        std::map<std::string, std::optional<ColorAdjustment>> saved;
        const char* activeID;
    };
    // In the second case left matches with warmth 0.4, but right has 0.4 where -0.3 is needed, so
    // the whole mode fails. An empty value is not treated as a neutral adjustment, otherwise a
    // neutral mode would appear applied on a display that was never given one.
    const ActiveCase cases[] = {
        {"both displays show the work mode's own values", {{"left", warm}, {"right", cool}}, "per-display"},
        {"one display differs", {{"left", warm}, {"right", warm}}, nullptr},
        {"a display the work mode leaves alone does not matter",
         {{"left", warm}, {"right", cool}, {"other", night}},
         "per-display"},
        {"a built-in's fallback reaches every display", {{"left", night}, {"other", night}}, "night"},
        {"a display with nothing saved was given no work mode's values",
         {{"left", warm}, {"right", std::nullopt}},
         nullptr},
        {"displays with nothing saved show neutral colours, yet no neutral work mode was applied",
         {{"left", std::nullopt}, {"other", std::nullopt}},
         nullptr},
        {"a display with nothing saved that the work mode leaves alone does not matter",
         {{"left", warm}, {"right", cool}, {"other", std::nullopt}},
         "per-display"},
        {"no connected display", {}, nullptr},
    };
    for (const auto& item : cases) {
        const auto cards = workModeCards({perDisplay, sameAgain, elsewhere}, Language::english, item.saved);
        // Collects every active card, not just the first, so a second active card such as
        // same-again would make the comparison fail.
        std::vector<std::string> active;
        for (const auto& card : cards) {
            if (card.isActive) active.push_back(card.scene.id);
            EXPECT_EQ(card.activeBadge, card.isActive ? "Applied" : "") << item.label;
        }
        EXPECT_EQ(active, item.activeID ? std::vector<std::string>{item.activeID} : std::vector<std::string>{})
            << item.label;
    }
    // The custom mode is the last card here, and the badge text is also appended to its spoken
    // label.
    const auto korean = workModeCards({perDisplay}, Language::korean, {{"left", warm}, {"right", cool}});
    EXPECT_EQ(korean.back().activeBadge, "적용됨");
    EXPECT_EQ(korean.back().accessibilityLabel, "Deep work, 화면 색만, 적용됨") << "a screen reader hears it too";
}

} // namespace
} // namespace ulvo
