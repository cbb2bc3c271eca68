/*
 * Checks the ready-made selections that copy part of one display's color adjustment onto
 * another's. Copying starts from the target's adjustment, or from a neutral one if there is none,
 * and overwrites just the fields covered by the selection's controls, where one control may stand
 * for several fields. Copied software brightness is limited, and copied numbers that are not
 * finite become neutral. The names of the controls are checked as well, since they also serve as
 * their JSON form.
 */
#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"

#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using Control = ColorAdjustmentSyncControl;
using Selection = ColorAdjustmentSyncSelection;

// Every value different from the neutral one and from `target()`.
ColorAdjustment source() {
    return {1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 0.5, 0.6, 0.7, 0.4, OutputFilter::invert};
}

// No number here is neutral either, so a field that was reset instead of being left alone shows up
// too.
ColorAdjustment target() {
    return {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, -0.3, OutputFilter::none};
}

TEST(ColorAdjustmentSyncControlTest, RawValuesRoundTripAndUnknownTextIsNoControl) {
    const std::vector<std::string> expected{"softwareBrightness", "contrast", "gammaCurve", "rgbGain", "warmth",
                                            "outputFilter"};
    // Comparing sizes first keeps the indexing below in range and makes a newly added control fail
    // until its name is listed here.
    ASSERT_EQ(colorAdjustmentSyncControlAllCases.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const auto control = colorAdjustmentSyncControlAllCases[index];
        EXPECT_EQ(rawValue(control), expected[index]);
        EXPECT_EQ(fromRawValue<Control>(expected[index]), control);
        EXPECT_EQ(nlohmann::json(control), expected[index]);
        EXPECT_EQ(nlohmann::json(expected[index]).get<Control>(), control);
    }
    EXPECT_EQ(fromRawValue<Control>("gamma"), std::nullopt);
    EXPECT_EQ(fromRawValue<Control>("GammaCurve"), std::nullopt);
    // Unknown text gives an empty optional through `fromRawValue` but an exception through JSON,
    // so code that decodes a stored control has to expect the throw.
    EXPECT_THROW(nlohmann::json("gamma").get<Control>(), JSONDecodingError);
    EXPECT_THROW(nlohmann::json(2).get<Control>(), JSONDecodingError);
}

TEST(ColorAdjustmentSyncSelectionTest, CuratedSelectionsInOrderWithTheirTexts) {
    struct Expected {
        const char* id;
        const char* name;
        const char* detail;
        std::set<Control> controls;
    };
    // Rows are matched by position, so reordering the curated list fails here. The controls inside
    // a row are a set, and their order does not matter.
    const std::vector<Expected> expected{
        {"brightness-tone",
         "밝기·대비",
         "소프트웨어 밝기와 대비만 복사합니다.",
         {Control::softwareBrightness, Control::contrast}},
        {"gamma-curve", "감마 곡선", "공통 감마와 RGB 감마만 복사합니다.", {Control::gammaCurve}},
        {"rgb-balance", "RGB 균형", "RGB 감마와 RGB 게인을 복사합니다.", {Control::gammaCurve, Control::rgbGain}},
        {"warmth-filter", "색온도·필터", "따뜻함과 출력 필터만 복사합니다.", {Control::warmth, Control::outputFilter}},
        {"all-software",
         "모든 소프트웨어 색감",
         "화면 밝기 없이 Ulvo 소프트웨어 색감 값만 복사합니다.",
         {Control::softwareBrightness, Control::contrast, Control::gammaCurve, Control::rgbGain, Control::warmth,
          Control::outputFilter}},
    };
    const auto& curated = Selection::curated();
    ASSERT_EQ(curated.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(curated[index].id, expected[index].id);
        EXPECT_EQ(curated[index].nameKey, expected[index].name);
        EXPECT_EQ(curated[index].detailKey, expected[index].detail);
        EXPECT_EQ(curated[index].controls, expected[index].controls) << expected[index].id;
    }
    // The middle dot is U+00B7.
    EXPECT_EQ(Selection::brightnessTone().nameKey, "밝기\xC2\xB7대비");
    // The same object is returned on both calls, so a reference to it can be kept, as the copying
    // cases below do.
    EXPECT_EQ(&Selection::rgbBalance(), &Selection::rgbBalance());
    EXPECT_EQ(curated[2], Selection::rgbBalance());
}

