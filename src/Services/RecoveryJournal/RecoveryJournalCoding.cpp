#include "Services/RecoveryJournal/RecoveryJournalCoding.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Platform/Shared/StoredJSON.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

std::optional<std::string> encodeRecoveryJournal(const RecoveryJournal& journal) {
    // Compact, with each record's members in the order of its fields rather than sorted.
    const nlohmann::ordered_json document = journal;
    auto written = JSONWriter(JSONLayout::compact, JSONKeyOrder::asKept).write(document);
    if (!written.succeeded()) {
        return std::nullopt;
    }
    return std::move(written.text);
}

std::optional<RecoveryJournal> decodeRecoveryJournal(std::string_view bytes) {
    nlohmann::json document;
    if (!platform::parseStoredJSON(bytes, document)) {
        return std::nullopt;
    }
    try {
        return document.get<RecoveryJournal>();
    } catch (const std::exception&) {
        // JSONDecodingError, the library's type errors, and whatever a decoder's own lookups throw.
        return std::nullopt;
    }
}

} // namespace ulvo
