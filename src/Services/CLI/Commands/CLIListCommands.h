#pragma once

#include <cstdint>

#include "Services/CLI/CLI.h"

namespace ulvo {

// The read-only reports of "list" and "read" (CLI::handleList and handleRead). Each
// prints a text report (status 0) or, with `json`, one CLIResponse (0, or 3 when it cannot be
// encoded). None of them writes anything: preferences that had to be repaired while loading
// are shown as loaded and not saved back. A report of stored settings (all but the display
// list) whose settings could not be read at all shows no defaults in their place: in text mode
// one line on standard output says that they could not be read, and the failure, naming the file
// and what to do, goes to standard error (as a JSON error with `json`); the status is 3.
namespace CLIListCommands {

// The built-in presets, then the custom ones in stored order.
std::int32_t emitPresetList(const CLI& cli, bool json);
// The built-in scenes, then the custom ones in stored order.
std::int32_t emitSceneList(const CLI& cli, bool json);
// The active displays with built-in brightness read; also the report of "read displays".
std::int32_t emitDisplayList(const CLI& cli, bool json);
std::int32_t emitSettingsSummary(const CLI& cli, bool json);
// Counts and flags only; displays appear as "Display 1", "Display 2"... with nothing that
// identifies them, so the summary can be shared.
std::int32_t emitDiagnosticsSummary(const CLI& cli, bool json);

} // namespace CLIListCommands
} // namespace ulvo
