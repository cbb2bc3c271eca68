#pragma once

#include <string>
#include <vector>

#include "Models/Preferences/Preferences.h"

namespace ulvo {

// The identifying texts of the user's saved configuration, hidden from diagnostic reports:
// adjustment and alias keys, aliases, the last selected identity, ids and names of custom
// presets, scenes, groups, desk setups and input sources, display identities they name, the
// brightness-sync group and calibration keys, and the work-mode hot-key ids. In that order;
// duplicates stay (the report builder drops them). Advanced colour, schedules, the protected
// layout and the SDR/HDR assignments contribute nothing.
std::vector<std::string> savedConfigurationRedactionTokens(const Preferences& preferences);

} // namespace ulvo
