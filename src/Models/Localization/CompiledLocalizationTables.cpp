/*
 * Reads the built-in string tables by language code. Both readers walk the one list in
 * `compiledSources`, so a language added there reaches the single lookup and the full map alike.
 */
#include "Models/Localization/CompiledLocalizationTables.h"

#include <array>
#include <utility>

#include "Resources/LocalizableStringsResources.h"

namespace ulvo {

namespace {

// Keeps addresses of the resource texts, not copies; the array size has to grow with the list.
const std::array<std::pair<std::string_view, const std::string_view*>, 2>& compiledSources() {
    static const std::array<std::pair<std::string_view, const std::string_view*>, 2> sources{{
        {"en", &resources::enLocalizableStrings},
        {"ko", &resources::koLocalizableStrings},
    }};
    return sources;
}

} // namespace

std::optional<LocalizableStringsReadResult> readCompiledLocalizationTable(std::string_view languageCode) {
    for (const auto& [code, contents] : compiledSources()) {
        if (code == languageCode) {
            return readLocalizableStrings(*contents);
        }
    }
    return std::nullopt;
}

CompiledLocalizationTables readCompiledLocalizationTables() {
    CompiledLocalizationTables read;
    for (const auto& [code, contents] : compiledSources()) {
        // Takes only the table and drops the read error, which `readCompiledLocalizationTable`
        // still returns.
        read.emplace(std::string(code), readLocalizableStrings(*contents).table);
    }
    return read;
}

const CompiledLocalizationTables& compiledLocalizationTables() {
    // Filled on the first call, once even when threads race; the reference stays valid until the
    // program exits.
    static const CompiledLocalizationTables tables = readCompiledLocalizationTables();
    return tables;
}

} // namespace ulvo
