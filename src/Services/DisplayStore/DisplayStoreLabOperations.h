#pragma once

#include <optional>

#include "Models/DisplayID.h"

namespace ulvo {

struct ColorPathLabObservation;
struct ColorProfileExperimentTarget;
struct PrivateDisplayLabReport;

// The display lab: its report, the transfer-table check and the user's visual answer, the
// colour-profile experiment and the mode actions. The display store's DisplayLab implements it. Main thread only.
class DisplayStoreLabOperations {
public:
    virtual ~DisplayStoreLabOperations() = default;

    // The lab report of a visible display; nothing for an unknown number. Changes nothing.
    virtual std::optional<PrivateDisplayLabReport> privateDisplayLabReport(DisplayID displayID) const = 0;
    // The transfer-table observation of a visible display, only while it was made on the display's
    // present connection (same identity and number).
    virtual std::optional<ColorPathLabObservation> colorPathLabObservation(DisplayID displayID) const = 0;
    // Writes the display's saved adjustment once more as transfer tables on the lab's lane, reads
    // them back and records the outcome as the display's observation. Refused with the status line
    // while software colour is off or the adjustment is neutral; silent while the display is busy
    // with a lab request.
    virtual void runPrivateDisplayLabTransferTableExperiment(DisplayID displayID) = 0;
    // The user's answer whether the saved colour shows on the screen, added to the observation.
    virtual void recordPrivateDisplayLabVisualResult(DisplayID displayID, bool changed) = 0;

    // The display a colour-profile experiment may run on: nothing for an unknown, look-alike or
    // unidentified display, or one without a profile state with a device UUID.
    virtual std::optional<ColorProfileExperimentTarget> privateDisplayLabColorProfileTarget(
        DisplayID displayID) const = 0;
    // An experiment was started on the display's present connection and not yet restored.
    virtual bool hasActivePrivateDisplayLabColorProfileExperiment(DisplayID displayID) const = 0;
    // Makes the generated low-saturation profile the display's registry profile, off the main
    // thread, and keeps what a restore needs. Starting again keeps the profile from before the
    // first start as the one to restore.
    virtual void applyPrivateDisplayLabColorProfileExperiment(const ColorProfileExperimentTarget& target) = 0;
    // Puts the profile from before the experiment back, unless the user chose another one since.
    virtual void restorePrivateDisplayLabColorProfileExperiment(const ColorProfileExperimentTarget& target) = 0;

    // Switch the display to its report's recommended HiDPI mode, or to its mode with the most
    // pixels, through the lab's safety gate; main thread throughout, outcome in the status line.
    virtual void applyPrivateDisplayLabRecommendedHiDPIMode(DisplayID displayID) = 0;
    virtual void applyPrivateDisplayLabMaximumPixelMode(DisplayID displayID) = 0;

    // ---- What the store's other owners call ----
    // Ends every lab request: tokens and tasks are cancelled, no display stays busy, and the
    // working lines of the displays that were busy go. Results still on their way are dropped by
    // their request id. Called by system display events, emergency recovery, reset and import.
    virtual void cancelInFlightRequests() = 0;
};

} // namespace ulvo
