#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct DisplayColorProfileState;
struct DisplaySnapshot;
struct DisplayProfileModeWorkflowState;
struct SDRHDRColorProfileAssignment;

// A display's colour profiles: the recorded state, making a profile the default, the factory
// profile, the profiles to switch between for standard and high dynamic range, and putting the
// system calibration back. The display store's ColorProfiles implements it. Main thread only.
//
// Every profile change is verified by reading the display's state back; the status message then
// says whether it was applied, applied but not confirmed (another profile, or none, is current;
// nothing is rolled back) or applied but not read back.
class DisplayStoreColorProfileOperations {
public:
    virtual ~DisplayStoreColorProfileOperations() = default;

    virtual std::optional<DisplayColorProfileState> colorProfileState(DisplayID displayID) const = 0;
    virtual std::optional<DisplayProfileModeWorkflowState> profileModeWorkflowState(DisplayID displayID) const = 0;
    // Reads the display's profiles again on request; a display that is gone loses its state.
    virtual void refreshColorProfile(DisplayID displayID) = 0;
    // Makes a profile of the display's recorded state its default. The id is trimmed and compared
    // exactly; a blank id does nothing at all.
    virtual void setColorProfile(const std::string& profileID, DisplayID displayID) = 0;
    // Clears the display's custom default so that its factory profile applies again.
    virtual void restoreFactoryColorProfile(DisplayID displayID) = 0;
    // Drops every software transfer table (saved values are kept) and forgets the applied
    // signatures, so that the next auto-apply writes every saved adjustment again.
    virtual void restoreCalibratedColour() = 0;

    // The assignment of the display's identity; none for an unknown number.
    virtual std::optional<SDRHDRColorProfileAssignment> sdrHDRColorProfileAssignment(DisplayID displayID) const = 0;
    // Chooses (or, with an absent or blank id, clears) the profile of one dynamic range. Clearing a
    // slot or giving both ranges one profile turns switching off. Refused for look-alike displays.
    virtual void setSDRHDRColorProfile(const std::optional<std::string>& profileID, DisplayDynamicRange dynamicRange,
                                       DisplayID displayID) = 0;
    // Turning on needs two different profiles that the display's recorded state lists, and runs
    // the switch at once; turning off changes no profile. Refused for look-alike displays.
    virtual void setSDRHDRAutoSwitchEnabled(bool enabled, DisplayID displayID) = 0;

    // ---- What the store's other owners call ----
    // Both present and naming the same file once dot segments are resolved.
    static bool colorProfileURLsMatch(const std::optional<std::filesystem::path>& a,
                                      const std::optional<std::filesystem::path>& b);
    // Reads the display's profiles into `colorProfileStates` (a failed read records an unavailable
    // state with the error text), clears its external-change mark, updates its colour-space name
    // and records a `sync` flight event. True when the manager returned a state. The number
    // variant reads a visible display; false for any other number.
    virtual bool syncColorProfileState(const DisplaySnapshot& display) = 0;
    virtual bool syncColorProfileState(DisplayID displayID) = 0;
    // Reads every visible display's profiles again.
    virtual void syncColorProfileStatesOfVisibleDisplays() = 0;
    // Records a state read for its display and clears the display's external-change mark.
    virtual void adoptColorProfileState(DisplayColorProfileState state) = 0;
};

} // namespace ulvo
