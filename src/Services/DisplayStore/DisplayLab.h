#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/CancellationToken.h"
#include "Models/Diagnostics/ColorPathLabStatus.h"
#include "Models/DisplayID.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/DisplayStoreLabOperations.h"
#include "Services/Gamma/GammaControlling.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorEffectOperations;
class DisplayStoreColorOperations;
class DisplayStoreColorProfileOperations;
class DisplayStoreCore;
class DisplayStoreDiagnosticOperations;
class DisplayStoreDirectoryOperations;
class DisplayStoreMediaKeyOperations;
struct DisplayStoreState;
struct DisplayColorProfileState;
struct DisplayModeSnapshot;
struct DisplaySnapshot;
struct ColorPathLabCancellationToken;
struct ColorProfileExperimentApplyResult;
struct ColorProfileExperimentRestoreResult;

// The other owners DisplayLab calls.
struct DisplayLabFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreMediaKeyOperations& mediaKeys;
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreColorEffectOperations& colorEffects;
    DisplayStoreColorProfileOperations& colorProfiles;
    LaterOwnerFacet<DisplayStoreDiagnosticOperations> diagnostics;
};

// The display store's display lab: the lab report, the transfer-table check and the user's visual
// answer, the colour-profile experiment and the mode actions, each run on one display at a time.
//
// It owns the lab's request bookkeeping (the current request of each display, the token its
// experiment reads before it changes a profile and the task that waits for its result) and the
// connection generation that system display events advance. What the lab found and says is
// published in the store's state, where the display window reads it: the observations, the
// status lines, the busy displays and the colour-profile experiment sessions. Owned by the store,
// which it never outlives; main thread only.
class DisplayLab final : public DisplayStoreLabOperations {
public:
    DisplayLab(DisplayStoreCore& store, DisplayLabFacets facets);
    DisplayLab(const DisplayLab&) = delete;
    DisplayLab& operator=(const DisplayLab&) = delete;
    // Cancels the tasks that wait for lab results.
    ~DisplayLab() override;

    // ---- Transfer tables and request bookkeeping ----
    // Defined in DisplayLab.cpp

    // The lab report of a visible display; nothing for an unknown number. Changes nothing.
    std::optional<PrivateDisplayLabReport> privateDisplayLabReport(DisplayID displayID) const override;
    // The transfer-table observation of a visible display, only while it was made on the display's
    // present connection (same identity and number).
    std::optional<ColorPathLabObservation> colorPathLabObservation(DisplayID displayID) const override;
    // Writes the display's saved adjustment once more as transfer tables on the lab's lane, reads
    // them back and records the outcome as the display's observation. Refused with the status line
    // while software colour is off or the adjustment is neutral; silent while the display is busy
    // with a lab request.
    void runPrivateDisplayLabTransferTableExperiment(DisplayID displayID) override;
    // The user's answer whether the saved colour shows on the screen, added to the observation.
    void recordPrivateDisplayLabVisualResult(DisplayID displayID, bool changed) override;

    // Ends every lab request: tokens and tasks are cancelled, no display stays busy, and the
    // working lines of the displays that were busy go. Results still on their way are dropped by
    // their request id. Called by system display events, emergency recovery, reset and import.
    void cancelInFlightRequests() override;
    // A system display event: lab results and experiment targets made before it are never
    // recorded.
    void advanceConnectionGeneration() { connectionGeneration_ += 1; }

    // ---- colour-profile experiment ----
    // Defined in DisplayLabExperiment.cpp

    // The display a colour-profile experiment may run on: nothing for an unknown, look-alike or
    // unidentified display, or one without a profile state with a device UUID.
    std::optional<ColorProfileExperimentTarget> privateDisplayLabColorProfileTarget(DisplayID displayID) const override;
    // An experiment was started on the display's present connection and not yet restored.
    bool hasActivePrivateDisplayLabColorProfileExperiment(DisplayID displayID) const override;
    // Makes the generated low-saturation profile the display's registry profile, off the main
    // thread, and keeps what a restore needs. Starting again keeps the profile from before the
    // first start as the one to restore.
    void applyPrivateDisplayLabColorProfileExperiment(const ColorProfileExperimentTarget& target) override;
    // Puts the profile from before the experiment back, unless the user chose another one since.
    void restorePrivateDisplayLabColorProfileExperiment(const ColorProfileExperimentTarget& target) override;

