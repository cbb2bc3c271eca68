/*
 * Checks what a monitor capability card shows: whether it appears at all, the title and enabling
 * of its probe button, and one status row per control. Everything goes through a single present
 * call on an inputs struct, so the second test changes a few inputs and calls it again to see the
 * new result.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/DisplayMonitorCapabilityCard.h"

namespace ulvo {
namespace {

using Badge = DDCCapabilityBadgeKind;

TEST(DisplayMonitorCapabilityCard, ProbeButtonSaysWhatHoldsTheMonitorAndWaitsWhileBusy) {
    struct Case {
        const char* why;
        bool ddcBusy;
        bool probeBusy;
        Badge badge;
        const char* title;
        bool enabled;
    };
    // Activity outranks the badge. A running or settling probe gives the checking title even with
    // isDDCBusy set too, and isDDCBusy alone gives the working title even when the badge is
    // confirmed. The badge changes the title when both flags are false, and that is also when the
    // button is enabled.
    const std::vector<Case> cases{
        {"a dump or a write holds the monitor", true, false, Badge::confirmed, "모니터 작업 중", false},
        {"a probe runs", true, true, Badge::checking, "확인 중…", false},
        {"settling after a timed-out probe (a lease without a busy write)", false, true, Badge::unchecked, "확인 중…",
         false},
        {"the check is stale", false, false, Badge::recheckNeeded, "다시 확인", true},
        {"never checked", false, false, Badge::unchecked, "가능 여부 확인", true},
        {"confirmed", false, false, Badge::confirmed, "가능 여부 확인", true},
    };
    for (const auto& c : cases) {
        DisplayMonitorCapabilityCardInputs inputs;
        inputs.isDDCBusy = c.ddcBusy;
        inputs.isProbeActivityBusy = c.probeBusy;
        inputs.badgeKind = c.badge;
        const auto card = DisplayMonitorCapabilityCard::present(inputs);
        EXPECT_TRUE(card.showsCard) << c.why;
        EXPECT_EQ(card.probeButtonTitle, c.title) << c.why;
        EXPECT_EQ(card.isProbeButtonEnabled, c.enabled) << c.why;
    }
}

TEST(DisplayMonitorCapabilityCard, RowsFollowTheSnapshotAndABuiltInDisplayHasNoCard) {
    DisplayMonitorCapabilityCardInputs inputs;
    inputs.language = Language::english;
    auto card = DisplayMonitorCapabilityCard::present(inputs);
    // Without a snapshot the four rows are still there, each asking for a check.
    ASSERT_EQ(card.rows.size(), 4u);
    for (const auto& row : card.rows) {
        EXPECT_EQ(row.statusPhrase, "Needs a check");
        EXPECT_EQ(row.marker, StatusMarker::unchecked);
    }

    DDCSnapshot snapshot;
    // Three outcomes in one snapshot: brightness has a value and is controllable, contrast is
    // listed as unsupported and reads as unconfirmed, and the third row is in neither map, so it
    // still needs a check.
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 50, 100};
    snapshot.unsupported[DDCVCPCode::contrast] = "no reply";
    inputs.snapshot = snapshot;
    inputs.language = Language::korean;
    card = DisplayMonitorCapabilityCard::present(inputs);
    ASSERT_EQ(card.rows.size(), 4u);
    EXPECT_EQ(card.rows[0].statusPhrase, "직접 제어 가능");
    EXPECT_EQ(card.rows[1].statusPhrase, "기능 미확인");
    EXPECT_EQ(card.rows[2].statusPhrase, "확인 필요");

    // The snapshot with its readings is still set, so this shows that the built-in flag wins over
    // them and empties the rows as well.
    inputs.isBuiltin = true;
    card = DisplayMonitorCapabilityCard::present(inputs);
    EXPECT_FALSE(card.showsCard);
    EXPECT_TRUE(card.rows.empty());
}

} // namespace
} // namespace ulvo
