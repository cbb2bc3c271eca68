#pragma once

#include <string_view>
#include <variant>

#include "Models/Preferences/Preferences.h"
#include "Models/SettingsDocument/SettingsDocument.h"
#include "Models/SettingsDocument/SettingsDocumentError.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

// Writes and reads settings documents: pretty-printed JSON with sorted keys, every date (the
// export time and the dates inside the record) as ISO-8601 text. Stateless; any thread.
struct SettingsDocumentCoder {
    // The document's text, or why it cannot be written.
    JSONWriteResult encode(const SettingsDocument& document) const;

    // The validated record of a document's bytes (SettingsDocument::validatedPreferences).
    // The checks run in the order decoding, application name, version, colour safety, and the
    // first failure is returned; whatever cannot be decoded as a document (malformed JSON or
    // UTF-8, a missing key, a wrong type, a bad date, a bad nested record) is `invalidData`.
    // The size limit is the file reader's (SettingsFileLoader).
    std::variant<Preferences, SettingsDocumentError> decode(std::string_view bytes) const;
};

} // namespace ulvo
