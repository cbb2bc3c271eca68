#include <gtest/gtest.h>

#include "App/Interface/SceneMetrics.h"

namespace ulvo::test {
namespace {

TEST(SceneMetrics, TextSizesScaleTheDefaultFont) {
    struct Case {
        TextSize size;
        double scale;
        double points;
    };
    const Case cases[] = {{TextSize::standard, 1.0, 14.0},
                          {TextSize::large, 1.06, 14.84},
                          {TextSize::extraLarge, 1.18, 16.52},
                          {TextSize::veryLarge, 1.32, 18.48}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(textScaleFor(c.size), c.scale);
        EXPECT_NEAR(defaultFontPointSize(c.size), c.points, 1e-9);
    }
}

TEST(SceneMetrics, SettingsSizeFollowsTextSizeAndScreen) {
    struct Case {
        TextSize size;
        std::optional<double> visibleHeight;
        SceneSize expected;
    };
    const Case cases[] = {
        // A tall screen: the cap of each text size.
        {TextSize::standard, 1000, {780, 600}},
        {TextSize::large, 1000, {820, 660}},
        {TextSize::extraLarge, 1000, {880, 740}},
        {TextSize::veryLarge, 1000, {960, 820}},
        // A short screen: never below 540.
        {TextSize::standard, 600, {780, 540}},
        {TextSize::veryLarge, 600, {960, 540}},
        // In between: the visible height less 120.
        {TextSize::veryLarge, 800, {960, 680}},
        // No main screen: the cap stands in for the visible height.
        {TextSize::standard, std::nullopt, {780, 540}},
        {TextSize::large, std::nullopt, {820, 540}},
        {TextSize::extraLarge, std::nullopt, {880, 620}},
        {TextSize::veryLarge, std::nullopt, {960, 700}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsSceneSize(c.size, c.visibleHeight), c.expected)
            << rawValue(c.size) << " " << c.visibleHeight.value_or(-1);
    }
}

} // namespace
} // namespace ulvo::test
