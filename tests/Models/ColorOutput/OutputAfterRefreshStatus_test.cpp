/*
 * Checks the status lines that report a round of colour writes. autoApply turns an
 * AutoApplyOutcome into a line, disabledCorrection does the same from a count and a list of
 * failures, and either gives no line when there is nothing to report. Failures reach both as texts
 * already joined by failureText, so the tests compare how those texts are wrapped, ordered and
 * separated.
 */
#include "Models/ColorOutput/OutputAfterRefreshStatus.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using AutoApplyOutcome = OutputAfterRefreshStatus::AutoApplyOutcome;

// The label and the reason are joined here as "Studio: ..."; the first table spells the joined
// text out in full, while the Korean test for disabled correction reuses these constants.
const std::string autoApplyStudioFailure = OutputAfterRefreshStatus::failureText(
    "Studio", "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)");
const std::string autoApplySideFailure = OutputAfterRefreshStatus::failureText(
    "Side", "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 -2)");

// The outcome is filled by position, so the order of AutoApplyOutcome's members matters: there are
// two counts and two flags, and swapping the two of a pair could still compile.
AutoApplyOutcome autoApplyOutcomeOf(int applied, std::vector<std::string> failures, int lookAlikes,
                                    bool correctionEnabled = true, bool startup = false) {
    return AutoApplyOutcome{applied, std::move(failures), lookAlikes, correctionEnabled, startup};
}

TEST(OutputAfterRefreshStatusTest, AutoApplyTextsByOutcome) {
    struct AutoApplyTextCase {
        const char* name;
        AutoApplyOutcome outcome;
        // No value means no line at all, not an empty one.
        std::optional<std::string> korean;
    };
    // With failures, the applied count decides the opening: 0 says that the automatic apply
    // failed, 2 speaks of some displays. Without them, correction being off outranks the start-up
    // wording. Failures are joined with "; ", and skipped look-alikes follow after " · ".
    const std::vector<AutoApplyTextCase> cases = {
        {"nothing written, nothing to say", autoApplyOutcomeOf(0, {}, 0), std::nullopt},
        {"nothing written at start-up either", autoApplyOutcomeOf(0, {}, 0, true, true), std::nullopt},
        {"only look-alikes", autoApplyOutcomeOf(0, {}, 2), "동일하게 보이는 모니터 2개는 자동 색상 적용을 건너뜁니다"},
        {"start-up", autoApplyOutcomeOf(1, {}, 0, true, true), "저장된 색상값 자동 적용됨"},
        {"start-up with look-alikes", autoApplyOutcomeOf(2, {}, 2, true, true),
         "저장된 색상값 자동 적용됨 · 구분 불확실 2개 건너뜀"},
        {"explicit or wake", autoApplyOutcomeOf(3, {}, 0), "연결된 디스플레이 색상값 재적용됨"},
        {"explicit with look-alikes", autoApplyOutcomeOf(1, {}, 2),
         "연결된 디스플레이 색상값 재적용됨 · 구분 불확실 2개 건너뜀"},
        {"correction off, whatever the reason", autoApplyOutcomeOf(1, {}, 0, false, true),
         "조정한 색감 적용 꺼짐 — 저장값은 유지하고 화면은 원래 색으로 둡니다"},
        {"every write failed", autoApplyOutcomeOf(0, {autoApplyStudioFailure, autoApplySideFailure}, 0),
         "색상 자동 적용 실패: Studio: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001); "
         "Side: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 -2)"},
        {"some writes failed, look-alikes too", autoApplyOutcomeOf(2, {autoApplyStudioFailure}, 1, true, true),
         "일부 디스플레이 색상 적용 실패: Studio: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 "
         "1001) · 구분 불확실 1개 건너뜀"},
    };
    // The names are bound by position and must follow the order of the struct's fields.
    for (const auto& [name, given, korean] : cases) {
        EXPECT_EQ(OutputAfterRefreshStatus::autoApply(given, Language::korean), korean) << name;
    }
}

TEST(OutputAfterRefreshStatusTest, DisabledCorrectionTextsByOutcome) {
    // Zero writes and no failures leave nothing to report, the same rule as in autoApply.
    EXPECT_EQ(OutputAfterRefreshStatus::disabledCorrection(0, {}, Language::korean), std::nullopt);
    EXPECT_EQ(OutputAfterRefreshStatus::disabledCorrection(2, {}, Language::korean),
              "조정한 색감 적용 꺼짐 — 화면은 원래 색으로 둡니다");
    // A failure wins over the displays that were written.
    EXPECT_EQ(OutputAfterRefreshStatus::disabledCorrection(1, {autoApplyStudioFailure, autoApplySideFailure},
                                                           Language::korean),
              "조정한 색감 적용 꺼짐 상태 확인 실패: " + autoApplyStudioFailure + "; " + autoApplySideFailure);
}

// In English only the fixed pieces are translated: a display whose name reads like one of them
// keeps its name.
TEST(OutputAfterRefreshStatusTest, EnglishTranslatesTheFixedPiecesAndLeavesLabelsAlone) {
    // The reason is passed in English already, so Korean left in the results below can come from
    // the label without being a missed translation.
    const std::string namedLikeAPiece =
        OutputAfterRefreshStatus::failureText("자동 적용 건너뜀", "Could not change the screen settings.");
    EXPECT_EQ(OutputAfterRefreshStatus::autoApply(autoApplyOutcomeOf(1, {namedLikeAPiece}, 2), Language::english),
              "Color apply failed on some displays: 자동 적용 건너뜀: Could not change the screen settings. · 2 "
              "ambiguous displays skipped");
    EXPECT_EQ(OutputAfterRefreshStatus::autoApply(autoApplyOutcomeOf(0, {}, 1), Language::english),
              "Skipped automatic color application for 1 identical-looking monitors");
    EXPECT_EQ(OutputAfterRefreshStatus::autoApply(autoApplyOutcomeOf(2, {}, 0, true, true), Language::english),
              "Saved color values applied automatically");
    EXPECT_EQ(OutputAfterRefreshStatus::disabledCorrection(1, {namedLikeAPiece}, Language::english),
              "Could not confirm that adjusted color is off: 자동 적용 건너뜀: Could not change the screen settings.");
    EXPECT_EQ(OutputAfterRefreshStatus::disabledCorrection(1, {}, Language::english),
              "Applying adjusted color is off — the screen keeps its original colors");
}

} // namespace
} // namespace ulvo
