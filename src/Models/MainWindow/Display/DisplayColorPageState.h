#pragma once

#include <map>
#include <string>

#include "Models/DisplayID.h"
#include "Services/DDC/Dump/UlvoVCPDumpPrivacyMode.h"

namespace ulvo {

// The Display page's view state of its colour sections: never saved, kept while the window lives,
// also while it shows another display.
struct DisplayColorPageState {
    // The profile picked in the colour profile section and not applied yet, per display.
    std::map<DisplayID, std::string> draftProfileIDs;
    // Whether the SDR/HDR setup disclosure is open (one flag for the page, not per display).
    bool showsSDRHDRSetup = false;
    // The privacy mode the next VCP dump uses.
    UlvoVCPDumpPrivacyMode vcpDumpPrivacyMode = UlvoVCPDumpPrivacyMode::privacyRedacted;

    bool operator==(const DisplayColorPageState&) const = default;
};

} // namespace ulvo
