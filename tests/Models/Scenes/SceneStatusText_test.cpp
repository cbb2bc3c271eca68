/*
 * Fixes the exact Korean status lines shown after a preset, scene or group color sync, and the
 * journal status that goes with them. Each result is a head followed by optional notes joined with
 * " · ". The head depends on whether there were failures and whether screens were reached; the
 * notes follow from separate fields of the outcome, so several can appear in one line.
 */
#include "Models/Scenes/SceneStatusText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(SceneStatusTextTest, PresetResultSaysSavedOnlyWhileCorrectionIsOff) {
    EXPECT_EQ(SceneStatusText::presetResult("따뜻하게", true), "프리셋 적용됨: 따뜻하게");
    EXPECT_EQ(SceneStatusText::presetResult("따뜻하게", false),
              "프리셋 저장됨: 따뜻하게 · 조정한 색감 적용 꺼짐: 저장만 함");
}

TEST(SceneStatusTextTest, SceneResultHeadThenHardwareLookAlikeAndSavedOnlyNotesInOrder) {
    using Outcome = SceneStatusText::SceneOutcome;
    struct Case {
        Outcome outcome;
        std::string expected;
    };
    // The outcome fields are, in order, the scene name, the number of screens reached, the names
    // that failed, the look-alikes skipped, whether the hardware note is wanted, and whether
    // correction is on. Any failure replaces the name and count in the head with the failed names.
    const std::vector<Case> cases{
        {{"업무", 1, {}, 0, false, true}, "작업 모드 적용됨: 업무 (1개 디스플레이)"},
        {{"업무", 1, {}, 0, true, true},
         "작업 모드 적용됨: 업무 (1개 디스플레이) · 모니터 자체 설정 변경은 자동 적용하지 않았습니다"},
        {{"야간", 2, {}, 0, false, false},
         "작업 모드 저장됨: 야간 (2개 디스플레이) · 조정한 색감 적용 꺼짐: 저장만 함"},
        {{"야간", 1, {}, 2, false, true}, "작업 모드 적용됨: 야간 (1개 디스플레이) · 구분 불확실 2개 건너뜀"},
        {{"야간", 1, {"Desk", "Studio"}, 0, false, true}, "일부 작업 모드 색상 적용 실패: Desk, Studio"},
        // Nothing reached a screen: the head does not say "some".
        {{"야간", 0, {"Desk"}, 1, true, false},
         "작업 모드 색상 적용 실패: Desk · 모니터 자체 설정 변경은 자동 적용하지 않았습니다 · 구분 불확실 1개 "
         "건너뜀 · 조정한 색감 적용 꺼짐: 저장만 함"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SceneStatusText::sceneResult(testCase.outcome), testCase.expected);
    }
}

TEST(SceneStatusTextTest, SkippedAmbiguousSceneInsertsTheSuffixBeforeTheHardwareNote) {
    EXPECT_EQ(SceneStatusText::skippedAmbiguousScene(2, "", false),
              "동일하게 보이는 모니터 2개는 작업 모드 자동 적용을 건너뜁니다");
    // The suffix is added as given, so the caller supplies its leading ": "; an empty one adds
    // nothing.
    EXPECT_EQ(SceneStatusText::skippedAmbiguousScene(3, ": 책상", true),
              "동일하게 보이는 모니터 3개는 작업 모드 자동 적용을 건너뜁니다: 책상 · 모니터 자체 설정 변경은 자동 "
              "적용하지 않았습니다");
}

TEST(SceneStatusTextTest, GroupColorSyncResultHeadThenLookAlikeAndSavedOnlyNotes) {
    using Outcome = SceneStatusText::GroupColorMatchOutcome;
    struct Case {
        Outcome outcome;
        std::string expected;
    };
    // With one screen reached and two failed, the head begins with "일부" (some); with none reached
    // it does not. Failures also remove the group and feature names from the head.
    const std::vector<Case> cases{
        {{"책상", "밝기·대비", 2, {}, 0, true}, "색감 동기화됨: 책상 · 밝기·대비 (2개 화면)"},
        {{"책상", "감마 곡선", 1, {}, 2, true}, "색감 동기화됨: 책상 · 감마 곡선 (1개 화면) · 구분 불확실 2개 건너뜀"},
        {{"책상", "색온도·필터", 1, {}, 0, false},
         "색감 동기화 저장됨: 책상 · 색온도·필터 (1개 화면) · 조정한 색감 적용 꺼짐: 저장만 함"},
        {{"책상", "RGB 균형", 1, {"Desk", "Side"}, 1, false},
         "일부 색감 동기화 실패: Desk, Side · 구분 불확실 1개 건너뜀 · 조정한 색감 적용 꺼짐: 저장만 함"},
        {{"책상", "RGB 균형", 0, {"Desk", "Side"}, 0, true}, "색감 동기화 실패: Desk, Side"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SceneStatusText::groupColorMatchResult(testCase.outcome), testCase.expected);
    }
}

// Either a failure or a single skipped look-alike is enough to lower the status to partial.
TEST(SceneStatusTextTest, ReachedScreensAreAppliedUnlessSomethingWasFailedOrSkipped) {
    EXPECT_EQ(SceneStatusText::reachedScreensJournalStatus(false, 0), RecoveryJournalStatus::applied);
    EXPECT_EQ(SceneStatusText::reachedScreensJournalStatus(true, 0), RecoveryJournalStatus::partial);
    EXPECT_EQ(SceneStatusText::reachedScreensJournalStatus(false, 1), RecoveryJournalStatus::partial);
}

} // namespace
} // namespace ulvo
