#pragma once

#include <optional>
#include <string>

#include "Models/DisplayID.h"
#include "Models/Language.h"
#include "Models/DDC/Dump/VCPDumpReport.h"

namespace ulvo {

// The name the save dialog proposes for a dump.
inline constexpr const char* vcpDumpProposedFileName = "ulvo-vcp-dump-v1.json";

// What the VCP dump card reads from the store for the page's display.
struct VCPDumpCardInputs {
    bool isBuiltin = false;
    // The store's dump of this display is running.
    bool running = false;
    // Any DDC activity holds the display (probe, write, lease, dump, settling).
    bool busy = false;
    // The store keeps a finished report for this display.
    bool hasReport = false;
};

// Which of the card's controls are shown and enabled, and the dump button's title (Korean).
struct VCPDumpCardModel {
    std::string dumpButtonTitle;
    bool dumpEnabled = false;
    bool cancelShown = false;
    bool copyEnabled = false;
    bool saveEnabled = false;
    bool privacyPickerEnabled = true;

    static VCPDumpCardModel make(const VCPDumpCardInputs& inputs);

    bool operator==(const VCPDumpCardModel&) const = default;
};

// The one-line summary of a report in the interface language: how many of the 28 codes answered,
// whether it timed out or was cancelled, and that the capabilities were not collected.
std::string vcpDumpSummary(const VCPDumpReport& report, Language language);

// The store dumps its selected display. The card dumps the page's display, so it selects that
// display first when the store's selection is another one (or none).
bool vcpDumpNeedsSelectionFirst(const std::optional<DisplayID>& selectedDisplayID, DisplayID pageDisplayID);

} // namespace ulvo
