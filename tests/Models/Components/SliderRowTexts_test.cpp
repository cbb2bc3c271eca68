/*
 * Checks the spoken hints and value texts of the slider rows in Korean and English, and the
 * mapping between pointer position, slider value and thumb position. The geometry keeps both
 * directions on one scale: the thumb's centre runs from half a thumb inside one edge to half a
 * thumb inside the other, so a value read from a pointer on that stretch puts the thumb under it.
 */
#include "Models/Components/SliderRowTexts.h"

#include <string>

#include <gtest/gtest.h>

#include "Models/Components/ChannelTintSliderGeometry.h"

namespace ulvo {
namespace {

using slider_row_text::SliderRowKind;

TEST(SliderRowTexts, HintsNameTheControlsAndWhetherTheMonitorIsWritten) {
    const std::string title = localizedString(Language::english, "밝기");
    // A monitor row adds the sentence about direct changes, and a detail row mentions the buttons.
    // The detail row with a subtitle starts with it, while the menu row given one has no such
    // opening.
    const struct {
        SliderRowKind kind;
        Language language;
        std::optional<std::string> subtitle;
        std::string expected;
    } rows[] = {
        {SliderRowKind::menuSoftware, Language::korean, std::nullopt, "좌우 방향키로 밝기 값을 조정합니다."},
        {SliderRowKind::menuMonitor, Language::korean, std::nullopt,
         "좌우 방향키로 밝기 값을 조정합니다. 변경값은 모니터에 직접 적용됩니다."},
        {SliderRowKind::menuMonitor, Language::english, std::nullopt,
         "Use the arrow keys to adjust " + title + ". Changes are applied directly to the monitor."},
        {SliderRowKind::menuSoftware, Language::english, std::string("밝기"),
         "Use the arrow keys to adjust " + title + "."},
        {SliderRowKind::detailSoftware, Language::korean, std::string("밝기"),
         "밝기. 좌우 방향키 또는 양쪽의 더하기/빼기 버튼으로 밝기 값을 조정합니다."},
        {SliderRowKind::detailMonitor, Language::english, std::nullopt,
         "Use the arrow keys or the plus/minus buttons to adjust " + title +
             ". Changes are applied directly to the monitor."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(slider_row_text::sliderAccessibilityHint(row.kind, "밝기", row.subtitle, row.language), row.expected);
    }
    EXPECT_EQ(slider_row_text::readoutAccessibilityLabel("밝기", "42%", Language::korean), "밝기 값 42%");
    EXPECT_EQ(slider_row_text::readoutAccessibilityLabel("밝기", "42%", Language::english), title + " value 42%");
    EXPECT_EQ(slider_row_text::twoDecimalValueText(0.5), "0.50");
}

TEST(ChannelTintSliderGeometry, PointerAndThumbShareOneTravel) {
    // A width of 114 less the 14 of the thumb leaves a travel of 100, so x = 57 is 50 past the
    // start at 7 and gives 50 / 100 * 2 = 1. At width 10 the travel would be -4 and is held at 1,
    // which puts 0.5 at x = 7.5.
    const struct {
        double width;
        ValueRange range;
        double pointerX;
        double expectedValue;
    } rows[] = {
        {114, {0, 2}, 57, 1},  {114, {0, 2}, 7, 0},    {114, {0, 2}, -30, 0}, {114, {0, 2}, 107, 2},
        {114, {0, 2}, 300, 2}, {10, {0, 1}, 7.5, 0.5}, {10, {0, 1}, 8, 1},    {114, {0.5, 0.5}, 80, 0.5},
    };
    for (const auto& row : rows) {
        const ChannelTintSliderGeometry geometry{row.width, 14};
        EXPECT_DOUBLE_EQ(geometry.value(row.pointerX, row.range), row.expectedValue)
            << row.width << " " << row.pointerX;
    }
    const ChannelTintSliderGeometry geometry{114, 14};
    EXPECT_EQ(geometry.travel(), 100);
    EXPECT_EQ(geometry.thumbOffset(1, {0, 2}), 50);
    // The thumb's centre is where a pointer must be to set that value.
    EXPECT_DOUBLE_EQ(geometry.value(geometry.thumbOffset(1.5, {0, 2}) + 7, {0, 2}), 1.5);
    EXPECT_EQ(geometry.fillWidth(-1, {0, 2}), 0);
    EXPECT_EQ(geometry.thumbOffset(3, {0, 2}), 100) << "clamped to the range";
    EXPECT_EQ((ChannelTintSliderGeometry{10, 14}.travel()), 1);
    // A range without length leaves nothing to divide by; the thumb stays at the start.
    EXPECT_EQ(geometry.thumbOffset(0.5, {0.5, 0.5}), 0);
}

} // namespace
} // namespace ulvo
