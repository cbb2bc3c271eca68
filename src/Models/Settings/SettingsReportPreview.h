#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/JSONWriter.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Language.h"

namespace ulvo {

namespace platform {
class AtomicFileWriter;
} // namespace platform

// The two documents the support card previews before anything leaves the machine. They are
// handled by one design and differ only in their texts.
enum class SettingsReportKind {
    diagnosticReport,
    compatibilityMatrix,
};

// Preparing, copying and saving a report preview, and the texts of its sheet. Korean source
// texts unless a function takes a language. Pure apart from the writers it is given; main thread
// in the settings window.
namespace SettingsReportPreview {

// "개인정보 보호 진단 리포트", "하드웨어 상세 진단 리포트", "모니터 호환성 표", "상세 모니터 호환성 표".
std::string_view sheetTitle(SettingsReportKind kind, DiagnosticPrivacyMode mode);
// The diagnostic sheet's one description by mode.
std::string_view diagnosticDescription(DiagnosticPrivacyMode mode);
// The matrix sheet's three notices, chosen by language (the same for both modes).
std::array<std::string, 3> compatibilityMatrixNotices(Language language);
std::string_view documentAccessibilityLabel(SettingsReportKind kind);
std::string_view savePanelTitle(SettingsReportKind kind);
std::string_view defaultFileName(SettingsReportKind kind);

// Status texts of success (and of a clipboard that refused) are the Korean source texts, stored as
// written and translated where they are shown; a failure that carries the reason a writer or an
// encoder gave is said in `language`, as that reason is.
struct Preparation {
    // The document's bytes for a new preview; absent when it could not be encoded.
    std::optional<std::string> data;
    // "기본 리포트 미리보기 완료" and its twins, or why it could not be encoded (in `language`).
    std::string statusMessage;

    bool operator==(const Preparation&) const = default;
};
// The preview of an encoded document; a failed encoding opens no sheet.
Preparation prepare(SettingsReportKind kind, DiagnosticPrivacyMode mode, const JSONWriteResult& encoded,
                    Language language);

// Puts `text` on the clipboard as plain text; true only when the clipboard now holds it.
using ClipboardWriter = std::function<bool(const std::string& text)>;
// Copies the preview's text once; the status says whether it reached the clipboard, never
// success when it did not.
std::string copy(SettingsReportKind kind, const std::string& text, const ClipboardWriter& writeClipboard);
// Saves the preview's bytes unchanged to `destination` through `writer` once; the status names the
// reason when the write failed, never success.
std::string save(SettingsReportKind kind, const std::string& data, const std::filesystem::path& destination,
                 platform::AtomicFileWriter& writer, Language language);

// The smallest height of a preview sheet: 520 points, or 0.82 of the usable height (the main
// screen's visible height, or the text size's cap without a main screen, less 120, and never
// above the cap: 600, 660, 740 or 820) when that is larger and the usable height reaches 540.
double minimumSheetHeight(TextSize textSize, std::optional<double> mainScreenVisibleHeight);
// The smallest width of the settings window and its sheets: 780, 820, 880 or 960 points.
double minimumSheetWidth(TextSize textSize);

} // namespace SettingsReportPreview
} // namespace ulvo
