/*
 * Pins the numbers behind the interface's text sizes and the size of the settings window, using
 * tables of expected values that cover each text size and screens that are tall, short, in between
 * or absent.
 */
#include <gtest/gtest.h>

#include "App/Interface/QuillaneSceneMetrics.h"

namespace ulvo::test {
namespace {

TEST(QuillaneSceneMetrics, TextSizesScaleTheDefaultFont) {
    struct Case {
        QuillaneTextSize size;
        double scale;
        double points;
    };
    // The points are the standard 14 times the scale, such as 14 × 1.18 = 16.52.
    const Case cases[] = {{QuillaneTextSize::standard, 1.0, 14.0},
                          {QuillaneTextSize::large, 1.06, 14.84},
                          {QuillaneTextSize::extraLarge, 1.18, 16.52},
                          {QuillaneTextSize::veryLarge, 1.32, 18.48}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(quillaneTextScale(c.size), c.scale);
        // The product may differ from the written decimal in its last bits, hence a tolerance.
        EXPECT_NEAR(quillaneDefaultFontPointSize(c.size), c.points, 1e-9);
    }
}

TEST(QuillaneSceneMetrics, SettingsSizeFollowsTextSizeAndScreen) {
    struct Case {
        QuillaneTextSize size;
        std::optional<double> visibleHeight;
        QuillaneSceneSize expected;
    };
    // The width depends on the text size alone. The height is the visible height less 120, held
    // between 540 and the cap: 600 - 120 = 480 is raised to 540, and 1000 - 120 = 880 is cut to
    // 820 for veryLarge. Without a screen, extraLarge gives 740 - 120 = 620.
    const Case cases[] = {
        // A tall screen: the cap of each text size.
        {QuillaneTextSize::standard, 1000, {780, 600}},
        {QuillaneTextSize::large, 1000, {820, 660}},
        {QuillaneTextSize::extraLarge, 1000, {880, 740}},
        {QuillaneTextSize::veryLarge, 1000, {960, 820}},
        // A short screen: never below 540.
        {QuillaneTextSize::standard, 600, {780, 540}},
        {QuillaneTextSize::veryLarge, 600, {960, 540}},
        // In between: the visible height less 120.
        {QuillaneTextSize::veryLarge, 800, {960, 680}},
        // No main screen: the cap stands in for the visible height.
        {QuillaneTextSize::standard, std::nullopt, {780, 540}},
        {QuillaneTextSize::large, std::nullopt, {820, 540}},
        {QuillaneTextSize::extraLarge, std::nullopt, {880, 620}},
        {QuillaneTextSize::veryLarge, std::nullopt, {960, 700}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsSceneSize(c.size, c.visibleHeight), c.expected)
            << rawValue(c.size) << " " << c.visibleHeight.value_or(-1);
    }
}

} // namespace
} // namespace ulvo::test
