/*
 * Composes the status line shown after a refresh from counts, flags and ready-made failure texts.
 * Both public status functions test for failures first, then for work done, and return nothing
 * when there is nothing to report. Fixed Korean pieces go through localizedString, whereas the
 * failure texts are joined in afterwards, untouched by translation.
 */
#include "Models/ColorOutput/OutputAfterRefreshStatus.h"

#include <string_view>
#include "Foundation/TextJoining.h"

namespace ulvo::OutputAfterRefreshStatus {

namespace {

constexpr std::string_view autoApplyStartupHead = "저장된 색상값 자동 적용됨";
constexpr std::string_view autoApplyReappliedHead = "연결된 디스플레이 색상값 재적용됨";
constexpr std::string_view autoApplyCorrectionOffHead =
    "조정한 색감 적용 꺼짐 — 저장값은 유지하고 화면은 원래 색으로 둡니다";
constexpr std::string_view autoApplyAllFailedHead = "색상 자동 적용 실패";
constexpr std::string_view autoApplySomeFailedHead = "일부 디스플레이 색상 적용 실패";
constexpr std::string_view disabledCorrectionFailedHead = "조정한 색감 적용 꺼짐 상태 확인 실패";
constexpr std::string_view disabledCorrectionAppliedText = "조정한 색감 적용 꺼짐 — 화면은 원래 색으로 둡니다";
constexpr std::string_view outputFailureSeparator = "; ";

// Gives an empty string for a count of zero or less, so autoApply can append the result without
// testing it. A count of 2 yields the source text "구분 불확실 2개 건너뜀" behind a separating dot.
std::string autoApplyLookAlikeSuffix(int count, Language language) {
    if (count <= 0) {
        return {};
    }
    return " · " + localizedString(language, "구분 불확실 " + std::to_string(count) + "개 건너뜀");
}

} // namespace

std::string failureText(const std::string& label, const std::string& localizedError) {
    return label + ": " + localizedError;
}

std::optional<std::string> autoApply(const AutoApplyOutcome& outcome, Language language) {
    const std::string suffix = autoApplyLookAlikeSuffix(outcome.lookAlikeCount, language);
    // Failures outrank every other outcome, including correction being off. The count of applied
    // displays only picks the head: 0 applied with 2 failures reads as a complete failure, 1
    // applied with 2 failures as a partial one.
    if (!outcome.failures.empty()) {
        const auto head = outcome.appliedCount == 0 ? autoApplyAllFailedHead : autoApplySomeFailedHead;
        return localizedString(language, head) + ": " + joinedTexts(outcome.failures, outputFailureSeparator) + suffix;
    }
    // With nothing written and nothing failed, only look-alikes can still produce a text. Their
    // count is part of this sentence, so the suffix is left off to avoid saying it twice.
    if (outcome.appliedCount == 0) {
        if (outcome.lookAlikeCount <= 0) {
            return std::nullopt;
        }
        return localizedString(language, "동일하게 보이는 모니터 " + std::to_string(outcome.lookAlikeCount) +
                                             "개는 자동 색상 적용을 건너뜁니다");
    }
    // Correction being off is tested before startup, so a start-up refresh with correction off
    // shows the off notice and not the "applied" one.
    const auto head = !outcome.correctionEnabled ? autoApplyCorrectionOffHead
                      : outcome.startup          ? autoApplyStartupHead
                                                 : autoApplyReappliedHead;
    return localizedString(language, head) + suffix;
}

std::optional<std::string> disabledCorrection(int appliedCount, const std::vector<std::string>& failures,
                                              Language language) {
    // A single failure hides the applied notice, even when other displays were written.
    if (!failures.empty()) {
        return localizedString(language, disabledCorrectionFailedHead) + ": " +
               joinedTexts(failures, outputFailureSeparator);
    }
    if (appliedCount > 0) {
        return localizedString(language, disabledCorrectionAppliedText);
    }
    return std::nullopt;
}

} // namespace ulvo::OutputAfterRefreshStatus
