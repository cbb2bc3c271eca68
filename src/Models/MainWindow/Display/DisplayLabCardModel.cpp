/*
 * Formats a PrivateDisplayLabReport as labelled rows for a card and works out whether its two mode
 * buttons can be pressed. The count helpers build finished text for each language, because plural
 * forms and word order differ. The rows reuse those helpers, and the buttons are judged separately
 * from the report's modes.
 */
#include "Models/MainWindow/Display/DisplayLabCardModel.h"

#include <algorithm>

namespace ulvo {

std::string privateDisplayLabHiDPICount(std::int64_t count, Language language) {
    if (language == Language::english) {
        // Only a count of exactly 1 is singular in English, so zero reads "0 HiDPI candidates".
        return std::to_string(count) + (count == 1 ? " HiDPI candidate" : " HiDPI candidates");
    }
    if (count == 0) return "HiDPI 후보 없음";
    return "HiDPI 후보 " + std::to_string(count) + "개";
}

std::string privateDisplayLabModeCount(const PrivateDisplayLabReport& report, Language language) {
    if (language == Language::english) {
        return std::to_string(report.totalModeCount) + (report.totalModeCount == 1 ? " mode" : " modes") + " · " +
               privateDisplayLabHiDPICount(report.hiDPIModeCount, language);
    }
    // The Korean count is written out here instead of calling the helper, because the helper turns
    // zero into "HiDPI 후보 없음" while this line keeps "0개".
    return std::to_string(report.totalModeCount) + "개 · HiDPI 후보 " + std::to_string(report.hiDPIModeCount) + "개";
}

std::string privateDisplayLabFrameworkStatus(const PrivateDisplayLabReport& report) {
    // With an empty probe list any_of returns false, so the text reports that nothing was
    // detected.
    const bool anyAvailable =
        std::any_of(report.frameworkProbes.begin(), report.frameworkProbes.end(), [](const auto& probe) {
            return probe.status == PrivateDisplayLabReport::FrameworkProbe::Status::available;
        });
    return anyAvailable ? "저수준 디스플레이 라이브러리 탐지됨" : "저수준 디스플레이 라이브러리 미탐지";
}

std::vector<DisplayLabCardRow> privateDisplayLabRows(const PrivateDisplayLabReport& report, Language language) {
    // The framework status is localized before joining, because the combined text contains a
    // number and is no longer a fixed source text.
    std::vector<DisplayLabCardRow> rows{
        {"Lab 요약", privateDisplayLabHiDPICount(report.hiDPIModeCount, language) + " · " +
                         localizedString(language, privateDisplayLabFrameworkStatus(report))},
        {"디스플레이 UUID", report.displayUUID.value_or(PrivateDisplayLabReport::noInformationLabel)},
        {"현재 스케일", report.currentScaleLabel},
        {"모드 수", privateDisplayLabModeCount(report, language)},
        {"공개 모드 안전 게이트", report.publicModeSafetyGateLabel},
        {"보류된 쓰기 게이트", report.deferredWriteGateLabel},
        {"읽기 확인 게이트", report.readBackGateLabel},
        {"적용 미리보기", report.applyPreviewLabel},
        {"추천 HiDPI", report.recommendedHiDPIMode ? report.recommendedHiDPIMode->label() : "추천할 HiDPI 모드 없음"},
    };
    if (report.maximumPixelModeLabel) rows.push_back({"최대 해상도 모드", *report.maximumPixelModeLabel});
    return rows;
}

DisplayLabModeButtons DisplayLabModeButtons::make(const PrivateDisplayLabReport& report) {
    // A missing mode is tested before isCurrent is read, so an empty value is never dereferenced
    // and simply disables its button.
    return {report.recommendedHiDPIMode && !report.recommendedHiDPIMode->isCurrent,
            report.maximumPixelMode && !report.maximumPixelMode->isCurrent};
}

} // namespace ulvo
