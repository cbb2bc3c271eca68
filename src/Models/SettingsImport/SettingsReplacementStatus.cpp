/*
 * Builds the texts shown after an import or a reset, and counts the displays that the import text
 * names.
 */
#include "Models/SettingsImport/SettingsReplacementStatus.h"

#include <set>

namespace ulvo::SettingsReplacementStatus {

std::int64_t mappedDisplayCount(const Preferences& imported) {
    // The set drops repeats: colour values for A and B with offsets for B and C give 3.
    std::set<std::string> keys;
    for (const auto& entry : imported.displayAdjustments) {
        keys.insert(entry.first);
    }
    for (const auto& entry : imported.brightnessSyncCalibrationOffsetsByDisplayIdentity) {
        keys.insert(entry.first);
    }
    return static_cast<std::int64_t>(keys.size());
}

std::string importCompletedText(SettingsImportMode mode, std::int64_t mappedDisplayCount) {
    // The global-only case returns here and ignores the count; the full mode breaks out to the
    // text below.
    switch (mode) {
    case SettingsImportMode::globalOnly:
        return "공통 설정 가져오기 완료 — 현재 디스플레이 저장값은 그대로 유지했습니다";
    case SettingsImportMode::fullWithDisplayMapping: break;
    }
    return "설정 가져오기 완료 — " + std::to_string(mappedDisplayCount) +
           "개 디스플레이 저장값을 연결했습니다. 자동 적용은 다음 명시적 새로고침 때 실행됩니다";
}

std::string resetCompletedText(std::int64_t deletedCount, std::int64_t failedCount, const std::string& cleanupText) {
    std::string text = "모든 Ulvo 설정을 초기화했습니다";
    // With both counts at 0 the clean-up text is left out, even when it is not empty.
    if (deletedCount > 0 || failedCount > 0) {
        text += " · " + cleanupText;
    }
    return text;
}

} // namespace ulvo::SettingsReplacementStatus
