/*
 * Checks how a saved display setup is compared with the connected displays and turned into a
 * review: a title, a plan summary, three tiles, one row per plan line, and either an apply title
 * or a text in its place. makeSetupPresetReview takes the setup, the displays, the language and
 * the host page, while setupPresetReviewRow and setupPresetReviewBadge form the smaller pieces.
 * The tests hold the parts to one number, executableChangeCount, so that summary, tile, tinted
 * rows and apply button cannot disagree. They also pin the wording in both languages and the names
 * given to displays that look alike.
 */
#include "Models/MainWindow/Modes/SetupPresetReview.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/ChangePlans/DeskSetupChangePlan.h"
#include "Models/MainWindow/Modes/ModesFixtures.h"

namespace ulvo {
namespace {

using Style = SetupPresetReviewBadgeStyle;
using Path = ChangePlanControlPath;
using Risk = ChangePlanRisk;
using Policy = ChangePlanSideEffectPolicy;
using Host = SetupPresetReviewHost;

// The badge function is overloaded on three enums, control path, risk and side effect policy, and
// this table covers them in that order. Paths stay neutral whatever they touch; colour comes from
// risk, where everything beyond safe is a caution, and from the policy that needs confirmation.
TEST(SetupPresetReviewBadges, EveryCaseHasItsLabelAndColourRole) {
    const auto korean = Language::korean;
    const std::pair<SetupPresetReviewBadge, SetupPresetReviewBadge> cases[] = {
        {setupPresetReviewBadge(Path::settings, korean), {"저장 설정", Style::neutral}},
        {setupPresetReviewBadge(Path::software, korean), {"화면 색감", Style::neutral}},
        {setupPresetReviewBadge(Path::nativeBrightness, korean), {"시스템 백라이트", Style::neutral}},
        {setupPresetReviewBadge(Path::ddc, korean), {"모니터 자체 설정", Style::neutral}},
        {setupPresetReviewBadge(Path::colorProfile, korean), {"색상 기준", Style::neutral}},
        {setupPresetReviewBadge(Path::displayMode, korean), {"해상도/주사율", Style::neutral}},
        {setupPresetReviewBadge(Risk::safe, korean), {"안전", Style::safe}},
        {setupPresetReviewBadge(Risk::reversible, korean), {"되돌릴 수 있음", Style::caution}},
        {setupPresetReviewBadge(Risk::hardwarePersistent, korean), {"모니터에 남는 변경", Style::caution}},
        {setupPresetReviewBadge(Risk::screenLossRisk, korean), {"화면을 잃을 수 있음", Style::caution}},
        {setupPresetReviewBadge(Policy::previewOnly, korean), {"미리보기만", Style::neutral}},
        {setupPresetReviewBadge(Policy::requiresConfirmation, korean), {"확인 후 적용", Style::confirmation}},
        {setupPresetReviewBadge(Policy::executesImmediately, korean), {"즉시 적용", Style::neutral}},
    };
    // The expected label is the failure message, since the pairs carry no name of their own.
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected) << expected.label;
    }
    EXPECT_EQ(setupPresetReviewBadge(Risk::screenLossRisk, Language::english).label, "Could lose the screen");
}

// Two distinct monitors that both run the wide mode now. A target saved with wide is therefore no
// change, and one saved with fullHD is one switch. Tests copy the members they need to alter.
struct ReviewWorld {
    DisplaySnapshot studio = test::modesFixtureMonitor(2, 21, test::modesFixtureWideMode());
    DisplaySnapshot other = test::modesFixtureMonitor(3, 22, test::modesFixtureWideMode());
    DisplaySetupPresetMode wide = test::modesFixtureSavedMode(test::modesFixtureWideMode());
    DisplaySetupPresetMode fullHD = test::modesFixtureSavedMode(test::modesFixtureFullHDMode());
    // Must stay below studio and other: members are initialised in declaration order, and this
    // list copies both.
    std::vector<DisplaySnapshot> displays{studio, other};
};

