// A settings document the user chose to import, read as the settings window and the command
// line's import preview read it, up to the preview of what the import would change.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "Models/DisplaySnapshot.h"
#include "Services/SettingsDocument/SettingsFileImport.h"
#include "Models/SettingsDocument/SettingsDocument.h"
#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Models/SettingsDocument/SettingsDocumentLimits.h"
#include "Services/CLI/Commands/CLIImportPreviewCommand.h"

namespace {

using ulvo::fuzz::require;

// The file as the loader reaches it: a regular file holding the input.
ulvo::SettingsFileLoader::FileAccess settingsDocumentAccess(std::string_view bytes) {
    return {
        [bytes](const std::filesystem::path&) -> std::variant<std::optional<std::int64_t>, std::error_code> {
            return std::optional<std::int64_t>(static_cast<std::int64_t>(bytes.size()));
        },
        [bytes](const std::filesystem::path&,
                std::size_t maximumBytes) -> std::variant<std::string, ulvo::SettingsFileReadError> {
            return std::string(bytes.substr(0, maximumBytes));
        },
    };
}

// Two displays on this machine for the imported ones to be mapped to.
std::vector<ulvo::DisplaySnapshot> visibleSettingsImportDisplays() {
    ulvo::DisplaySnapshot builtin;
    builtin.id = 1;
    builtin.name = "Built-in Display";
    builtin.isBuiltin = true;
    builtin.isMain = true;
    ulvo::DisplaySnapshot external;
    external.id = 2;
    external.name = "Studio Panel";
    external.vendorNumber = 0x10AC;
    external.modelNumber = 0xA0C3;
    external.serialNumber = 12345;
    return {builtin, external};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto outcome = ulvo::SettingsFileImport::importFile("Ulvo-Settings.json", settingsDocumentAccess(bytes),
                                                              ulvo::Language::english);
    require(!outcome.statusMessage.empty(), "every import says what happened");
    if (size > static_cast<std::size_t>(ulvo::settingsDocumentMaximumBytes))
        require(!outcome.draft, "a file over the limit is refused");
    // The JSON parser takes a NUL for the end of its input: whatever follows one must not pass unread.
    if (bytes.find('\0') != std::string_view::npos) require(!outcome.draft, "a file with a NUL is refused");
    // Words of the file itself may be quoted back (where the file stops making sense): only words
    // the file does not hold would be the parser's own.
    for (const std::string_view parserWords : {"parse error", "syntax error", "json.exception"})
        if (bytes.find(parserWords) == std::string_view::npos)
            require(outcome.statusMessage.find(parserWords) == std::string::npos,
                    "a refusal is said in the user's words, not the parser's");
    if (!outcome.draft) return 0;

    const auto& imported = outcome.draft->preferences;
    // The preview the user confirms the import from.
    const auto plan = ulvo::CLIImportPreviewCommand::importPlan(imported, visibleSettingsImportDisplays(),
                                                                ulvo::Preferences::defaults());
    require(!plan.entries.empty(), "the preview lists what changes");

    // An accepted record, exported again, is accepted again unchanged.
    const ulvo::SettingsDocumentCoder coder;
    const auto exported = coder.encode(ulvo::SettingsDocument::exporting(imported, ulvo::Date{}));
    require(exported.succeeded(), "an accepted record can be exported");
    const auto reimported = coder.decode(exported.text);
    require(std::holds_alternative<ulvo::Preferences>(reimported) &&
                std::get<ulvo::Preferences>(reimported) == imported,
            "an accepted record, exported again, imports the same");
    return 0;
}
