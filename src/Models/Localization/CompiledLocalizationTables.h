#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Localization/LocalizableStringsReader.h"

namespace ulvo {

// The string tables compiled into the program, by language code ("en", "ko").
using CompiledLocalizationTables = std::map<std::string, LocalizableStringsTable, std::less<>>;

// Every compiled table as read by `readLocalizableStrings`, read once per process. A table that
// cannot be read contributes no entries.
const CompiledLocalizationTables& compiledLocalizationTables();

// The same tables read afresh, for an owner that keeps them itself (rather than a copy of the
// shared ones beside them: the English table is thousands of entries).
CompiledLocalizationTables readCompiledLocalizationTables();

// The read result of the compiled table of `languageCode`, with its error when it is malformed;
// nothing for a language without a compiled table.
std::optional<LocalizableStringsReadResult> readCompiledLocalizationTable(std::string_view languageCode);

} // namespace ulvo
