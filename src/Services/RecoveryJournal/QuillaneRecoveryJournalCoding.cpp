/*
 * Converts a journal to compact JSON text and back, with an empty optional for text that cannot be
 * written or parsed.
 */
#include "Services/RecoveryJournal/QuillaneRecoveryJournalCoding.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

std::optional<std::string> encodeRecoveryJournal(const QuillaneRecoveryJournal& journal) {
    const nlohmann::json document = journal;
    auto written = JSONWriter(JSONLayout::compact).write(document);
    if (!written.succeeded()) {
        return std::nullopt;
    }
    return std::move(written.text);
}

std::optional<QuillaneRecoveryJournal> decodeRecoveryJournal(std::string_view bytes) {
    // With exceptions off, a syntax error gives a discarded value, which must be tested before
    // `get`.
    const auto document = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        return std::nullopt;
    }
    // Valid JSON may still not fit a journal; the conversion reports that by throwing.
    try {
        return document.get<QuillaneRecoveryJournal>();
    } catch (const JSONDecodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace ulvo