TEST(SetupPresetReview, ApplyIsOfferedOnlyByTheModesPageAndOnlyWithARealSwitch) {
    const ReviewWorld world;
    // Studio goes from wide to fullHD and the other monitor stays at wide, so exactly one of the
    // two targets counts as a switch.
    const auto oneSwitch = test::modesFixtureSetup(
        {test::modesFixtureTarget(world.studio, world.fullHD), test::modesFixtureTarget(world.other, world.wide)});
    const auto allCurrent = test::modesFixtureSetup(
        {test::modesFixtureTarget(world.studio, world.wide), test::modesFixtureTarget(world.other, world.wide)});
    // The cases cross one switch or none with the two hosts. The setups are held by pointer, so
    // both locals must outlive the table.
    struct ApplyCase {
        const char* label;
        const DisplaySetupPreset* setup;
        Host host;
        std::size_t changes;
        bool offersApply;
        // The text expected where the apply button would be, or nullptr when the button is offered
        // and no such text may exist.
        const char* inItsPlace;
    };
    // The change count does not depend on the host: without a display page to apply on, the review
    // still reports 1 but withholds the button. With 0 changes both hosts give the same reason, so
    // having nothing to change takes precedence over having no display.
    const ApplyCase cases[] = {
        {"switch, modes page", &oneSwitch, Host::modesPage, 1, true, nullptr},
        {"switch, no display", &oneSwitch, Host::noDisplayModesPage, 1, false, "적용할 디스플레이 없음"},
        {"all current, modes page", &allCurrent, Host::modesPage, 0, false,
         "현재 값과 달라지는 해상도나 주사율이 없습니다."},
        {"all current, no display", &allCurrent, Host::noDisplayModesPage, 0, false,
         "현재 값과 달라지는 해상도나 주사율이 없습니다."},
    };
    for (const auto& item : cases) {
        const auto review = makeSetupPresetReview(*item.setup, world.displays, Language::korean, item.host);
        EXPECT_EQ(review.executableChangeCount, item.changes) << item.label;
        EXPECT_EQ(review.applyTitle.has_value(), item.offersApply) << item.label;
        if (item.inItsPlace) {
            EXPECT_EQ(review.noApplyText, std::optional<std::string>(item.inItsPlace)) << item.label;
        } else {
            EXPECT_FALSE(review.noApplyText.has_value()) << item.label;
        }
        // The tile of what will change is always there and counts the switches, zero included.
        ASSERT_EQ(review.tiles.size(), 3u) << item.label;
        EXPECT_EQ(review.tiles[1].title, "바뀔 항목") << item.label;
        EXPECT_EQ(review.tiles[1].value, "해상도/주사율 " + std::to_string(item.changes) + "개") << item.label;
    }
    // The plan lists mode lines even when every saved mode is already current.
    const auto review = makeSetupPresetReview(allCurrent, world.displays, Language::korean, Host::modesPage);
    EXPECT_GE(review.rows.size(), 2u);
}

// The cases give no expected number. They take executableChangeCount as the reference and require
// every other place that shows a count to match it, which also covers targets that cannot be
// resolved.
TEST(SetupPresetReview, ThePlanSummaryTheTileAndTheApplyButtonCountTheSameSwitches) {
    const ReviewWorld world;
    auto twin = world.other;
    twin.id = 4; // the same identity twice: the target is ambiguous and skipped
    // A display that is connected but reports no current mode, so there is nothing to compare the
    // saved fullHD mode with.
    auto unknownCurrent = world.studio;
    unknownCurrent.currentMode.reset();
    struct CountCase {
        const char* label;
        std::vector<DisplaySnapshot> displays;
        DisplaySetupPreset setup;
    };
    const CountCase cases[] = {
        {"two switches", world.displays,
         test::modesFixtureSetup({test::modesFixtureTarget(world.studio, world.fullHD),
                                  test::modesFixtureTarget(world.other, world.fullHD)})},
        {"ambiguous target",
         {world.studio, world.other, twin},
         test::modesFixtureSetup({test::modesFixtureTarget(world.studio, world.fullHD),
                                  test::modesFixtureTarget(world.other, world.fullHD)})},
        {"unknown current mode",
         {unknownCurrent},
         test::modesFixtureSetup({test::modesFixtureTarget(world.studio, world.fullHD)})},
        {"no displays", {}, test::modesFixtureSetup({test::modesFixtureTarget(world.studio, world.fullHD)})},
    };
    for (const auto& item : cases) {
        const auto review = makeSetupPresetReview(item.setup, item.displays, Language::korean, Host::modesPage);
        const std::string counted = std::to_string(review.executableChangeCount);
        // A prefix check that includes the separator after the number, so the summary must open
        // with the exact count while the text behind it stays free.
        EXPECT_EQ(review.planSummary.rfind("바뀔 해상도/주사율 " + counted + "개 · ", 0), 0u)
            << item.label << ": " << review.planSummary;
        // Counts the rows marked for confirmation. Each executable switch must have exactly one
        // such row, and compared-only lines must have none.
        std::size_t tinted = 0;
        for (const auto& row : review.rows) tinted += row.isConfirmationTinted ? 1 : 0;
        EXPECT_EQ(tinted, review.executableChangeCount) << item.label;
        // This host can offer apply, so here the button depends on the count alone.
        EXPECT_EQ(review.applyTitle.has_value(), review.executableChangeCount > 0) << item.label;
    }
}

