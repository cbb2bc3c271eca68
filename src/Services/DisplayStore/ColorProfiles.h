#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/DisplayID.h"
#include "Models/FlightRecorder/DisplayFlightRecorderVocabulary.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorEffectOperations;
class DisplayStoreCore;
class DisplayStoreDiagnosticOperations;
class DisplayStoreDirectoryOperations;
struct DisplayColorProfileState;
struct DisplayIdentityDescriptor;
struct DisplayProfileModeWorkflowState;
struct DisplaySnapshot;
struct SDRHDRColorProfileAssignment;

// The other owners ColorProfiles calls.
struct ColorProfilesFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreColorEffectOperations& colorEffects;
    LaterOwnerFacet<DisplayStoreDiagnosticOperations> diagnostics;
};

// The display store's colour profiles: reading a display's profile state, making a registered
// profile its default, restoring its factory profile, putting the system calibration back, and
// the SDR/HDR assignments (per display identity, the profile to use while the display shows
// standard and while it shows high dynamic range) with the pass that switches to the profile of
// the range shown now.
//
// Every profile change (here, in the SDR/HDR switch and in the generated profiles) is verified by
// reading the display's state back; the status message then says whether it was applied, applied
// but not confirmed (another profile, or none, is current; nothing is rolled back) or applied but
// not read back. Texts that name a profile carry its identifying strings as privacy tokens.
//
// It holds the read sequence that keeps a full refresh from replacing a newer read; the profile
// states, the external-change marks and the SDR/HDR assignments are published in the store's
// state, where the views read them (the assignments are saved with the preferences). Owned by the
// store, which it outlives never; main thread only.
class ColorProfiles final : public DisplayStoreColorProfileOperations {
public:
    ColorProfiles(DisplayStoreCore& store, ColorProfilesFacets facets);
    ColorProfiles(const ColorProfiles&) = delete;
    ColorProfiles& operator=(const ColorProfiles&) = delete;
    ~ColorProfiles() override = default;

    // ---- Profile states ----
    // Defined in ColorProfiles.cpp

    std::optional<DisplayColorProfileState> colorProfileState(DisplayID displayID) const override;
    std::optional<DisplayProfileModeWorkflowState> profileModeWorkflowState(DisplayID displayID) const override;
    // Reads the display's profiles into `colorProfileStates` (a failed read records an unavailable
    // state with the error text), clears its external-change mark, updates its colour-space name
    // and records a `sync` flight event. True when the manager returned a state. The number
    // variant reads a visible display; false for any other number.
    bool syncColorProfileState(const DisplaySnapshot& display) override;
    // Records a state read for its display and clears the display's external-change mark.
    void adoptColorProfileState(DisplayColorProfileState state) override;
    // The refresh's full read of every display starts now (it runs off the main thread).
    void noteFullReadStarted();
    // The display's state was read on the main thread (a switch's read-back, a re-read) after the
    // latest full read started: what that read brings for it is older and must not replace it.
    bool readOnMainSinceFullReadStarted(DisplayID displayID) const;
    bool syncColorProfileState(DisplayID displayID) override;
    // Reads every visible display's profiles again.
    void syncColorProfileStatesOfVisibleDisplays() override;
    // What a screen-profile notice does: marks every visible display, then reads their profiles
    // again, so that the profile list follows the profiles as closely as the notice does (each
    // mark goes as its display's new state comes in).
    void followDisplayProfileChange();
    // Reads the display's profiles again on request; a display that is gone loses its state.
    void refreshColorProfile(DisplayID displayID) override;
    // Makes a profile of the display's recorded state its default. The id is trimmed and compared
    // exactly; a blank id does nothing at all.
    void setColorProfile(const std::string& profileID, DisplayID displayID) override;
    // Clears the display's custom default so that its factory profile applies again.
    void restoreFactoryColorProfile(DisplayID displayID) override;
    // Drops every software transfer table (saved values are kept) and forgets the applied
    // signatures, so that the next auto-apply writes every saved adjustment again.
    void restoreCalibratedColour() override;

    // ---- SDR/HDR profile assignments ----
    // Defined in ColorProfilesSDRHDR.cpp

    // The assignment of the display's identity; none for an unknown number.
    std::optional<SDRHDRColorProfileAssignment> sdrHDRColorProfileAssignment(DisplayID displayID) const override;
    // Chooses (or, with an absent or blank id, clears) the profile of one dynamic range. Clearing a
    // slot or giving both ranges one profile turns switching off. Refused for look-alike displays.
    void setSDRHDRColorProfile(const std::optional<std::string>& profileID, DisplayDynamicRange dynamicRange,
                               DisplayID displayID) override;
    // Turning on needs two different profiles that the display's recorded state lists, and runs
    // the switch at once; turning off changes no profile. Refused for look-alike displays.
    void setSDRHDRAutoSwitchEnabled(bool enabled, DisplayID displayID) override;
    // For every visible display with switching on, makes the profile assigned to the dynamic range
    // it shows now its default, unless that profile is already current. Reads nothing when no
    // assignment has switching on.
    void applySDRHDRAutoProfileSwitches();

private:
    // Records a `colorProfile` flight event (while recording is on), timed from `startedAt` on the
    // flight-recorder clock.
    void recordColorProfileEvent(DisplayFlightRecorderProfilePhase phase, DisplayFlightRecorderOutcome outcome,
                                 Date startedAt);
    // The display's identity descriptor when SDR/HDR assignments may be kept for it.
    std::optional<DisplayIdentityDescriptor> sdrHDRAssignmentDescriptor(DisplayID displayID) const;
    void upsertSDRHDRColorProfileAssignment(const SDRHDRColorProfileAssignment& assignment);

    DisplayStoreCore& store_;
    ColorProfilesFacets facets_;
    // Counts the states read on the main thread; each display keeps the count of its newest read.
    std::int64_t readSequence_ = 0;
    std::map<DisplayID, std::int64_t> readSequenceByDisplayID_;
    std::int64_t readSequenceAtFullReadStart_ = 0;
};

} // namespace ulvo
