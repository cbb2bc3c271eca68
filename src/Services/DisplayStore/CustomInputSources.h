#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Services/DisplayStore/DisplayStoreInputSourceOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreCore;
class DisplayStoreDiagnosticOperations;
class DisplayStoreDirectoryOperations;
class DisplayStoreMonitorOperations;
struct DisplayStoreState;

// The other owners CustomInputSources calls.
struct CustomInputSourcesFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreMonitorOperations& monitors;
    LaterOwnerFacet<DisplayStoreDiagnosticOperations> diagnostics;
};

// The display store's custom input sources: the user's names for a monitor's input values, kept
// per monitor identity, and switching the monitor to one of them.
//
// It holds no state of its own: the sources are published in the store's state (saved with the
// preferences), where the display page reads them; switching writes through the store's monitor
// controls. Owned by the store, which it never outlives; main thread only.
class CustomInputSources final : public DisplayStoreInputSourceOperations {
public:
    CustomInputSources(DisplayStoreCore& store, CustomInputSourcesFacets facets);
    CustomInputSources(const CustomInputSources&) = delete;
    CustomInputSources& operator=(const CustomInputSources&) = delete;
    ~CustomInputSources() override = default;

    std::vector<CustomDDCInputSource> customDDCInputSources(DisplayID displayID) const override;
    // The saved name and value of an input value of the display, else the built-in input's name.
    std::string inputSourceLabel(std::uint16_t inputValue, DisplayID displayID) const;
    // Why custom input sources may not be stored for the display, or nothing when they may.
    std::optional<std::string> customDDCInputSourceUnavailableReason(DisplayID displayID) const override;
    // The monitor whose sources may be deleted (look-alikes included), or nothing; with
    // `updateStatus` the reason is then the status message.
    std::optional<DisplayIdentityDescriptor> customDDCInputSourceDeletionDescriptor(DisplayID displayID,
                                                                                    bool updateStatus);
    bool canDeleteCustomDDCInputSources(DisplayID displayID) override;

    // Switches the monitor to one of the user's saved input sources of this display; anything else
    // is refused with the status message. True when a write was submitted.
    bool setCustomDDCInputSource(const CustomDDCInputSource& source, DisplayID displayID) override;
    // The monitor whose named inputs may be added or edited, or nothing (the reason is then the
    // status message).
    std::optional<DisplayIdentityDescriptor> customDDCInputSourceEditingDescriptor(DisplayID displayID);
    // Names an input value of the monitor (decimal or 0x-hexadecimal text, 0 to 255, not a built-in
    // input, not already named on this monitor); saved and reported. False, storing nothing, with
    // the reason as the status message.
    bool addCustomDDCInputSource(const std::string& name, const std::string& rawValueText,
                                 DisplayID displayID) override;
    // Renames or re-values the source with `source`'s id, under the same rules.
    bool updateCustomDDCInputSource(const CustomDDCInputSource& source, const std::string& name,
                                    const std::string& rawValueText, DisplayID displayID) override;
    // Removes the source with `source`'s id; look-alike monitors may delete what they cannot add.
    bool deleteCustomDDCInputSource(const CustomDDCInputSource& source, DisplayID displayID) override;

private:
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    CustomInputSourcesFacets facets_;
};

} // namespace ulvo
