/*
 * Checks how the resolution card turns a list of display modes into chips, overflow entries, a
 * pending mode and texts. The helpers build modes with fresh identifiers, and the tests pass them
 * to Card::make or straight to the static rules it is compared with: labels, pending mode choice,
 * change count, rate and scale equality. Modes become labels by point size, a picked label is
 * resolved back to one mode, and that mode is compared with the current one to count the changes.
 * Expected modes are matched by identifier, since several modes may share a label.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/ResolutionCard.h"

namespace ulvo {
namespace {

using Card = ResolutionCard;

// A pixel size of 0 stands for the point size, which makes a 1x mode; passing 3840 × 2160 for 1920
// × 1080 points makes a 2x one.
DisplayModeSnapshot resolutionCardMode(std::int64_t width, std::int64_t height, double rate,
                                       std::int64_t pixelWidth = 0, std::int64_t pixelHeight = 0) {
    // The counter lives across calls and tests, so two modes with equal sizes and rates still
    // differ by identifier. Tests must compare identifiers they have kept and not expect fixed
    // numbers.
    static std::int32_t nextID = 1;
    return DisplayModeSnapshot::make(nextID++, width, height, pixelWidth ? pixelWidth : width,
                                     pixelHeight ? pixelHeight : height, rate, false);
}

// Distinct resolutions, largest first: 5120 × 2880 down to 800 × 600.
std::vector<DisplayModeSnapshot> resolutionCardLadder(std::size_t count) {
    // The table holds nine sizes and the loop indexes it without a check, so count must not exceed
    // 9. The descending area order lets a test use an index as the rank by area.
    const std::vector<std::pair<int, int>> sizes{{5120, 2880}, {3840, 2160}, {3200, 1800}, {2560, 1440}, {2048, 1152},
                                                 {1920, 1080}, {1600, 900},  {1280, 720},  {800, 600}};
    std::vector<DisplayModeSnapshot> modes;
    for (std::size_t index = 0; index < count; ++index) {
        modes.push_back(resolutionCardMode(sizes[index].first, sizes[index].second, 60));
    }
    return modes;
}

std::vector<std::string> resolutionCardLabels(const std::vector<DisplayModeSnapshot>& modes,
                                              std::initializer_list<std::size_t> indexes) {
    std::vector<std::string> labels;
    // Expected labels come from the same resolutionLabel the card uses, so this helper tests which
    // modes are chosen and in what order, not how a label is spelled.
    for (const auto index : indexes) labels.push_back(Card::resolutionLabel(modes[index]));
    return labels;
}

TEST(ResolutionCard, ChipsKeepTheCurrentResolutionAndOverflowKeepsAreaOrder) {
    struct Case {
        const char* why;
        std::size_t modeCount;
        std::optional<std::size_t> currentIndex;
        std::vector<std::size_t> chips;
        std::vector<std::size_t> overflow;
    };
    // At most six labels become chips. A current resolution outside the six largest takes the
    // sixth place, and the label it pushes out goes to the overflow. With nine modes and index 7
    // current, the chips are 0 to 4 and 7, and the overflow is 5, 6 and 8, still by falling area.
    const std::vector<Case> cases{
        {"six labels: all chips", 6, 5, {0, 1, 2, 3, 4, 5}, {}},
        {"seven, current among the six largest", 7, 2, {0, 1, 2, 3, 4, 5}, {6}},
        {"seven, no current mode", 7, std::nullopt, {0, 1, 2, 3, 4, 5}, {6}},
        {"seven, current the smallest", 7, 6, {0, 1, 2, 3, 4, 6}, {5}},
        {"nine, current eighth by area", 9, 7, {0, 1, 2, 3, 4, 7}, {5, 6, 8}},
    };
    for (const auto& c : cases) {
        const auto modes = resolutionCardLadder(c.modeCount);
        const auto current = c.currentIndex ? std::optional(modes[*c.currentIndex]) : std::nullopt;
        const auto card = Card::make(current, modes, std::nullopt, Language::korean);
        std::vector<std::string> chips, overflow;
        for (auto i : c.chips) chips.push_back(Card::resolutionLabel(modes[i]));
        for (auto i : c.overflow) overflow.push_back(Card::resolutionLabel(modes[i]));
        EXPECT_EQ(card.optionLabels, chips) << c.why;
        EXPECT_EQ(card.overflowOptionLabels, overflow) << c.why;
    }
}

TEST(ResolutionCard, LabelsAreDistinctPointSizesLargestAreaFirstInFirstSeenOrderOnTies) {
    // The four 1920 × 1080 and 1600 × 900 repeats differ in rate or pixel size only, so they
    // collapse into their labels. 1600 × 900 and 1200 × 1200 both cover 1440000 points, and the
    // one seen first leads; the swapped list below turns that pair around.
    const std::vector<DisplayModeSnapshot> modes{
        resolutionCardMode(1600, 900, 60),     resolutionCardMode(1920, 1080, 60),
        resolutionCardMode(1920, 1080, 59.94), resolutionCardMode(1920, 1080, 60, 3840, 2160),
        resolutionCardMode(1200, 1200, 60),    resolutionCardMode(1600, 900, 30),
    };
    EXPECT_EQ(Card::allResolutionLabels(modes), (std::vector<std::string>{"1920 × 1080", "1600 × 900", "1200 × 1200"}));
    // Equal areas in the other first-seen order.
    const std::vector<DisplayModeSnapshot> swapped{resolutionCardMode(1200, 1200, 60),
                                                   resolutionCardMode(1600, 900, 60)};
    EXPECT_EQ(Card::allResolutionLabels(swapped), (std::vector<std::string>{"1200 × 1200", "1600 × 900"}));
}

TEST(ResolutionCard, CurrentModeMissingFromTheListForcesNoChip) {
    const auto modes = resolutionCardLadder(8);
    // 1024 × 768 is not among the first eight sizes of the ladder. It is still shown as the
    // current value, but it has no label in the list to promote, so the six largest stay as chips.
    const auto stranger = resolutionCardMode(1024, 768, 60);
    const auto card = Card::make(stranger, modes, std::nullopt, Language::korean);
    EXPECT_EQ(card.optionLabels, resolutionCardLabels(modes, {0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(card.currentValue, "1024 × 768");
}

TEST(ResolutionCard, PendingModePrefersTheCurrentRateThenScaleThenTheFastest) {
    // Current: 1920 × 1080 points at 3840 × 2160 pixels, 59.94 Hz.
    const auto current = resolutionCardMode(1920, 1080, 59.94, 3840, 2160);
    struct Case {
        const char* why;
        std::vector<DisplayModeSnapshot> candidates;
        std::size_t expected;
        int changes;
    };
    // The choice narrows in steps: modes with the same rounded rate first, and among them one of
    // the same scale, else the first. Without a rate match the same-scale modes are the pool, or
    // the whole set if there are none, and the fastest wins. In the third case 75 Hz loses to 50
    // Hz because it is 1x and the current mode is 2x.
    const std::vector<Case> cases{
        {"same rounded rate and same scale wins over the first same-rate",
         {resolutionCardMode(2560, 1440, 60), resolutionCardMode(2560, 1440, 60, 5120, 2880),
          resolutionCardMode(2560, 1440, 120, 5120, 2880)},
         1,
         1},
        {"same rate without same scale: the first same-rate",
         {resolutionCardMode(2560, 1440, 120, 5120, 2880), resolutionCardMode(2560, 1440, 60),
          resolutionCardMode(2560, 1440, 60.4)},
         1,
         2},
        {"no same rate: the fastest of the same-scale pool",
         {resolutionCardMode(2560, 1440, 30, 5120, 2880), resolutionCardMode(2560, 1440, 50, 5120, 2880),
          resolutionCardMode(2560, 1440, 75)},
         1,
         2},
        {"no same rate, no same scale: the fastest of all, first among equals",
         {resolutionCardMode(2560, 1440, 75), resolutionCardMode(2560, 1440, 100), resolutionCardMode(2560, 1440, 100)},
         1,
         3},
    };
    for (const auto& c : cases) {
        auto modes = c.candidates;
        // The current mode goes last and carries another label, so it must not be taken as a
        // candidate for 2560 × 1440.
        modes.push_back(current);
        const auto pending = Card::resolvePendingMode(current, modes, "2560 × 1440", "1920 × 1080");
        ASSERT_TRUE(pending) << c.why;
        // The last case has two identical 100 Hz modes, and only the identifier tells that the
        // first was taken.
        EXPECT_EQ(pending->id, c.candidates[c.expected].id) << c.why;
        // Resolution, rate and scale count one each. The first case changes the resolution alone
        // and gives 1; 100 Hz at 1x against 59.94 Hz at 2x changes the three together and gives 3.
        EXPECT_EQ(Card::changedItemCount(current, pending), c.changes) << c.why;
    }
}

TEST(ResolutionCard, NoPendingModeForNoPickTheCurrentLabelOrAnUnknownLabel) {
    const auto current = resolutionCardMode(1920, 1080, 60);
    const std::vector<DisplayModeSnapshot> modes{current, resolutionCardMode(1280, 720, 60)};
    // A missing pick, the label already in use and a label found in no mode end the same way: no
    // pending mode, and the note asks for a choice.
    for (const auto& pick : std::vector<std::optional<std::string>>{std::nullopt, "1920 × 1080", "999 × 999"}) {
        const auto card = Card::make(current, modes, pick, Language::korean);
        EXPECT_FALSE(card.pendingMode) << pick.value_or("none");
        EXPECT_EQ(card.changeNote, "해상도를 선택하면 바뀔 내용을 미리 보여줍니다");
    }
    // With an empty mode list even a well-formed label resolves to nothing, and both label lists
    // stay empty.
    const auto empty = Card::make(current, {}, "1280 × 720", Language::english);
    EXPECT_TRUE(empty.optionLabels.empty());
    EXPECT_TRUE(empty.overflowOptionLabels.empty());
    EXPECT_FALSE(empty.pendingMode);
    EXPECT_EQ(empty.changeNote, "Choose a resolution to preview the changes");
}

TEST(ResolutionCard, TextsFollowTheLanguageAndCountChangesWithTheRightPlural) {
    const std::vector<DisplayModeSnapshot> modes{
        resolutionCardMode(1920, 1080, 60), resolutionCardMode(1920, 1080, 120), resolutionCardMode(1280, 720, 60)};
    struct Case {
        std::optional<DisplayModeSnapshot> current;
        Language language;
        const char* value;
        const char* rate;
        const char* note;
        const char* preview;
    };
    const auto current = resolutionCardMode(1280, 720, 29.97);
    // No current mode counts as one change. From 1280 × 720 at 29.97 Hz no candidate shares the
    // rounded rate of 30, so the 120 Hz mode is pending and resolution and rate make two changes.
    // One change reads "1 item change", two read "2 items change".
    const std::vector<Case> cases{
        {std::nullopt, Language::korean, "정보 없음", "—", "바뀌는 항목 1개 · 적용 전 미리보기", "미리보기"},
        {std::nullopt, Language::english, "Unknown", "—", "1 item change · Preview before applying", "Preview"},
        {current, Language::korean, "1280 × 720", "30Hz", "바뀌는 항목 2개 · 적용 전 미리보기", "미리보기"},
        {current, Language::english, "1280 × 720", "30Hz", "2 items change · Preview before applying", "Preview"},
        // A mode whose rate the X server does not know reads no "0Hz".
        {resolutionCardMode(1280, 720, 0), Language::english, "1280 × 720", "—",
         "2 items change · Preview before applying", "Preview"},
    };
    for (const auto& c : cases) {
        const auto card = Card::make(c.current, modes, "1920 × 1080", c.language);
        EXPECT_EQ(card.currentValue, c.value);
        EXPECT_EQ(card.refreshRate, c.rate);
        EXPECT_EQ(card.changeNote, c.note);
        EXPECT_EQ(card.previewActionTitle, c.preview);
        // Stops the test before the pending mode is dereferenced below.
        ASSERT_TRUE(card.pendingMode);
        // Without a current mode the fastest candidate.
        if (!c.current) {
            EXPECT_EQ(card.pendingMode->refreshRate, 120);
        }
    }
}

TEST(ResolutionCard, RatesRoundHalfAwayFromZeroAndScalesCompareByCrossMultiplication) {
    struct RateCase {
        double a;
        double b;
        bool same;
    };
    // 59.5 and 60.4 both round to 60, while 60.5 rounds to 61. The halves matter: rounding to the
    // even number would turn 60.5 into 60 and 74.5 into 74, and the last two cases would fail.
    for (const auto& c : std::vector<RateCase>{{59.5, 60.4, true}, {60.4, 60.5, false}, {74.5, 75, true}}) {
        EXPECT_EQ(Card::isSameRefreshRate(resolutionCardMode(1, 1, c.a), resolutionCardMode(1, 1, c.b)), c.same)
            << c.a << " vs " << c.b;
    }
    struct ScaleCase {
        const char* why;
        DisplayModeSnapshot a;
        DisplayModeSnapshot b;
        bool same;
    };
    // Scales are equal when the products match: 3840 × 2560 and 5120 × 1920 are both 9830400. A
    // zero point size would make such products meaningless, so those cases fall back to equal
    // pixel sizes. Their pixel sizes are passed explicitly, since the helper would otherwise copy
    // the zero.
    const std::vector<ScaleCase> scales{
        {"both 2x", resolutionCardMode(1920, 1080, 60, 3840, 2160), resolutionCardMode(2560, 1440, 60, 5120, 2880),
         true},
        {"2x against 1x", resolutionCardMode(1920, 1080, 60, 3840, 2160), resolutionCardMode(2560, 1440, 60), false},
        {"a zero width compares pixel sizes only: equal", resolutionCardMode(0, 1080, 60, 3840, 2160),
         resolutionCardMode(1920, 1080, 60, 3840, 2160), true},
        {"a zero height compares pixel sizes only: different", resolutionCardMode(1920, 0, 60, 1920, 1080),
         resolutionCardMode(960, 540, 60, 1920, 1200), false},
    };
    for (const auto& c : scales) EXPECT_EQ(Card::isSameScale(c.a, c.b), c.same) << c.why;
}

} // namespace
} // namespace ulvo
