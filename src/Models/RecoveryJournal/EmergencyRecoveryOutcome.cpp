#include "Models/RecoveryJournal/EmergencyRecoveryOutcome.h"

#include <string_view>

namespace ulvo {

namespace {

std::string emergencyRecoveryBrightnessPart(const EmergencyRecoveryOutcome& outcome, QuillaneLanguage language) {
    if (outcome.builtInBrightnessRequestCount == 0 && outcome.ddcBrightnessRequestCount == 0) {
        return std::string(choosing(language, "밝기 조절 방법 없음", "no way to adjust brightness"));
    }
    std::string part;
    if (outcome.builtInBrightnessRequestCount > 0) {
        const auto count = std::to_string(outcome.builtInBrightnessRequestCount);
        part += language == QuillaneLanguage::english ? "system backlight " + count : "시스템 백라이트 " + count + "개";
    }
    if (outcome.ddcBrightnessRequestCount > 0) {
        if (!part.empty()) {
            part += ", ";
        }
        const auto count = std::to_string(outcome.ddcBrightnessRequestCount);
        part += language == QuillaneLanguage::english ? "monitor brightness " + count + " requested"
                                                      : "모니터 밝기 " + count + "개 요청";
    }
    return part;
}

} // namespace

bool EmergencyRecoveryOutcome::didNothing() const {
    return restoredColorCount == 0 && builtInBrightnessRequestCount == 0 && ddcBrightnessRequestCount == 0;
}

QuillaneRecoveryJournalStatus EmergencyRecoveryOutcome::journalStatus() const {
    if (didNothing()) {
        return QuillaneRecoveryJournalStatus::blocked;
    }
    if (!failures.empty() || !comparisonsEnded) {
        return QuillaneRecoveryJournalStatus::partial;
    }
    return QuillaneRecoveryJournalStatus::applied;
}

std::string EmergencyRecoveryOutcome::statusMessage(QuillaneLanguage language) const {
    const bool english = language == QuillaneLanguage::english;
    const auto restored = std::to_string(restoredColorCount);
    std::string text = english ? "Emergency recovery done: screen color " + restored + ", "
                               : "비상 복구 완료: 화면 색감 " + restored + "개, ";
    text += emergencyRecoveryBrightnessPart(*this, language);
    text += choosing(language, " · 자동 효과 꺼짐", " · Automatic effects off");
    if (!comparisonsEnded) {
        text += choosing(language, " · 임시 비교 복구 재시도 필요", " · Temporary comparison needs another try");
    }
    if (!failures.empty()) {
        text += " · " + failures.front();
    }
    return text;
}

std::string EmergencyRecoveryOutcome::colorFailure(const std::string& label, QuillaneLanguage language) {
    return label + std::string(choosing(language, " 화면 색감 복구 실패", " screen color recovery failed"));
}

std::string EmergencyRecoveryOutcome::ddcRefusal(const std::string& label, QuillaneLanguage language) {
    return label + std::string(choosing(language, " 모니터 밝기 요청 보류", " monitor brightness request pending"));
}

std::string EmergencyRecoveryOutcome::ddcWriteFailure(const std::string& label, const std::string& localizedError,
                                                      QuillaneLanguage language) {
    return label +
           std::string(choosing(language, " 모니터 밝기 복구 실패: ", " monitor brightness recovery failed: ")) +
           localizedError;
}

} // namespace ulvo
