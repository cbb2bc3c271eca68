#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Services/DisplayStore/RefreshIntent.h"

namespace ulvo {

struct ColorAdjustment;
struct DisplayIdentity;
struct DisplaySnapshot;

// A display's software colour as the adjustment controls edit it, and deleting its saved value.
// The display store's SoftwareColor implements it. Main thread only.
class DisplayStoreColorOperations {
public:
    virtual ~DisplayStoreColorOperations() = default;

    // What writing neutral output did: the number of displays written and, per display whose
    // write failed, "<label>: <error>" in the interface language.
    struct DisabledSoftwareCorrectionResult {
        int appliedCount = 0;
        std::vector<std::string> failures;

        bool operator==(const DisabledSoftwareCorrectionResult&) const = default;
    };

    // The saved adjustment of a visible display, else the neutral one; whatever the software
    // colour switch says.
    virtual ColorAdjustment colorAdjustment(DisplayID displayID) const = 0;
    // The interface's commit of one change: records the undo value, edits the saved value (or the
    // neutral one), keeps software brightness within 0.1...1.5, saves, writes the tables and, when
    // they were written, offers the recent-change prompt. The outcome is the status message.
    virtual void updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) = 0;
    // Writes `adjustment` as it is and changes nothing else but the status message on a failure.
    virtual bool applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) = 0;
    // Deletes the display's saved software colour (it becomes the undo value) and writes neutral
    // output; the recent-change prompt is offered only when the neutral write succeeded.
    virtual void clearSavedAdjustment(DisplayID displayID) = 0;

    // ---- What the store's other owners call ----
    // Makes the display's current saved value its one undo value and its effect mode active.
    // Neither saves nor writes.
    virtual void recordUndoAndActivate(const DisplaySnapshot& display) = 0;
    // Writes `adjustment` (neutral while software colour is off) as transfer tables; with an
    // identity, remembers the signature written for the display instance. Sets the status
    // message either way; true when the tables were written.
    virtual bool applyColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                                      const std::optional<DisplayIdentity>& identity) = 0;
    // The key a display's software colour is saved under among the visible displays now
    // (DisplayAdjustmentKeying); computed afresh on every call. The number variant gives nothing
    // when no visible display has the number.
    virtual std::string colorAdjustmentStorageKey(const DisplaySnapshot& display) const = 0;
    virtual std::optional<std::string> colorAdjustmentStorageKey(DisplayID displayID) const = 0;
    // Writes neutral tables to every visible display, whatever its effect mode or last write.
    // Sets no status text: the caller chooses it from the result.
    virtual DisabledSoftwareCorrectionResult applyNeutralColorOutputForDisabledCorrection() = 0;
    // Writes every visible display's saved adjustment (neutral while software colour is off),
    // skipping displays that are suspended or compared with their stock colours, displays with
    // nothing saved, and, for the start-up and view-appearance reasons, displays whose last
    // write was already this value. A value saved under an identity that look-alike displays
    // now share is not applied to them; they are counted in the status text. The outcome is the
    // status message when there is something to report.
    virtual void applySavedAdjustmentsIfNeeded(RefreshIntent reason) = 0;
};

} // namespace ulvo
