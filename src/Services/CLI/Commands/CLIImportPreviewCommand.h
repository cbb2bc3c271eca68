#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "Models/ChangePlans/DisplayChangePlan.h"
#include "Models/Preferences/Preferences.h"
#include "Models/SettingsImport/LocalHotKeyImportState.h"
#include "Platform/Shared/BoundedFileRead.h"
#include "Services/CLI/CLI.h"

namespace ulvo {

// "preview import-plan --file <settings-json>" (CLI::handlePreview): shows what
// importing an exported settings document would change on this machine without importing it.
// The document is read and validated by the settings window's own reader, its displays mapped
// to the connected ones by the default mapping, and the same plan the settings window shows is
// printed, with every display name, alias and identity replaced by numbered placeholders.
// Nothing is saved and no display is touched.
namespace CLIImportPreviewCommand {

// Reads `filePath` (already trimmed; relative to the working directory) and prints the plan.
// 0 on success; 1 for a file over the size limit or one that is not a valid settings document;
// 2 for a file that is not there; 3 for one that may not be read, that gave no data within
// `readTimeout` (a named pipe nothing writes to) or when the JSON cannot be written.
std::int32_t emitImportPlanPreview(const CLI& cli, const std::string& filePath, bool json,
                                   std::chrono::milliseconds readTimeout = platform::defaultFileReadTimeout);

// This machine's hot-key settings as the plan shows them beside the imported ones; the scope
// label is always the Korean text.
LocalHotKeyImportState localHotKeyState(const Preferences& current);

// The plan "settings-import" for a decoded document against the connected displays and this
// machine's preferences: the common settings, the mapping summary, one line per imported
// display, the selection (never switched to the mapped display).
DisplayChangePlan importPlan(const Preferences& imported, const std::vector<DisplaySnapshot>& visibleDisplays,
                             const Preferences& current);

} // namespace CLIImportPreviewCommand
} // namespace ulvo
