/*
 * Defines the command line's help text as a single constant, with no code to run. The text is
 * plain prose that nothing here checks against the command handlers, so a change to a command's
 * arguments or options has to be made here by hand too.
 */
#include <nlohmann/json.hpp>

#include "Services/CLI/CLI.h"

namespace ulvo {

// Adjacent literals are joined with nothing between them. The usage lines end in "\n", while the
// Safety paragraph is one long line cut into pieces, so each piece but the last must keep its
// trailing space or two words run together. The text ends without a newline.
const std::string_view CLI::usageText =
    "Ulvo CLI\n"
    "Usage:\n"
    "  ulvo cli list presets [--json]\n"
    "  ulvo cli list scenes [--json]\n"
    "  ulvo cli list displays [--json]\n"
    "  ulvo cli read settings [--json]\n"
    "  ulvo cli read displays [--json]\n"
    "  ulvo cli read diagnostics [--json]\n"
    "  ulvo cli preview import-plan --file <settings-json> [--json]\n"
    "  ulvo cli apply-safe-preset <preset-id-or-name> (--display <display-id-or-identity> | --all-visible) [--json]\n"
    "  ulvo cli apply-safe-scene <scene-id-or-name> (--display <display-id-or-identity> | --all-visible) [--json]\n"
    "  ulvo cli display-config plan --file <display.toml> [--json]\n"
    "  ulvo cli display-config drift --file <display.toml> [--json]\n"
    "  ulvo cli display-config apply --file <display.toml> [--json]\n"
    "  ulvo cli display-config rollback [--json]\n"
    "\n"
    "Safety: v1 only reads local state, previews settings import plans, and applies software color presets/scenes "
    "after URL/D-Bus automation is enabled and an explicit target is supplied. display-config is local-only (no "
    "network, server, or telemetry): plan/drift perform zero writes; apply only supports safe software desired values "
    "after rollback capture; rollback restores the last successful display-config apply. It does not expose DDC/CI "
    "writes, hardware brightness writes, display mode changes, input switching, HDR/XDR, EDID, virtual displays, "
    "undocumented display APIs, or a server. Saved monitor setting changes in scenes are listed but not executed. "
    "Settings imports require confirmation outside the CLI preview.";

} // namespace ulvo
