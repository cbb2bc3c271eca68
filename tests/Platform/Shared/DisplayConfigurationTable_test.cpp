/*
 * Follows display configurations through the table that holds them: begin hands out a reference,
 * configureOrigin gathers origins under it, and take or cancel ends it. Each test has its own
 * table, and the order of its calls matters, since an ended reference is refused from then on.
 */
#include <gtest/gtest.h>

#include "Platform/Shared/DisplayConfigurationTable.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {
namespace {

TEST(DisplayConfigurationTable, ALaterOriginReplacesTheEarlierOneInItsPlace) {
    DisplayConfigurationTable table;
    DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(table.begin(&configuration), DisplayErrorCode::success);
    EXPECT_NE(configuration, 0u);
    EXPECT_EQ(table.configureOrigin(configuration, {1, 0, 0}), DisplayErrorCode::success);
    EXPECT_EQ(table.configureOrigin(configuration, {2, 1920, 0}), DisplayErrorCode::success);
    EXPECT_EQ(table.configureOrigin(configuration, {1, -1920, 40}), DisplayErrorCode::success);
    // Entry 1 was set to (0, 0) and then to (-1920, 40): it keeps its first place ahead of 2, with
    // only the later values.
    EXPECT_EQ(table.take(configuration), (std::vector<ConfiguredOrigin>{{1, -1920, 40}, {2, 1920, 0}}));
}

TEST(DisplayConfigurationTable, ACompletedOrCancelledConfigurationIsGone) {
    DisplayConfigurationTable table;
    EXPECT_EQ(table.begin(nullptr), DisplayErrorCode::illegalArgument);
    DisplayConfigurationRef first = 0, second = 0;
    ASSERT_EQ(table.begin(&first), DisplayErrorCode::success);
    ASSERT_EQ(table.begin(&second), DisplayErrorCode::success);
    EXPECT_NE(first, second);

    // Nothing was configured, so take gives an empty list; nullopt is kept for a reference the
    // table doesn't hold.
    EXPECT_EQ(table.take(first), std::vector<ConfiguredOrigin>{});
    EXPECT_FALSE(table.contains(first));
    EXPECT_EQ(table.take(first), std::nullopt);
    EXPECT_EQ(table.configureOrigin(first, {1, 0, 0}), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(table.cancel(first), DisplayErrorCode::illegalArgument);

    // Ending the first configuration must leave the second open.
    EXPECT_TRUE(table.contains(second));
    EXPECT_EQ(table.cancel(second), DisplayErrorCode::success);
    EXPECT_EQ(table.cancel(second), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(table.take(second), std::nullopt);
    EXPECT_EQ(table.cancel(0), DisplayErrorCode::illegalArgument);
}

} // namespace
} // namespace ulvo::platform
