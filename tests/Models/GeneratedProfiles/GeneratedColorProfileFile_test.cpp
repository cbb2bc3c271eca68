/*
 * Checks the texts shown for a generated profile file: its size, the adjustment read from its
 * name, and a label that joins them with the modification time last. Absent parts are left out
 * together with their separator.
 */
#include "Models/GeneratedProfiles/GeneratedColorProfileFile.h"

#include <chrono>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using File = GeneratedColorProfileFile;

TEST(GeneratedColorProfileFileTest, SizeLabels) {
    // Kilobytes round to whole numbers with halves going up, so 1536 gives 2 and 1535 gives 1.
    // Megabytes keep one decimal, and even 10 GB stays in MB.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "0 B"},
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {1535, "1 KB"},
        {3 * 1024 + 100, "3 KB"},
        {1047552, "1023 KB"},
        {1048064, "1024 KB"}, // 1023.5 KB rounds up but is still below 1024 before rounding
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {10LL * 1024 * 1024 * 1024, "10240.0 MB"},
    };
    for (const auto& [bytes, label] : cases) {
        EXPECT_EQ(File::sizeLabel(bytes), label) << bytes;
    }
}

TEST(GeneratedColorProfileFileTest, AdjustmentAndDetailLabels) {
    File withValues{"ulvo-advanced-abc-s120-v30-h-20-g0.icc", "/p/ulvo-advanced-abc-s120-v30-h-20-g0.icc", 3000,
                    std::nullopt};
    EXPECT_EQ(withValues.adjustmentLabel(), "S 120% · V 30% · H -20° · G 0%");
    EXPECT_EQ(withValues.detailLabel(), "3 KB · S 120% · V 30% · H -20° · G 0%");

    File withoutValues{"ulvo-advanced-abc.icc", "/p/ulvo-advanced-abc.icc", 512, std::nullopt};
    EXPECT_EQ(withoutValues.adjustmentLabel(), std::nullopt);
    EXPECT_EQ(withoutValues.detailLabel(), "512 B");
    EXPECT_EQ(withoutValues.id(), "ulvo-advanced-abc.icc");
}

TEST(GeneratedColorProfileFileTest, DetailLabelEndsWithTheLocalModificationTime) {
    // 2026-03-01T14:05:59Z: seconds never round the minute up.
    const std::time_t seconds = 1772373959;
    // Converted with the machine's own time zone, so the expectation holds wherever the test runs.
    std::tm local{};
    ASSERT_NE(localtime_r(&seconds, &local), nullptr);
    char expected[32];
    ASSERT_GT(std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M", &local), 0U);

    // The extra 900 ms make 59.9 seconds, which must not move the minute on. The path holds no
    // values, so they can only come from the name.
    File file{"ulvo-advanced-abc-s100-v0-h0-g65.icc", "/p/x.icc", 2048,
              Date(std::chrono::seconds(seconds) + std::chrono::milliseconds(900))};
    EXPECT_EQ(file.detailLabel(), std::string("2 KB · S 100% · V 0% · H 0° · G 65% · ") + expected);
}

} // namespace
} // namespace ulvo
