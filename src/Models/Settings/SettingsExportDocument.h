#pragma once

#include <filesystem>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/JSONWriter.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Language.h"

namespace ulvo {

namespace platform {
class AtomicFileWriter;
} // namespace platform

// The export of the whole configuration to a settings document the user chose a place for.
// Pure apart from the writer it is given; main thread in the settings window.
namespace SettingsExportDocument {

// The settings document of `preferences` exported at `now` ("Ulvo", version 1), as the settings
// document coder writes it, or why it cannot be written (then there is no text).
JSONWriteResult documentText(const Preferences& preferences, Date now);

struct Outcome {
    // True only when the writer stored the whole document.
    bool written = false;
    // The status line: "설정 내보내기 완료" as written (the status bar translates it when it shows
    // it), or why nothing was written, in `language`.
    std::string statusMessage;

    bool operator==(const Outcome&) const = default;
};

// Encodes the document and hands it to `writer` once. A document that cannot be encoded is never
// handed to the writer, so no file is created; a writer failure leaves the destination as it was
// (the writer's promise) and the status names the reason.
Outcome exportSettings(const Preferences& preferences, Date now, const std::filesystem::path& destination,
                       platform::AtomicFileWriter& writer, Language language);

} // namespace SettingsExportDocument
} // namespace ulvo
