/*
 * Turns a few flags and a count into the texts and switch states of two blocks in the monitor
 * card. Each make function starts from its struct's defaults and overwrites what the inputs
 * decide, so a field it leaves alone keeps its default.
 */
#include "Models/Settings/SettingsDisplayCardRows.h"

namespace ulvo {

SettingsDimmingFallbackRow SettingsDimmingFallbackRow::make(bool colorCorrectionEnabled, bool fallbackEnabled) {
    SettingsDimmingFallbackRow row;
    row.detailKorean = colorCorrectionEnabled
                           ? "외장 모니터 밝기 요청이 실패한 경우에만 화면 색감 밝기로 임시 대체하고, DDC가 회복되면 "
                             "원래 색감으로 복원합니다."
                           : "\u2018기본 동작\u2019의 \u2018조정한 색감 적용\u2019을 켜야 사용할 수 있습니다. 여기서 "
                             "끄면 조정한 색감 적용을 다시 켜기 전에는 다시 켤 수 없습니다.";
    if (colorCorrectionEnabled) {
        row.statusKorean = fallbackEnabled ? "실패 시 임시 대체" : "꺼짐";
    } else {
        row.statusKorean = fallbackEnabled ? "일시 중지 · 끄면 자동 재개 안 함" : "조정한 색감 적용 필요";
    }
    row.ink = settingsEnabledInk(colorCorrectionEnabled && fallbackEnabled);
    // Only both flags off disables the switch. With correction off and the fallback on it can
    // still be turned off, and the next call then gives a disabled row.
    row.enabled = colorCorrectionEnabled || fallbackEnabled;
    return row;
}

SettingsProtectedLayoutBlock SettingsProtectedLayoutBlock::make(bool baselineSaved, std::int64_t driftCount,
                                                                Language language) {
    SettingsProtectedLayoutBlock block;
    // Without a baseline the drift count is ignored, and the early return leaves the restore texts
    // empty and the action flags false.
    if (!baselineSaved) {
        block.descriptionKorean = "현재 화면 위치를 보호 기준으로 저장할 수 있습니다.";
        block.saveLabelKorean = "현재 배치 보호";
        block.saveHelpKorean = "현재 화면 위치를 새 보호 기준으로 저장합니다.";
        return block;
    }
    block.descriptionKorean = "보호 기준과 다른 화면 위치를 찾아 명시적으로 복원합니다.";
    block.saveLabelKorean = "보호 기준 다시 저장";
    block.saveHelpKorean = "저장된 보호 기준을 현재 화면 위치로 교체합니다. 확인 후에만 바뀝니다.";
    block.saveAsksFirst = true;
    block.showsBaselineActions = true;
    block.restoreEnabled = driftCount > 0;
    block.restoreHelpKorean = driftCount > 0 ? "보호 기준과 다른 화면 위치를 복원합니다."
                                             : "현재 화면 위치가 보호 기준과 같아 복원할 항목이 없습니다.";
    // A negative count reads as 0, which agrees with the tests above that keep restore disabled:
    // -2 gives "Displays moved: 0".
    const auto count = std::to_string(driftCount < 0 ? 0 : driftCount);
    block.driftSummary =
        language == Language::english ? "Displays moved: " + count : "위치가 달라진 화면 " + count + "개";
    return block;
}

} // namespace ulvo
