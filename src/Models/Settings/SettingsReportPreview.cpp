/*
 * Chooses the texts of a report sheet, works out its smallest size, and carries a report from its
 * encoded form to the clipboard or a file. `prepare` hands back the bytes and a status; the caller
 * keeps those bytes and passes them to `copy` or `save`, which tell their outcome only through the
 * sentence they return. No state is held here.
 */
#include "Models/Settings/SettingsReportPreview.h"

#include <algorithm>

#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"
#include "Models/Settings/SettingsCardLayout.h"
#include "Platform/AtomicFileWriter.h"

namespace ulvo::SettingsReportPreview {
namespace {

// Whatever is not `privacyPreserving` counts as detailed, so a further mode would get the detailed
// texts until it is handled here.
bool isBasicReport(DiagnosticPrivacyMode mode) {
    return mode == DiagnosticPrivacyMode::privacyPreserving;
}

double reportSheetHeightCap(TextSize textSize) {
    switch (textSize) {
    case TextSize::standard: return 600;
    case TextSize::large: return 660;
    case TextSize::extraLarge: return 740;
    case TextSize::veryLarge: return 820;
    }
    return 600;
}

} // namespace

std::string_view sheetTitle(SettingsReportKind kind, DiagnosticPrivacyMode mode) {
    if (kind == SettingsReportKind::diagnosticReport) {
        return isBasicReport(mode) ? "개인정보 보호 진단 리포트" : "하드웨어 상세 진단 리포트";
    }
    return isBasicReport(mode) ? "모니터 호환성 표" : "상세 모니터 호환성 표";
}

std::string_view diagnosticDescription(DiagnosticPrivacyMode mode) {
    return isBasicReport(mode) ? "GitHub 이슈나 이메일 지원에 붙여 넣을 수 있는 기본 정보입니다. 모니터 "
                                 "모델·해상도·DDC 원시값은 포함하지 않습니다."
                               : "지원 담당자가 요청했을 때만 공유하세요. 모니터 모델·해상도·DDC 상태를 포함하지만 "
                                 "고유번호와 프로파일 파일 위치는 가려져 있습니다.";
}

std::array<std::string, 3> compatibilityMatrixNotices(Language language) {
    // The same words the matrix itself carries.
    return {DDCCompatibilityMatrix::evidenceNoticeText(language),
            DDCCompatibilityMatrix::evidenceScopeNoticeText(language),
            DDCCompatibilityMatrix::limitationNoticeText(language)};
}

std::string_view documentAccessibilityLabel(SettingsReportKind kind) {
    return kind == SettingsReportKind::diagnosticReport ? "진단 리포트 JSON 미리보기"
                                                        : "모니터 호환성 표 JSON 미리보기";
}

std::string_view savePanelTitle(SettingsReportKind kind) {
    return kind == SettingsReportKind::diagnosticReport ? "Ulvo 진단 리포트 저장" : "Ulvo 모니터 호환성 표 저장";
}

// The privacy mode plays no part in the name, so a basic and a detailed report are proposed under
// the same file name.
std::string_view defaultFileName(SettingsReportKind kind) {
    return kind == SettingsReportKind::diagnosticReport ? "Ulvo-Diagnostic-Report.json"
                                                        : "Ulvo-DDC-Compatibility-Matrix.json";
}

Preparation prepare(SettingsReportKind kind, DiagnosticPrivacyMode mode, const JSONWriteResult& encoded,
                    Language language) {
    // The failure path reads `error` without testing it, so a result that did not succeed must
    // carry one. Its message is appended as it stands; only the lead is chosen by language here.
    if (!encoded.succeeded()) {
        const std::string_view lead =
            kind == SettingsReportKind::diagnosticReport
                ? choosing(language, "진단 리포트를 만들지 못했습니다: ", "Could not create the diagnostic report: ")
                : choosing(language, "모니터 호환성 표를 만들지 못했습니다: ",
                           "Could not create the monitor compatibility table: ");
        return {std::nullopt, std::string(lead) + encoded.error->message};
    }
    std::string_view status;
    if (kind == SettingsReportKind::diagnosticReport) {
        status = isBasicReport(mode) ? "기본 리포트 미리보기 완료" : "상세 리포트 미리보기 완료";
    } else {
        status = isBasicReport(mode) ? "모니터 호환성 표 미리보기 완료" : "상세 모니터 호환성 표 미리보기 완료";
    }
    // Kept as written: whoever shows the status translates it then, so a report made later says
    // the program's own words whatever language the interface spoke at the press.
    return {encoded.text, std::string(status)};
}

std::string copy(SettingsReportKind kind, const std::string& text, const ClipboardWriter& writeClipboard) {
    const bool diagnostic = kind == SettingsReportKind::diagnosticReport;
    // The writer must hold a callable: an empty `std::function` throws `std::bad_function_call`
    // when called.
    if (!writeClipboard(text)) {
        return diagnostic ? "진단 리포트를 클립보드에 복사하지 못했습니다"
                          : "모니터 호환성 표를 클립보드에 복사하지 못했습니다";
    }
    return diagnostic ? "진단 리포트 복사 완료" : "모니터 호환성 표 복사 완료";
}

std::string save(SettingsReportKind kind, const std::string& data, const std::filesystem::path& destination,
                 platform::AtomicFileWriter& writer, Language language) {
    const bool diagnostic = kind == SettingsReportKind::diagnosticReport;
    // The test runs opposite to the one in `copy`: a result that tests true here is the reason for
    // a failure, and an empty one means the file was written.
    if (const auto failure = writer.writeAtomically(destination, data)) {
        const std::string_view lead =
            diagnostic
                ? choosing(language, "진단 리포트를 저장하지 못했습니다: ", "Could not save the diagnostic report: ")
                : choosing(language, "모니터 호환성 표를 저장하지 못했습니다: ",
                           "Could not save the monitor compatibility table: ");
        // The writer says why in Korean; an English reader gets the same sentence in English.
        return localizedString(language, std::string(lead) + *failure);
    }
    return diagnostic ? "진단 리포트 저장 완료" : "모니터 호환성 표 저장 완료";
}

double minimumSheetHeight(TextSize textSize, std::optional<double> mainScreenVisibleHeight) {
    const double cap = reportSheetHeightCap(textSize);
    // Without a main screen the cap stands in for its height and still loses the 120: very large
    // text gives 820 - 120 = 700, and 0.82 * 700 = 574.
    const double available = mainScreenVisibleHeight.value_or(cap) - 120;
    // This agrees with the `max` below, since 0.82 * 540 is only 442.8. The scaled height passes
    // 520 from about 634 usable points, so standard text, capped at 600 (0.82 * 600 = 492), stays
    // at 520 on any screen.
    if (available < 540) return 520;
    return std::max(520.0, 0.82 * std::min(available, cap));
}

// The sheet takes its width from the window's own minimum, so changing that function moves both
// together.
double minimumSheetWidth(TextSize textSize) {
    return settingsWindowMinimumWidth(textSize);
}

} // namespace ulvo::SettingsReportPreview
