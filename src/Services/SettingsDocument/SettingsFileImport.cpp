/*
 * Turns the result of loading a settings file into what the import preview needs: a draft with a
 * success line, or no draft and a line giving the reason. importFile loads and passes the result
 * straight to outcome, which handles each kind of result in turn.
 */
#include "Services/SettingsDocument/SettingsFileImport.h"

#include <string_view>
#include <utility>
#include <variant>

namespace ulvo::SettingsFileImport {

Outcome outcome(SettingsFileLoadResult loaded, Language language) {
    if (auto* preferences = std::get_if<Preferences>(&loaded)) {
        return {SettingsImportDraft::fromPreferences(std::move(*preferences)),
                "설정 파일을 읽었습니다 — 적용 전 미리보기를 확인하세요"};
    }
    if (const auto* documentError = std::get_if<SettingsDocumentError>(&loaded)) {
        return {std::nullopt, documentError->describedWith(
                                  [language](const std::string& text) { return localizedString(language, text); })};
    }
    const auto& readError = std::get<SettingsFileReadError>(loaded);
    const std::string_view lead =
        choosing(language, "설정 파일을 읽지 못했습니다: ", "Could not read the settings file: ");
    // Only the lead is chosen by language; the reason is appended as the loader gave it.
    return {std::nullopt, std::string(lead) + readError.reason};
}

Outcome importFile(const std::filesystem::path& path, const SettingsFileLoader::FileAccess& access, Language language) {
    return outcome(SettingsFileLoader::load(path, access), language);
}

} // namespace ulvo::SettingsFileImport
