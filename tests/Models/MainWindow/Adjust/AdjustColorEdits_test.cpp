/*
 * Tests the functions that edit a ColorAdjustment and those that turn one into button states,
 * texts and previews. Tables of cases drive the checks, with one loop per table and a label or
 * value in many of the failure messages. Where an edit must leave other fields alone, the test
 * starts from everyFieldChangedAdjustment, applies the edit to one copy and the expected
 * assignments to a second, and compares the whole structs, so a field touched by mistake fails as
 * surely as one that was missed. Range limits and the step between two layouts are checked with
 * values on or near both sides of the edge.
 */
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Adjust/AdjustColorEdits.h"
#include "Models/MainWindow/Adjust/LevelsQuickOptions.h"
#include "Models/MainWindow/Adjust/RGBCurveEditorModel.h"
#include "Models/Panel/MenuPanelQuickTune.h"
#include "Support/CommaDecimalLocale.h"

namespace ulvo {
namespace {

namespace Edits = AdjustColorEdits;

// A display with every field away from neutral, so that a reset shows what it leaves alone.
ColorAdjustment everyFieldChangedAdjustment() {
    // A field added to ColorAdjustment needs a value here that differs from its default; left at
    // the default, it would look the same whether a reset spared it or cleared it.
    ColorAdjustment adjustment;
    // Inside the 0.1...1.5 range, so a test that ends with another brightness got it from the edit
    // and not from clamping this one.
    adjustment.softwareBrightness = 0.7;
    adjustment.contrast = 1.3;
    adjustment.gamma = 1.2;
    adjustment.redGamma = 0.8;
    adjustment.greenGamma = 1.1;
    adjustment.blueGamma = 1.4;
    adjustment.redGain = 1.2;
    adjustment.greenGain = 0.9;
    adjustment.blueGain = 0.6;
    adjustment.warmth = 0.3;
    adjustment.outputFilter = OutputFilter::invert;
    return adjustment;
}

// "톤 초기화" sets the user's 70 % brightness back to 100 % with contrast and gamma, as the "기본 톤"
// chip does; each reset leaves every other field alone.
TEST(AdjustColorEdits, EachResetSetsItsFieldsToOneAndLeavesTheRest) {
    struct Case {
        const char* name;
        std::function<void(ColorAdjustment&)> reset;
        // Writes the fields directly instead of calling the code under test, so the expected
        // result stands on its own.
        std::function<void(ColorAdjustment&)> expectedChange;
    };
    const std::vector<Case> cases{
        {"levels", Edits::resetLevels,
         [](ColorAdjustment& a) { a.softwareBrightness = a.contrast = a.gamma = 1; }},
        {"gains", Edits::resetRGBGains, [](ColorAdjustment& a) { a.redGain = a.greenGain = a.blueGain = 1; }},
        {"curves", Edits::resetRGBCurves, [](ColorAdjustment& a) { a.redGamma = a.greenGamma = a.blueGamma = 1; }},
    };
    for (const auto& c : cases) {
        ColorAdjustment reset = everyFieldChangedAdjustment();
        c.reset(reset);
        // Built afresh rather than copied from the reset one, so that it still holds the original
        // value of each field the reset may have touched.
        ColorAdjustment expected = everyFieldChangedAdjustment();
        c.expectedChange(expected);
        EXPECT_EQ(reset, expected) << c.name;
    }
    // A stored brightness outside the gauge's range, and one within it, both become exactly 1.
    for (const double stored : {4.0, 0.01, 0.65}) {
        ColorAdjustment adjustment;
        adjustment.softwareBrightness = stored;
        // Moved off 1 so that the contrast check below can't pass on a reset that does nothing.
        adjustment.contrast = 1.2;
        Edits::resetLevels(adjustment);
        EXPECT_EQ(adjustment.softwareBrightness, 1) << stored;
        EXPECT_EQ(adjustment.contrast, 1) << stored;
    }
}

TEST(AdjustColorEdits, ResetButtonsAreEnabledByExactComparisonWithOne) {
    // Two decimals would show this as 1.00, yet it has to count as changed: a comparison with a
    // tolerance would leave the reset button disabled while a small deviation is still stored.
    const double almostOne = 1.0000001;
    struct Case {
        const char* why;
        std::function<void(ColorAdjustment&)> change;
        bool levels;
        bool gains;
        bool curves;
    };
    const std::vector<Case> cases{
        {"neutral", [](ColorAdjustment&) {}, false, false, false},
        {"only contrast", [](ColorAdjustment& a) { a.contrast = 0.9; }, true, false, false},
        {"only software brightness", [](ColorAdjustment& a) { a.softwareBrightness = 1.1; }, true, false, false},
        {"a software brightness off by a last digit", [=](ColorAdjustment& a) { a.softwareBrightness = almostOne; },
         true, false, false},
        {"only gamma", [=](ColorAdjustment& a) { a.gamma = almostOne; }, true, false, false},
        {"a gain off by a last digit", [=](ColorAdjustment& a) { a.greenGain = almostOne; }, false, true, false},
        {"a channel gamma off by a last digit", [=](ColorAdjustment& a) { a.blueGamma = almostOne; }, false, false,
         true},
        {"warmth and filter are no tone, gain or curve",
         [](ColorAdjustment& a) {
             a.warmth = 1;
             a.outputFilter = OutputFilter::invert;
         },
         false, false, false},
    };
    // The first row changes nothing, so it also checks that a default ColorAdjustment counts as
    // neutral for all three buttons.
    for (const auto& c : cases) {
        ColorAdjustment adjustment;
        c.change(adjustment);
        EXPECT_EQ(Edits::hasCustomLevels(adjustment), c.levels) << c.why;
        EXPECT_EQ(Edits::hasCustomRGBAdjustment(adjustment), c.gains) << c.why;
        EXPECT_EQ(Edits::hasCustomRGBCurveAdjustment(adjustment), c.curves) << c.why;
    }
}

TEST(AdjustColorEdits, QuickOptionsSetBrightnessContrastAndGammaAndKeepTheRest) {
    const auto& options = LevelsAdjustment::quickOptions();
    // Stops the test on a wrong count, because the lines below index the options and would read
    // past the end of a shorter list.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0], (LevelsAdjustment::QuickOption{"soft-tone", "부드럽게", "그림자 완화", 1.0, 0.9, 1.05}));
    EXPECT_EQ(options[1], (LevelsAdjustment::QuickOption{"crisp-tone", "또렷하게", "깊이감 강조", 1.05, 1.15, 0.95}));
    EXPECT_EQ(options[2], (LevelsAdjustment::QuickOption{"neutral-tone", "기본 톤", "톤만 초기화", 1, 1, 1}));

    // Every chip on a display whose brightness the user set to 70 %: brightness, contrast and
    // gamma take the chip's values; the gains, curves, warmth and filter stay.
    struct Case {
        // Index into quickOptions(), whose order the three checks above have fixed.
        std::size_t option;
        double brightness;
        double contrast;
        double gamma;
    };
    const std::vector<Case> cases{{0, 1.0, 0.9, 1.05}, {1, 1.05, 1.15, 0.95}, {2, 1, 1, 1}};
    for (const auto& c : cases) {
        ColorAdjustment applied = everyFieldChangedAdjustment();
        Edits::applyLevelsQuickOption(applied, options[c.option]);
        ColorAdjustment expected = everyFieldChangedAdjustment();
        expected.softwareBrightness = c.brightness;
        expected.contrast = c.contrast;
        expected.gamma = c.gamma;
        EXPECT_EQ(applied, expected) << options[c.option].id;
    }

    // The option's brightness is kept within 0.1...1.5, whatever was stored before.
    for (const auto& [given, set] : std::vector<std::pair<double, double>>{{4, 1.5}, {0.01, 0.1}, {1.3, 1.3}}) {
        ColorAdjustment adjustment;
        // Itself below the range, so 1.3 arriving unchanged shows that the result comes from the
        // option and not from the stored value.
        adjustment.softwareBrightness = 0.01;
        Edits::applyLevelsQuickOption(adjustment, LevelsAdjustment::QuickOption{"own", "", "", given, 1, 1});
        EXPECT_EQ(adjustment.softwareBrightness, set) << given;
    }
}

TEST(AdjustColorEdits, PercentAndDecimalTexts) {
    struct Case {
        double value;
        const char* percent;
        const char* decimal;
    };
    // The two texts round ties differently: 0.125 is 12.5 %, which goes away from zero to 13%,
    // while two decimals give 0.12. Likewise -0.005 is -0.5 % and becomes -1%. NaN and infinity
    // have no number to show and become a dash.
    const std::vector<Case> cases{
        {0.125, "13%", "0.12"},
        {1.0, "100%", "1.00"},
        {0.004, "0%", "0.00"},
        {0.1, "10%", "0.10"},
        {1.5, "150%", "1.50"},
        {-0.005, "-1%", "-0.01"},
        {std::numeric_limits<double>::quiet_NaN(), "—", "—"},
        {std::numeric_limits<double>::infinity(), "—", "—"},
    };
    // Run once for each numeric locale against the same table; the session name tells in a failure
    // message which run it was.
    const auto checkEveryText = [&cases](const char* session) {
        for (const auto& c : cases) {
            EXPECT_EQ(Edits::brightnessPercentText(c.value), c.percent) << c.value << " in " << session;
            EXPECT_EQ(Edits::decimalValueText(c.value), c.decimal) << c.value << " in " << session;
        }
        // The curve's gamma and the panel's contrast are written the same way.
        EXPECT_EQ(RGBCurveEditorTexts::gammaText(1.5), "1.50") << session;
        EXPECT_EQ(MenuPanelQuickTune::contrastText(1), "1.00×") << session;
    };
    checkEveryText("the C locale");
    // The interface process runs with the session's numeric locale: one with a decimal comma (a
    // German session's) changes none of them.
    ulvo::test::CommaDecimalLocale comma;
    // Leaves the test here when the comma locale isn't active, since a second run would only
    // repeat the first. The C locale checks have already run by then.
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    checkEveryText("a session whose numbers have a decimal comma");
}

TEST(AdjustColorEdits, ColumnsFollowTextSizeAndTheWideRuleStartsAt690) {
    struct Case {
        TextSize size;
        int chipColumns;
        bool oneCardColumn;
    };
    // Chip columns and card columns change at different sizes: extraLarge already drops to two
    // chip columns but keeps the cards side by side, and only veryLarge stacks them.
    const std::vector<Case> cases{
        {TextSize::standard, 3, false},
        {TextSize::large, 3, false},
        {TextSize::extraLarge, 2, false},
        {TextSize::veryLarge, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Edits::levelsQuickChipColumns(c.size), c.chipColumns);
        EXPECT_EQ(Edits::fineTuningCardsInOneColumn(c.size), c.oneCardColumn);
    }
    EXPECT_FALSE(Edits::isWideAdjustPage(0));
    // The bound is inclusive: 689.9 is still narrow and 690 is the first wide value.
    EXPECT_FALSE(Edits::isWideAdjustPage(689.9));
    EXPECT_TRUE(Edits::isWideAdjustPage(690));
}

TEST(AdjustColorEdits, HoldToCompareIsShownWithASnapshotAndEnabledOnlyWhenActiveWithCorrectionOn) {
    using Mode = EffectRecoveryMode;
    struct Case {
        // Empty stands for no snapshot at all, which hides the control even with correction on.
        std::optional<Mode> mode;
        bool correction;
        Edits::HoldToCompareAvailability expected;
    };
    // The expected pair is shown, then enabled. Turning correction off or leaving the active mode
    // clears only the second, so the control stays visible but can't be used.
    const std::vector<Case> cases{
        {std::nullopt, true, {false, false}},        {Mode::active, true, {true, true}},
        {Mode::active, false, {true, false}},        {Mode::suspended, true, {true, false}},
        {Mode::comparingStock, true, {true, false}},
    };
    for (const auto& c : cases) {
        std::optional<EffectRecoverySnapshot> snapshot;
        if (c.mode) snapshot = EffectRecoverySnapshot{"id", *c.mode, false};
        EXPECT_EQ(Edits::holdToCompareAvailability(snapshot, c.correction), c.expected);
    }
}

TEST(AdjustColorEdits, BrightnessPreviewIsNeutralWhileCorrectionIsOffAndClampedOtherwise) {
    const ColorAdjustment saved = everyFieldChangedAdjustment();
    // With correction off, both the saved values and the requested 0.4 are ignored and the result
    // is a default adjustment.
    EXPECT_EQ(Edits::brightnessPreview(saved, false, 0.4), ColorAdjustment{});
    ColorAdjustment expected = saved;
    // Only the brightness gives way to the requested value, 0.7 to 0.4; the other saved fields
    // carry over into the preview.
    expected.softwareBrightness = 0.4;
    EXPECT_EQ(Edits::brightnessPreview(saved, true, 0.4), expected);
    // The preview has the same limits as the quick options: 3 comes down to 1.5 and 0.01 goes up
    // to 0.1.
    EXPECT_EQ(Edits::brightnessPreview(saved, true, 3).softwareBrightness, 1.5);
    EXPECT_EQ(Edits::brightnessPreview(saved, true, 0.01).softwareBrightness, 0.1);
}

} // namespace
} // namespace ulvo
