/*
 * Turns the counts and failure texts of one recovery run into a journal status and one status
 * line. statusMessage picks the Korean or English work helper, then appends fixed notes and at
 * most one failure text. The three static builders make failure texts from a display label, in the
 * language they are given. The work helpers expect counts that are zero or more.
 */
#include "Models/RecoveryJournal/EmergencyRecoveryOutcome.h"

#include <string_view>
#include <vector>

namespace ulvo {

namespace {

std::string emergencyRecoveryCountedNoun(int count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

// Korean keeps its short list ("화면 색감 1개, 밝기 조절 방법 없음"); English says what was done in
// one clause a user reads ("restored the colors of 1 screen; no brightness control was available").
std::string emergencyRecoveryKoreanWork(const EmergencyRecoveryOutcome& outcome) {
    // The color part is written even for a count of 0. With 1 color, 1 backlight and 2 monitor
    // requests the result is "화면 색감 1개, 시스템 백라이트 1개, 모니터 밝기 2개 요청".
    std::string part = "화면 색감 " + std::to_string(outcome.restoredColorCount) + "개, ";
    if (outcome.builtInBrightnessRequestCount == 0 && outcome.ddcBrightnessRequestCount == 0) {
        return part + "밝기 조절 방법 없음";
    }
    if (outcome.builtInBrightnessRequestCount > 0) {
        part += "시스템 백라이트 " + std::to_string(outcome.builtInBrightnessRequestCount) + "개";
    }
    if (outcome.ddcBrightnessRequestCount > 0) {
        if (outcome.builtInBrightnessRequestCount > 0) part += ", ";
        part += "모니터 밝기 " + std::to_string(outcome.ddcBrightnessRequestCount) + "개 요청";
    }
    return part;
}

std::string emergencyRecoveryEnglishWork(const EmergencyRecoveryOutcome& outcome) {
    std::string part =
        outcome.restoredColorCount == 0
            ? std::string("restored no screen colors")
            : "restored the colors of " + emergencyRecoveryCountedNoun(outcome.restoredColorCount, "screen", "screens");
    // Returning here when both counts are 0 means at least one clause is in the vector below,
    // which the read of brightness[0] depends on.
    if (outcome.builtInBrightnessRequestCount == 0 && outcome.ddcBrightnessRequestCount == 0) {
        return part + "; no brightness control was available";
    }
    std::vector<std::string> brightness;
    if (outcome.builtInBrightnessRequestCount > 0) {
        brightness.push_back(
            "set the system backlight of " +
            emergencyRecoveryCountedNoun(outcome.builtInBrightnessRequestCount, "display", "displays") +
            " to a safe level");
    }
    if (outcome.ddcBrightnessRequestCount > 0) {
        brightness.push_back("asked " +
                             emergencyRecoveryCountedNoun(outcome.ddcBrightnessRequestCount, "monitor", "monitors") +
                             " for a safe brightness");
    }
    // Two clauses make a comma list, as in "restored no screen colors, set ... and asked ..."; a
    // single one is joined to the color part by " and " alone.
    part += brightness.size() == 2 ? ", " + brightness[0] + " and " + brightness[1] : " and " + brightness[0];
    return part;
}

} // namespace

bool EmergencyRecoveryOutcome::didNothing() const {
    return restoredColorCount == 0 && builtInBrightnessRequestCount == 0 && ddcBrightnessRequestCount == 0;
}

RecoveryJournalStatus EmergencyRecoveryOutcome::journalStatus() const {
    // Tested before the failures, so a run that only produced failures is blocked, not partial.
    if (didNothing()) {
        return RecoveryJournalStatus::blocked;
    }
    if (!failures.empty() || !comparisonsEnded) {
        return RecoveryJournalStatus::partial;
    }
    return RecoveryJournalStatus::applied;
}

// The order is fixed: work done, automatic effects off, unfinished comparison, first failure.
std::string EmergencyRecoveryOutcome::statusMessage(Language language) const {
    std::string text = language == Language::english ? "Emergency recovery done: " + emergencyRecoveryEnglishWork(*this)
                                                     : "비상 복구 완료: " + emergencyRecoveryKoreanWork(*this);
    text += choosing(language, " · 자동 효과 꺼짐", " · Automatic effects off");
    if (!comparisonsEnded) {
        text += choosing(language, " · 임시 비교 복구 재시도 필요", " · Temporary comparison needs another try");
    }
    if (!failures.empty()) {
        // Added as stored, without passing through choosing, so a failure text has to be built in
        // the same language as this line.
        text += " · " + failures.front();
    }
    return text;
}

std::string EmergencyRecoveryOutcome::colorFailure(const std::string& label, Language language) {
    return label + std::string(choosing(language, " 화면 색감 복구 실패", " screen color recovery failed"));
}

std::string EmergencyRecoveryOutcome::ddcRefusal(const std::string& label, Language language) {
    return label + std::string(choosing(language, " 모니터 밝기 요청 보류", " monitor brightness request pending"));
}

// The error text goes in unchanged after the colon, so the caller supplies it already localized.
std::string EmergencyRecoveryOutcome::ddcWriteFailure(const std::string& label, const std::string& localizedError,
                                                      Language language) {
    return label +
           std::string(choosing(language, " 모니터 밝기 복구 실패: ", " monitor brightness recovery failed: ")) +
           localizedError;
}

} // namespace ulvo
