/*
 * Checks the arithmetic of one brightness key press and the notice shown after it. A monitor's
 * reading becomes a share of its maximum, the step moves that share within the limits, and the
 * result is scaled back to a raw value. The summary then counts what was written, queued or
 * skipped, and becomes the texts and the outcome of the notice.
 */
#include "Models/HotKeys/BrightnessHotKeyApplySummary.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Models/DDC/DDCControlValue.h"

namespace ulvo {
namespace {

using Direction = BrightnessHotKeyDirection;
using HotKeyOutcome = BrightnessHotKeyFeedback::Outcome;

// The step is 0.05 and the limits are 0.05 and 1. The step comes before the limiting: 1.3 down is
// 1.25 and then 1.0, whereas limiting first would give 0.95. A value that is not a number ends at
// the lower limit.
TEST(BrightnessHotKeyStep, OneStepKeptWithinTheLimits) {
    const struct {
        double current;
        Direction direction;
        double target;
    } cases[] = {
        {0.5, Direction::up, 0.55},    {0.5, Direction::down, 0.45},
        {0.98, Direction::up, 1.0},    {1.0, Direction::up, 1.0},
        {0.07, Direction::down, 0.05}, {0.05, Direction::down, 0.05},
        {0.0, Direction::up, 0.05},    {0.0, Direction::down, 0.05},
        {1.3, Direction::down, 1.0},   {std::numeric_limits<double>::quiet_NaN(), Direction::up, 0.05},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(brightnessHotKeyTarget(c.current, c.direction), c.target)
            << c.current << (c.direction == Direction::up ? " up" : " down");
    }
}

TEST(BrightnessHotKeyStep, MonitorShareOfItsMaximum) {
    EXPECT_DOUBLE_EQ(brightnessHotKeyDDCShare(40, 100), 0.4);
    // A maximum of zero gives a share of zero instead of a division by zero.
    EXPECT_DOUBLE_EQ(brightnessHotKeyDDCShare(40, 0), 0);
    EXPECT_DOUBLE_EQ(brightnessHotKeyDDCShare(0, 100), 0);
    // A reading above the maximum is held at 1.
    EXPECT_DOUBLE_EQ(brightnessHotKeyDDCShare(150, 100), 1);

    // A monitor reading 40 of 100: one press up writes the raw value for 0.45.
    const DDCControlValue reading{DDCVCPCode::brightness, 40, 100};
    // 40 of 100 is 0.4, one step up is 0.45, and of 100 that is 45.
    EXPECT_EQ(reading.scaledValue(brightnessHotKeyTarget(brightnessHotKeyDDCShare(40, 100), Direction::up)), 45);
}

TEST(BrightnessHotKeyApplySummary, FeedbackOfOnePress) {
    // Skipped entries decide the outcome: none gives applied, some beside a written display gives
    // partial, and nothing written or queued gives skipped. In that last case the first reason
    // replaces the detail text, or a general sentence if there is no reason.
    const struct {
        const char* name;
        BrightnessHotKeyApplySummary summary;
        std::size_t targetCount;
        Direction direction;
        std::string displayName;
        std::string detail;
        // Stays empty for all visible displays even when the summary holds "55%", since one
        // display's value does not speak for two. The display number below follows the same rule.
        std::optional<std::string> percentText;
        std::optional<DisplayID> displayID;
        HotKeyOutcome outcome;
    } cases[] = {
        {"OneBuiltInDisplay",
         {1, 0, {}, "내장 디스플레이", 1, "55%", CursorDisplayTargetReason::cursor},
         1,
         Direction::up,
         "내장 디스플레이",
         "밝게 조절됨",
         "55%",
         1,
         HotKeyOutcome::applied},
        {"OneMonitorQueued",
         {0, 1, {}, "DELL", 2, "35%", CursorDisplayTargetReason::cursor},
         1,
         Direction::down,
         "DELL",
         "어둡게 조절됨 · 모니터 밝기 요청 1개",
         "35%",
         2,
         HotKeyOutcome::applied},
        {"AllVisibleOneWrittenOneSkipped",
         {1, 0, {"DELL: 모니터 밝기 확인 필요"}, "내장 디스플레이", 1, "55%", CursorDisplayTargetReason::allVisible},
         2,
         Direction::up,
         "모든 디스플레이 2개",
         "밝게 조절됨 · 1개 건너뜀",
         std::nullopt,
         std::nullopt,
         HotKeyOutcome::partial},
        {"EverythingSkippedShowsTheFirstReason",
         {0,
          0,
          {"A: 모니터 밝기 요청 보류", "B: 모니터 밝기 확인 필요"},
          {},
          {},
          {},
          CursorDisplayTargetReason::allVisible},
         2,
         Direction::down,
         "모든 디스플레이 2개",
         "A: 모니터 밝기 요청 보류",
         std::nullopt,
         std::nullopt,
         HotKeyOutcome::skipped},
        {"SingleTargetSkippedWithoutAName",
         {0, 0, {"DELL: 모니터 밝기 확인 필요"}, {}, {}, {}, CursorDisplayTargetReason::selectedFallback},
         1,
         Direction::up,
         "선택한 디스플레이",
         "DELL: 모니터 밝기 확인 필요",
         std::nullopt,
         std::nullopt,
         HotKeyOutcome::skipped},
        {"NothingAtAll",
         {},
         1,
         Direction::up,
         "선택한 디스플레이",
         "밝기를 적용할 방법이 없습니다",
         std::nullopt,
         std::nullopt,
         HotKeyOutcome::skipped},
    };
    for (const auto& c : cases) {
        const auto feedback = c.summary.feedback(c.targetCount, c.direction);
        EXPECT_EQ(feedback.kind, BrightnessHotKeyFeedback::Kind::brightness) << c.name;
        EXPECT_EQ(feedback.title.korean, "Ulvo 밝기 알림") << c.name;
        EXPECT_EQ(feedback.displayName.korean, c.displayName) << c.name;
        EXPECT_EQ(feedback.detail.korean, c.detail) << c.name;
        EXPECT_EQ(feedback.percentText, c.percentText) << c.name;
        EXPECT_EQ(feedback.displayID, c.displayID) << c.name;
        EXPECT_EQ(feedback.outcome, c.outcome) << c.name;
        // The reason is passed on as it stands, including the default of an empty summary.
        EXPECT_EQ(feedback.targetReason, c.summary.targetReason) << c.name;
    }
}

} // namespace
} // namespace ulvo
