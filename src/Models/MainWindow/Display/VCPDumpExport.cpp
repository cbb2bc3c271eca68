/*
 * Delivers an already encoded dump to the clipboard or to a chosen file and words the outcome as a
 * status line. Both routes check the encoding first, so a failed one never reaches the pasteboard
 * or the dialog. Copying returns its line at once, while exporting hands it to a callback, because
 * the outcome is known only after the dialog has answered.
 */
#include "Models/MainWindow/Display/VCPDumpExport.h"

#include <utility>

#include "Models/MainWindow/Display/VCPDumpCardModel.h"
#include "Platform/AtomicFileWriter.h"

namespace ulvo {

namespace {

std::string vcpDumpEncodingFailure(const JSONWriteResult& encoded, Language language) {
    // Without error details the reason stays empty and the message ends after its colon; a known
    // path follows in parentheses.
    std::string reason = encoded.error ? encoded.error->message : std::string();
    if (encoded.error && !encoded.error->path.empty()) reason += " (" + encoded.error->path + ")";
    return language == Language::english ? "Could not encode the VCP dump as JSON: " + reason
                                         : "VCP 덤프를 JSON으로 만들지 못했습니다: " + reason;
}

} // namespace

std::string copyVCPDump(const JSONWriteResult& encoded, VCPDumpPasteboard& pasteboard, Language language) {
    if (!encoded.succeeded()) return vcpDumpEncodingFailure(encoded, language);
    if (!pasteboard.replaceText(encoded.text)) {
        return localizedString(language, "VCP 덤프를 클립보드에 복사하지 못했습니다");
    }
    return localizedString(language, "VCP 덤프 JSON을 클립보드에 복사했습니다");
}

void exportVCPDump(const JSONWriteResult& encoded, VCPDumpSavePanel& panel,
                   std::shared_ptr<platform::AtomicFileWriter> writer, Language language,
                   std::function<void(const std::string&)> report) {
    if (!encoded.succeeded()) {
        report(vcpDumpEncodingFailure(encoded, language));
        return;
    }
    // The completion may run after this function has returned, so it owns a copy of the text and a
    // share of the writer; capturing encoded by reference could leave it dangling.
    panel.present(vcpDumpProposedFileName, [text = encoded.text, writer = std::move(writer), language,
                                            report = std::move(report)](std::optional<std::filesystem::path> chosen) {
        if (!chosen) return;
        // A returned value is the error message; an empty optional means the file was written.
        if (const auto error = writer->writeAtomically(*chosen, text)) {
            // The writer says why in Korean; an English reader gets the same sentence in English.
            report(localizedString(language, language == Language::english
                                                 ? "Could not save the VCP dump file: " + *error
                                                 : "VCP 덤프 파일을 저장하지 못했습니다: " + *error));
            return;
        }
        const std::string name = chosen->filename().string();
        report(language == Language::english ? "Saved the VCP dump: " + name : "VCP 덤프를 저장했습니다: " + name);
    });
}

} // namespace ulvo
