#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/SettingsImport/SettingsImportDraft.h"
#include "Services/SettingsDocument/SettingsFileLoader.h"

namespace ulvo {

// The import of a settings file the user chose: the file is read (bounded) and validated, and
// becomes a draft for the preview, or one status line that says why not. Nothing is stored here.
// Main thread in the settings window.
namespace SettingsFileImport {

struct Outcome {
    // The draft to preview; absent when the file was refused.
    std::optional<SettingsImportDraft> draft;
    // "설정 파일을 읽었습니다 — 적용 전 미리보기를 확인하세요" as written with a draft (translated where it
    // is shown); otherwise the document's error or the reason the file could not be read, in
    // `language`.
    std::string statusMessage;
};

// The outcome of one reading of a file.
Outcome outcome(SettingsFileLoadResult loaded, Language language);

// Reads `path` through `access` in the loader's order (reported size, at most one byte more than
// the limit, read size, document checks) and gives the outcome.
Outcome importFile(const std::filesystem::path& path, const SettingsFileLoader::FileAccess& access, Language language);

} // namespace SettingsFileImport
} // namespace ulvo
