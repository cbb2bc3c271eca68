/*
 * Builds the key under which DisplayMonitorHistory looks up what was written to a display.
 */
#include "Models/ColorOutput/DisplayInstanceKey.h"

namespace ulvo {

std::string displayInstanceKey(std::string_view identityRawValue, DisplayID displayID) {
    std::string key(identityRawValue);
    key += "|display-";
    key += std::to_string(displayID);
    return key;
}

} // namespace ulvo
