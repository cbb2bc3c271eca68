#pragma once

#include <cstdint>

#include "Services/CLI/QuillaneCLI.h"

namespace ulvo {

// The read-only reports of "list" and "read" (QuillaneCLI::handleList and handleRead). Each
// prints a text report (status 0) or, with `json`, one CLIResponse (0, or 3 when it cannot be
// encoded). None of them writes anything: preferences that had to be repaired while loading
// are shown as loaded and not saved back.
namespace CLIListCommands {

// The built-in presets, then the custom ones in stored order.
std::int32_t emitPresetList(const QuillaneCLI& cli, bool json);
// The built-in scenes, then the custom ones in stored order.
std::int32_t emitSceneList(const QuillaneCLI& cli, bool json);
// The active displays with built-in brightness read; also the report of "read displays".
std::int32_t emitDisplayList(const QuillaneCLI& cli, bool json);
std::int32_t emitSettingsSummary(const QuillaneCLI& cli, bool json);
// Counts and flags only; displays appear as "Display 1", "Display 2"... with nothing that
// identifies them, so the summary can be shared.
std::int32_t emitDiagnosticsSummary(const QuillaneCLI& cli, bool json);

} // namespace CLIListCommands
} // namespace ulvo
