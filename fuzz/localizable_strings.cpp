// The reader of "Localizable.strings" translation tables, which are read from the program's
// resource folder on disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "Models/Localization/LocalizableStringsReader.h"

namespace {

// A quoted text that reads back as `text`: only the quote and the backslash need an escape.
void appendQuotedLocalizableText(std::string& out, std::string_view text) {
    out += '"';
    for (const char character : text) {
        if (character == '"' || character == '\\') out += '\\';
        out += character;
    }
    out += '"';
}

std::string writtenLocalizableTable(const ulvo::LocalizableStringsTable& table) {
    std::string text = "/* written again */\n";
    for (const auto& [key, value] : table) {
        appendQuotedLocalizableText(text, key);
        text += " = ";
        appendQuotedLocalizableText(text, value);
        text += ";\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    const auto result = ulvo::readLocalizableStrings(contents);
    if (result.error) {
        // Read whole or not at all, and the maintainer is told where.
        require(result.table.empty(), "a table with an error gives no entries");
        require(result.error->line >= 1 && result.error->column >= 1, "an error's position counts from 1");
        require(!result.error->message.empty(), "an error has a message");
        return 0;
    }
    const auto again = ulvo::readLocalizableStrings(writtenLocalizableTable(result.table));
    require(!again.error && again.table == result.table, "a table read and written again reads back the same");
    return 0;
}
