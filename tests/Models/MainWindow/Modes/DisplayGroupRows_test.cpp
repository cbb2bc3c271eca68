/*
 * Checks what is shown for display groups: the subtitle with its counts, sync scope and warning,
 * the conditions for the form and for saving, and the options of the scope picker. A group refers
 * to its displays by raw identity strings, which groupRowIdentity derives from snapshots, so
 * connected displays are matched by identity and not by display ID.
 */
#include "Models/MainWindow/Modes/DisplayGroupRows.h"

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

std::string groupRowIdentity(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

TEST(DisplayGroupSubtitle, CountsScopeAndLookAlikeWarningPerLanguage) {
    const auto left = test::externalDisplay(2, "Left", 11, {0, 0, 100, 100});
    const auto right = test::externalDisplay(3, "Right", 12, {100, 0, 100, 100});
    // Two monitors of one model without serial numbers look alike.
    const auto twinA = test::externalDisplay(4, "Twin", 0, {0, 0, 100, 100});
    const auto twinB = test::externalDisplay(5, "Twin", 0, {100, 0, 100, 100});

    DisplayGroup desk;
    desk.id = "desk";
    desk.name = "Desk";
    // The last identity belongs to no snapshot, so it counts as saved but not as connected: with
    // left and right present the result is 3 saved and 2 connected.
    desk.displayIdentityRawValues = {groupRowIdentity(left), groupRowIdentity(right), "gone-identity"};

    DisplayGroup twins;
    twins.id = "twins";
    twins.name = "Twins";
    // Only the identity of twinA is stored, but twinB has the same one, which gives 1 saved and 2
    // connected.
    twins.displayIdentityRawValues = {groupRowIdentity(twinA)};

    const std::string warning = "동일하게 보이는 모니터가 이 묶음에 있어 자동 적용은 건너뜁니다.";
    struct SubtitleCase {
        const DisplayGroup* group;
        std::vector<DisplaySnapshot> displays;
        std::optional<std::string> scope;
        Language language;
        std::string expected;
    };
    // The scope part appears only when the scope equals the group's own ID: "desk" adds it, while
    // "other" or no scope leaves it out.
    const SubtitleCase cases[] = {
        {&desk, {left, right}, "desk", Language::korean, "3개 저장됨 · 2개 연결됨 · 밝기 동기화 범위"},
        {&desk, {left, right}, "desk", Language::english, "3 saved · 2 connected · brightness sync scope"},
        {&desk, {left}, std::nullopt, Language::korean, "3개 저장됨 · 1개 연결됨"},
        {&desk, {}, "other", Language::english, "3 saved · 0 connected"},
        // Every look-alike counts as connected; the warning closes the line.
        {&twins, {twinA, twinB}, std::nullopt, Language::korean, "1개 저장됨 · 2개 연결됨 · " + warning},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(displayGroupSubtitle(*item.group, item.displays, item.scope, item.language), item.expected);
    }
    const auto english = displayGroupSubtitle(twins, {twinA, twinB}, "twins", Language::english);
    // rfind from position 0 can match only at the start, so this is a prefix check. The final
    // separator shows that the warning still follows the scope.
    EXPECT_EQ(english.rfind("1 saved · 2 connected · brightness sync scope · ", 0), 0u) << english;
    EXPECT_EQ(english.find("동일"), std::string::npos) << "the warning is translated in English: " << english;
}

TEST(DisplayGroupsSection, FormAndSaveDependOnConnectedDisplays) {
    // The form is meant for exactly one connected display.
    EXPECT_FALSE(showsSingleDisplayGroupForm(0));
    EXPECT_TRUE(showsSingleDisplayGroupForm(1));
    EXPECT_FALSE(showsSingleDisplayGroupForm(2));

    struct SaveCase {
        const char* name;
        std::size_t displays;
        bool canSave;
    };
    // Saving needs at least one display and a name with something besides spaces: three spaces
    // fail with 2 displays, while " Desk " passes with 1.
    const SaveCase cases[] = {
        {"Desk", 2, true}, {"Desk", 0, false}, {"   ", 2, false}, {"", 1, false}, {" Desk ", 1, true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(canSaveDisplayGroup(item.name, item.displays), item.canSave) << item.name << " " << item.displays;
    }
}

TEST(BrightnessSyncScopePicker, AllDisplaysIsTheEmptyTagAndGroupsKeepTheirStoredNames) {
    DisplayGroup group;
    group.id = "g";
    group.name = "왼쪽 책상";
    const auto options = brightnessSyncScopeOptions({group}, Language::english);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].tag, "");
    EXPECT_EQ(options[0].title, "All displays");
    EXPECT_EQ(options[1].title, "왼쪽 책상");
    EXPECT_EQ(options[1].tag, "g");

    // The empty tag stands for no group in both directions. A group with an empty ID could not be
    // told apart from all displays.
    EXPECT_EQ(brightnessSyncScopeSelection(std::nullopt), "");
    EXPECT_EQ(brightnessSyncScopeSelection(std::string("g")), "g");
    EXPECT_EQ(brightnessSyncGroupIDForTag(""), std::nullopt);
    EXPECT_EQ(brightnessSyncGroupIDForTag("g"), std::optional<std::string>("g"));
}

} // namespace
} // namespace ulvo
