#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"

namespace ulvo {

struct CustomDDCInputSource;

// The user's names for a monitor's input values, and switching the monitor to one of them. The
// display store's CustomInputSources implements it. Main thread only.
class DisplayStoreInputSourceOperations {
public:
    virtual ~DisplayStoreInputSourceOperations() = default;

    virtual std::vector<CustomDDCInputSource> customDDCInputSources(DisplayID displayID) const = 0;
    // Why custom input sources may not be stored for the display, or nothing when they may.
    virtual std::optional<std::string> customDDCInputSourceUnavailableReason(DisplayID displayID) const = 0;
    virtual bool canDeleteCustomDDCInputSources(DisplayID displayID) = 0;
    // Switches the monitor to one of the user's saved input sources of this display; anything else
    // is refused with the status message. True when a write was submitted.
    virtual bool setCustomDDCInputSource(const CustomDDCInputSource& source, DisplayID displayID) = 0;
    // Names an input value of the monitor (decimal or 0x-hexadecimal text, 0 to 255, not a built-in
    // input, not already named on this monitor); saved and reported. False, storing nothing, with
    // the reason as the status message.
    virtual bool addCustomDDCInputSource(const std::string& name, const std::string& rawValueText,
                                         DisplayID displayID) = 0;
    // Renames or re-values the source with `source`'s id, under the same rules.
    virtual bool updateCustomDDCInputSource(const CustomDDCInputSource& source, const std::string& name,
                                            const std::string& rawValueText, DisplayID displayID) = 0;
    // Removes the source with `source`'s id; look-alike monitors may delete what they cannot add.
    virtual bool deleteCustomDDCInputSource(const CustomDDCInputSource& source, DisplayID displayID) = 0;
};

} // namespace ulvo
