/*
 * Exports preferences in two steps: encode them to text, then pass that text to the atomic writer.
 * Either step can end the export with a message made of a lead phrase and the reason, and only
 * passing both sets written to true.
 */
#include "Models/Settings/SettingsExportDocument.h"

#include <string_view>

#include "Models/SettingsDocument/SettingsDocument.h"
#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Platform/AtomicFileWriter.h"

namespace ulvo::SettingsExportDocument {

JSONWriteResult documentText(const Preferences& preferences, Date now) {
    return SettingsDocumentCoder{}.encode(SettingsDocument::exporting(preferences, now));
}

Outcome exportSettings(const Preferences& preferences, Date now, const std::filesystem::path& destination,
                       platform::AtomicFileWriter& writer, Language language) {
    const auto document = documentText(preferences, now);
    // The error is read only once succeeded() is false. Its message is appended as it comes,
    // without the localizedString call the writer's reason gets below.
    if (!document.succeeded()) {
        const std::string_view lead =
            choosing(language, "설정 파일을 만들지 못했습니다: ", "Could not create the settings file: ");
        return {false, std::string(lead) + document.error->message};
    }
    // The writer returns a reason on failure and nothing on success, so a filled optional is the
    // error branch.
    if (const auto failure = writer.writeAtomically(destination, document.text)) {
        const std::string_view lead =
            choosing(language, "설정 파일을 저장하지 못했습니다: ", "Could not save the settings file: ");
        // The writer says why in Korean; an English reader gets the same sentence in English.
        return {false, localizedString(language, std::string(lead) + *failure)};
    }
    return {true, "설정 내보내기 완료"};
}

} // namespace ulvo::SettingsExportDocument