TEST(ColorAdjustmentSyncSelectionTest, EqualityAndHashCoverEveryField) {
    const auto base = Selection::gammaCurve();
    auto renamed = base;
    renamed.nameKey = "다른 이름";
    auto widened = base;
    widened.controls.insert(Control::warmth);
    EXPECT_NE(renamed, base);
    EXPECT_NE(widened, base);
    // Four values go in and three remain: the second gamma curve equals `base` and must hash alike
    // to be recognised as a duplicate. `renamed` and `widened` share its id yet stay separate, so
    // the id alone does not decide equality.
    const std::unordered_set<Selection> set{base, renamed, widened, Selection::gammaCurve()};
    EXPECT_EQ(set.size(), 3U);
}

TEST(ColorAdjustmentSyncSelectionTest, CopiesOnlyTheSelectedFields) {
    const auto s = source();
    const auto t = target();
    struct Case {
        const Selection& selection;
        ColorAdjustment expected;
    };
    // Each row spells out the whole result, taking numbers from the source and `t.` fields from
    // the target. The gamma curve control covers four fields, the common gamma and the three
    // channel gammas. Copying everything gives exactly `s` because its brightness of 1.2 is
    // already within the limits.
    const Case cases[] = {
        {Selection::brightnessTone(),
         {1.2, 1.3, t.gamma, t.redGamma, t.greenGamma, t.blueGamma, t.redGain, t.greenGain, t.blueGain, t.warmth,
          t.outputFilter}},
        {Selection::gammaCurve(),
         {t.softwareBrightness, t.contrast, 1.4, 1.5, 1.6, 1.7, t.redGain, t.greenGain, t.blueGain, t.warmth,
          t.outputFilter}},
        // The channel balance brings the common gamma along.
        {Selection::rgbBalance(),
         {t.softwareBrightness, t.contrast, 1.4, 1.5, 1.6, 1.7, 0.5, 0.6, 0.7, t.warmth, t.outputFilter}},
        {Selection::warmthFilter(),
         {t.softwareBrightness, t.contrast, t.gamma, t.redGamma, t.greenGamma, t.blueGamma, t.redGain, t.greenGain,
          t.blueGain, 0.4, OutputFilter::invert}},
        {Selection::allSoftware(), s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.selection.copying(s, t), c.expected) << c.selection.id;
    }
}

TEST(ColorAdjustmentSyncSelectionTest, TargetWithoutSavedAdjustmentStartsNeutral) {
    // Fields outside the selection keep their default values; none of the source's other values
    // may slip in because the target is missing.
    ColorAdjustment expected;
    expected.warmth = 0.4;
    expected.outputFilter = OutputFilter::invert;
    EXPECT_EQ(Selection::warmthFilter().copying(source(), std::nullopt), expected);
}

TEST(ColorAdjustmentSyncSelectionTest, CopiedBrightnessIsLimited) {
    struct Case {
        double copied;
        double expected;
    };
    // The range is 0.1 to 1.5 with both ends allowed: 1.8 is cut to 1.5 and 0.05 raised to 0.1.
    const Case cases[] = {{1.8, 1.5}, {0.05, 0.1}, {0.1, 0.1}, {1.5, 1.5}, {0.7, 0.7}};
    for (const auto& c : cases) {
        auto from = source();
        from.softwareBrightness = c.copied;
        const auto copied = Selection::brightnessTone().copying(from, target());
        EXPECT_DOUBLE_EQ(copied.softwareBrightness, c.expected) << c.copied;
        EXPECT_EQ(copied.gamma, target().gamma);
        EXPECT_EQ(copied.outputFilter, target().outputFilter);
    }
}

TEST(ColorAdjustmentSyncSelectionTest, ValuesThatAreNotFiniteNeverSpread) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    ColorAdjustment damaged{nan, infinity, nan, nan, -infinity, nan, nan, infinity, nan, nan, OutputFilter::invert};
    // Damaged numbers fall back to neutral, not to what the target had: brightness ends at 1
    // rather than the target's 0.9. The filter is not a number and is copied as usual.
    ColorAdjustment expected;
    expected.outputFilter = OutputFilter::invert;
    EXPECT_EQ(Selection::allSoftware().copying(damaged, target()), expected);
}

} // namespace
} // namespace ulvo