TEST(SetupPresetReview, AnEmptySetupCountsNothingAndEnglishHeaderAndTilesAreItsOwnWording) {
    // A setup without targets, reviewed without displays. The review still has its full frame of
    // title, tiles and one row, so the view needs no special empty layout.
    const auto empty = test::modesFixtureSetup({}, "Desk");
    const auto korean = makeSetupPresetReview(empty, {}, Language::korean, Host::modesPage);
    EXPECT_EQ(korean.title, "바뀔 내용 미리보기 — Desk");
    ASSERT_EQ(korean.rows.size(), 1u) << "the plan's single placeholder line";
    EXPECT_EQ(korean.tiles[0].value, "0개 디스플레이");
    ASSERT_EQ(korean.tiles.size(), 3u);
    EXPECT_EQ(korean.tiles[1].value, "해상도/주사율 0개") << "nothing will change, and the tile says so";
    EXPECT_EQ(korean.tiles[2].title, "비교만 (안 바뀜)");
    EXPECT_FALSE(korean.applyTitle.has_value());

    const auto english = makeSetupPresetReview(empty, {}, Language::english, Host::modesPage);
    EXPECT_EQ(english.title, "Review changes — Desk");
    // Zero takes the plural in English; the singular is used for exactly one, as checked further
    // down.
    EXPECT_EQ(english.tiles[0].value, "0 displays");
    ASSERT_EQ(english.tiles.size(), 3u);
    EXPECT_EQ(english.tiles[1].title, "Will change");
    EXPECT_EQ(english.tiles[1].value, "Resolution/refresh rate: 0");
    EXPECT_EQ(english.tiles[2].title, "Compared only (unchanged)");
    EXPECT_EQ(english.noApplyText, std::optional<std::string>("No resolution or refresh rate differs from now."));

    const ReviewWorld world;
    // One target against two connected displays. The first tile says "1 display", so it counts the
    // targets saved in the setup and not the displays that are plugged in.
    const auto one =
        makeSetupPresetReview(test::modesFixtureSetup({test::modesFixtureTarget(world.studio, world.fullHD)}),
                              world.displays, Language::english, Host::modesPage);
    EXPECT_EQ(one.tiles[0].value, "1 display");
    ASSERT_EQ(one.tiles.size(), 3u);
    EXPECT_EQ(one.tiles[1].title, "Will change");
    EXPECT_EQ(one.tiles[1].value, "Resolution/refresh rate: 1");
    EXPECT_EQ(one.applyTitle, std::optional<std::string>("Apply"));
}

