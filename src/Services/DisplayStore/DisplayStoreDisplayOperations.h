#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Models/DisplayID.h"
#include "Models/Language.h"
#include "Services/DisplayStore/RefreshIntent.h"

namespace ulvo {

struct DisplayIdentityDescriptor;
struct DisplayModeSnapshot;
struct DisplaySnapshot;

// The display list as every window uses it: which display is selected, how a display is named,
// reading the displays again, switching a display's mode, and the status line. The display store
// implements it. Main thread only.
class DisplayStoreDisplayOperations {
public:
    virtual ~DisplayStoreDisplayOperations() = default;

    // The selected display, else the first one.
    virtual std::optional<DisplaySnapshot> selectedDisplay() const = 0;
    // The selection rule: refreshes the media-key admission snapshot, and saves the identity of
    // a newly selected display.
    virtual void setSelectedDisplayID(std::optional<DisplayID> displayID) = 0;
    // The label of a display as the interface shows it (alias or name); empty for an unknown number.
    virtual std::string displayLabel(DisplayID displayID) const = 0;
    virtual std::string displayLabel(const DisplaySnapshot& display) const = 0;
    virtual std::optional<DisplayIdentityDescriptor> identityDescriptor(DisplayID displayID) const = 0;

    // The one entry of a display refresh.
    virtual void refresh(RefreshIntent intent) = 0;
    // The live status's "search again": reads the display list afresh like an explicit refresh
    // and, once the full read is in, checks every connected external monitor that no other
    // monitor traffic holds; the status line then says how many displays were read and how many
    // monitors are being checked. Each check reports its own outcome as the card's button does.
    virtual void rescanDisplaysAndMonitors() = 0;
    // Called by a window or the panel when it is shown: at most one refresh every 4 s, 0.35 s
    // after the request, and none while a full read is under way.
    virtual void schedulePassiveViewRefresh() = 0;
    // Called by a window or the panel when it is shown: what another process saved meanwhile (a
    // command line's preset or desired state) is shown rather than what this process last had,
    // also where the settings folder cannot be watched. This process's unsaved changes stay.
    virtual void adoptSavedStateChangedElsewhere() = 0;
    // Switches the display to `mode`; the outcome is the status message, and a refresh follows a
    // switch that was made.
    virtual void setMode(const DisplayModeSnapshot& mode, DisplayID displayID) = 0;

    // Assigns the status line; a different text forgets the previous text's privacy tokens.
    virtual void assignStatusMessage(std::string text) = 0;
    // The user has read the notice about damaged stored settings: it is no longer published. The
    // kept copy and the status line are left as they are.
    virtual void dismissStoredSettingsDamageNotice() = 0;
    virtual Language language() const = 0;
    // The store's clock.
    virtual Date now() const = 0;
};

} // namespace ulvo
