/*
 * Checks the id and the label a display mode forms from its numbers. The id keeps both sizes and
 * two decimals of the rate, while the label rounds to whole hertz and leaves out a pixel size
 * equal to the logical one, or a rate of 0. Rates that are not finite are stored as 0, so they
 * read as no rate in both texts.
 */
#include "Models/DisplayModeSnapshot.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

struct ModeCase {
    const char* name;
    std::int32_t modeNumber;
    std::int64_t width, height, pixelWidth, pixelHeight;
    double refreshRate;
    const char* expectedID;
    const char* expectedLabel;
};

class DisplayModeSnapshotText : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeSnapshotText, FormsIdAndLabel) {
    const auto& c = GetParam();
    const auto mode =
        DisplayModeSnapshot::make(c.modeNumber, c.width, c.height, c.pixelWidth, c.pixelHeight, c.refreshRate, true);
    EXPECT_EQ(mode.id, c.expectedID);
    EXPECT_EQ(mode.label(), c.expectedLabel);
    EXPECT_TRUE(mode.isCurrent);
    EXPECT_EQ(mode.pixelWidth, c.pixelWidth);
}

using test::infinity;
using test::notANumber;

// The two texts round separately: 59.94 stays in the id but reads 60 Hz, and 143.996 becomes
// 144.00 in the id. 74.5 must give 75, where rounding halves to even would give 74. A difference
// in height alone is enough to show the pixel size.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayModeSnapshotText,
    ::testing::Values(
        ModeCase{"HiDPIAt120", 7, 1512, 982, 3024, 1964, 120, "7-1512x982-3024x1964-120.00",
                 "1512×982 · 3024×1964 px · 120 Hz"},
        ModeCase{"FractionalRateRoundsInLabelOnly", 12, 1920, 1080, 1920, 1080, 59.94, "12-1920x1080-1920x1080-59.94",
                 "1920×1080 · 60 Hz"},
        ModeCase{"NoRate", 3, 1512, 982, 3024, 1964, 0, "3-1512x982-3024x1964-0.00", "1512×982 · 3024×1964 px"},
        ModeCase{"EqualSizesAt60", 1, 1920, 1080, 1920, 1080, 60, "1-1920x1080-1920x1080-60.00", "1920×1080 · 60 Hz"},
        ModeCase{"EqualSizesNoRate", 1, 1920, 1080, 1920, 1080, 0, "1-1920x1080-1920x1080-0.00", "1920×1080"},
        ModeCase{"OnlyPixelHeightDiffers", 2, 1920, 1080, 1920, 1200, 50, "2-1920x1080-1920x1200-50.00",
                 "1920×1080 · 1920×1200 px · 50 Hz"},
        ModeCase{"HalfRoundsAwayFromZero", 4, 800, 600, 800, 600, 74.5, "4-800x600-800x600-74.50", "800×600 · 75 Hz"},
        ModeCase{"IdRoundsToTwoDecimals", 5, 2560, 1440, 2560, 1440, 143.996, "5-2560x1440-2560x1440-144.00",
                 "2560×1440 · 144 Hz"},
        ModeCase{"NegativeModeID", -1, 640, 480, 640, 480, 75, "-1-640x480-640x480-75.00", "640×480 · 75 Hz"},
        ModeCase{"RateNotANumberIsNone", 6, 1024, 768, 1024, 768, notANumber, "6-1024x768-1024x768-0.00", "1024×768"},
        ModeCase{"InfiniteRateIsNone", 6, 1024, 768, 1024, 768, infinity, "6-1024x768-1024x768-0.00", "1024×768"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayModeSnapshot, NonFiniteRateIsStoredAsNone) {
    const auto mode = DisplayModeSnapshot::make(1, 10, 10, 10, 10, notANumber, false);
    // NaN is unequal even to itself, so a stored one would fail this check and the self-comparison
    // below.
    EXPECT_EQ(mode.refreshRate, 0);
    // A record whose rate went wrong must still compare equal to itself.
    EXPECT_EQ(mode, mode);
}

} // namespace
} // namespace ulvo