    // ---- Modes ----
    // Defined in DisplayLabModes.cpp

    // Switch the display to its report's recommended HiDPI mode, or to its mode with the most
    // pixels, through the lab's safety gate; main thread throughout, outcome in the status line.
    void applyPrivateDisplayLabRecommendedHiDPIMode(DisplayID displayID) override;
    void applyPrivateDisplayLabMaximumPixelMode(DisplayID displayID) override;

private:
    // Store tests seed a request in flight, which no public operation can pause at.
    friend struct DisplayStoreTestAccess;

    DisplayStoreState& state() const;

    // Makes a new request current for the display (cancelling the task of the one it replaces),
    // marks it busy, shows `message` as its working line and returns the request's id. A
    // colour-profile request also drops the display's transfer-table observation.
    UUID beginRequest(DisplayID displayID, ColorPathLabStatus::Scope scope, std::string_view message);
    // True, ending the request, when it is still the display's current one; false when it was
    // replaced or cancelled, and its result must be dropped without a word.
    bool finishRequest(const UUID& requestID, DisplayID displayID);
    // Sets the display's lab line and the status message (in the interface language) to `korean`.
    void reportLabStatus(DisplayID displayID, ColorPathLabStatus::Scope scope, ColorPathLabStatus::Kind kind,
                         const std::string& korean);
    // A colour-profile experiment or its restore must not start: the display is one of several
    // look-alikes (reported with `uncertainKorean`) or the lab is already busy with it (silently).
    bool colorProfileExperimentHeldBack(DisplayID displayID, std::string_view uncertainKorean);
    void completeTransferTableExperiment(const UUID& requestID, DisplayID displayID, std::uint64_t connectionGeneration,
                                         const std::string& instanceKey, const ColorAdjustment& adjustment,
                                         const GammaVerifiedWriteResult& result);
    // The display key of the lab: identity raw value and display number.
    static std::string labInstanceKey(const DisplaySnapshot& display);

    // The visible display the target names, while the target's connection generation is current.
    std::optional<DisplaySnapshot> currentDisplay(const ColorProfileExperimentTarget& target) const;
    // The same for a colour-profile experiment or restore about to start; when the display has gone
    // or reconnected, reports `changedKorean` as the failure and gives nothing.
    std::optional<DisplaySnapshot> colorProfileExperimentDisplay(const ColorProfileExperimentTarget& target,
                                                                 std::string_view changedKorean);
    // Begins a colour-profile request (see beginRequest) with a task of its own, which a later
    // request cancels.
    UUID beginColorProfileExperimentRequest(DisplayID displayID, std::string_view progressKorean);
    // Whether a colour-profile step's answer is to be handled: the request is still current and the
    // step gave a result; a step that gave none has its `failure` reported.
    bool finishColorProfileExperimentRequest(const UUID& requestID, DisplayID displayID, bool hasResult,
                                             const std::string& failure);
    void acceptProfileState(const DisplayColorProfileState& state);
    void completeColorProfileExperiment(const UUID& requestID, const ColorProfileExperimentTarget& target,
                                        const std::string& instanceKey, const ColorProfileExperimentApplyResult* result,
                                        const std::string& failure);
    void completeColorProfileRestore(const UUID& requestID, const ColorProfileExperimentTarget& target,
                                     const ColorProfileExperimentRestoreResult* result, const std::string& failure);

    void applyMode(const DisplayModeSnapshot& mode, const DisplaySnapshot& display, std::string_view successTitle,
                   bool requiresHiDPI);
    // The display as the display manager reads it now, with modes and brightness.
    std::optional<DisplaySnapshot> freshSnapshot(DisplayID displayID);
    // Puts `snapshot` in place of the visible display with its number, or adds it.
    void replaceDisplaySnapshot(const DisplaySnapshot& snapshot);

    DisplayStoreCore& store_;
    DisplayLabFacets facets_;
    // Advanced by every system display event; lab results and experiment targets of an older
    // generation are never recorded.
    std::uint64_t connectionGeneration_ = 0;
    // The current lab request of each display: its id, the token its experiment reads before it
    // changes a profile, and the task that waits for its result. Added and removed together.
    std::map<DisplayID, UUID> requestIDs_;
    std::map<DisplayID, CancellationToken> tasks_;
    std::map<DisplayID, std::shared_ptr<ColorPathLabCancellationToken>> cancellationTokens_;
};

} // namespace ulvo