// Two displays of one name: each line of the review names its target apart from the other, by the
// connected display where the target has one, else by the label saved with the setup.
TEST(SetupPresetReview, TargetsOfLookAlikesAreNamedApartInBothLanguages) {
    // Each display gets the same wide mode, so only id, serial, name, connector and the built-in
    // flag tell them apart.
    const auto lookAlike = [](DisplayID id, std::uint32_t serial, const char* name, const char* connector,
                              bool isBuiltin) {
        auto display = test::modesFixtureMonitor(id, serial, test::modesFixtureWideMode());
        display.name = name;
        display.connector = connector;
        display.isBuiltin = isBuiltin;
        return display;
    };
    const auto dellLeft = lookAlike(2, 21, "DELL U2720Q", "DP-1", false);
    const auto dellRight = lookAlike(3, 22, "DELL U2720Q", "DP-2", false);
    const auto panelOne = lookAlike(4, 31, "Built-in Display", "WL-1", true);
    const auto panelTwo = lookAlike(5, 32, "Built-in Display", "WL-2", true);
    // A nested compositor's panels without serial numbers share one identity.
    const auto twinOne = lookAlike(6, 0, "Built-in Display", "WL-1", true);
    const auto twinTwo = lookAlike(7, 0, "Built-in Display", "WL-2", true);
    // Saves a target without a mode and replaces its label with the given one. The saved label can
    // then be told from the name of the connected display, which is what shows the source a review
    // line used.
    const auto savedAs = [](const DisplaySnapshot& display, std::string label) {
        auto target = test::modesFixtureTarget(display, std::nullopt);
        target.displayLabel = std::move(label);
        return target;
    };
    // The expected lists hold one name per target in the order the targets were saved.
    struct LookAlikeCase {
        const char* name;
        std::vector<DisplaySetupPresetTarget> targets;
        std::vector<DisplaySnapshot> connected;
        std::vector<std::string> korean;
        std::vector<std::string> english;
    };
    // In the last case only the left monitor is connected. It has no look-alike among the
    // connected displays, so it is shown as plain "DELL U2720Q", while the missing one falls back
    // to its saved label "DELL U2720Q (DP-2)". The Korean lists show that the built-in name is
    // translated even when it comes from a saved label, with the connector kept as it is.
    const std::vector<LookAlikeCase> cases{
        {"two monitors of one model, both connected",
         {savedAs(dellLeft, "DELL U2720Q (DP-1)"), savedAs(dellRight, "DELL U2720Q (DP-2)")},
         {dellLeft, dellRight},
         {"DELL U2720Q (DP-1)", "DELL U2720Q (DP-2)"},
         {"DELL U2720Q (DP-1)", "DELL U2720Q (DP-2)"}},
        {"two panels of a nested compositor, both connected",
         {savedAs(panelOne, "Built-in Display (WL-1)"), savedAs(panelTwo, "Built-in Display (WL-2)")},
         {panelOne, panelTwo},
         {"내장 디스플레이 (WL-1)", "내장 디스플레이 (WL-2)"},
         {"Built-in Display (WL-1)", "Built-in Display (WL-2)"}},
        {"panels sharing one identity match neither and keep their saved names",
         {savedAs(twinOne, "Built-in Display (WL-1)"), savedAs(twinTwo, "Built-in Display (WL-2)")},
         {twinOne, twinTwo},
         {"내장 디스플레이 (WL-1)", "내장 디스플레이 (WL-2)"},
         {"Built-in Display (WL-1)", "Built-in Display (WL-2)"}},
        {"one of the pair unplugged",
         {savedAs(dellLeft, "DELL U2720Q (DP-1)"), savedAs(dellRight, "DELL U2720Q (DP-2)")},
         {dellLeft},
         {"DELL U2720Q", "DELL U2720Q (DP-2)"},
         {"DELL U2720Q", "DELL U2720Q (DP-2)"}},
    };
    // The name each target's lines show, once per target.
    const auto shownTargets = [](const SetupPresetReview& review) {
        std::vector<std::string> names;
        for (const auto& row : review.rows) {
            if (row.targetLabel && (names.empty() || names.back() != *row.targetLabel))
                names.push_back(*row.targetLabel);
        }
        return names;
    };
    for (const auto& lookAlikeCase : cases) {
        // Adds the case name to a failure of either comparison below, in addition to the file and
        // line.
        SCOPED_TRACE(lookAlikeCase.name);
        // The same setup is reviewed in both languages, so any difference comes from the language
        // and not from what was saved.
        const auto setup = test::modesFixtureSetup(lookAlikeCase.targets);
        EXPECT_EQ(
            shownTargets(makeSetupPresetReview(setup, lookAlikeCase.connected, Language::korean, Host::modesPage)),
            lookAlikeCase.korean);
        EXPECT_EQ(
            shownTargets(makeSetupPresetReview(setup, lookAlikeCase.connected, Language::english, Host::modesPage)),
            lookAlikeCase.english);
    }
}

// Before and after have different fallbacks: a missing before value reads as unknown, a missing
// after value as unchanged. A missing target stays empty instead of getting a filler text.
TEST(SetupPresetReviewRow, MissingValuesAndTargetAreShownAsSuch) {
    DisplayChangePlanEntry entry;
    entry.id = "line";
    entry.title = "배치 정보 일치";
    entry.sideEffectPolicy = Policy::requiresConfirmation;
    const auto row = setupPresetReviewRow(entry, Language::korean);
    EXPECT_EQ(row.beforeValue, "알 수 없음");
    EXPECT_EQ(row.afterValue, "그대로");
    EXPECT_FALSE(row.targetLabel.has_value());
    // The tint comes from the policy that requires confirmation, not from the presence of values,
    // which are all missing here.
    EXPECT_TRUE(row.isConfirmationTinted);

    // The entry is reused with its after value still unset, so this pass shows that given values
    // go through unaltered while the remaining gap gets its English fallback.
    entry.beforeValue = "2560 x 1440";
    entry.targetLabel = "Studio";
    entry.sideEffectPolicy = Policy::previewOnly;
    const auto filled = setupPresetReviewRow(entry, Language::english);
    EXPECT_EQ(filled.beforeValue, "2560 x 1440");
    EXPECT_EQ(filled.afterValue, "Unchanged");
    EXPECT_EQ(filled.targetLabel, std::optional<std::string>("Studio"));
    EXPECT_FALSE(filled.isConfirmationTinted);
}

} // namespace
} // namespace ulvo
