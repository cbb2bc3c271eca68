#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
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

    // One display's part of a colour change the user made: the value to save for it, or nothing
    // to delete its saved value (the screen then shows neutral colour).
    struct SavedColorChange {
        DisplaySnapshot display;
        std::optional<ColorAdjustment> saved;
        // When set, the value to save instead of `saved`: made from the display's value as stored
        // when the change is made (under the save's lock; nothing when none is saved), so that a
        // change of some fields keeps what another process saved in the others.
        std::function<std::optional<ColorAdjustment>(const std::optional<ColorAdjustment>& stored)> edit = nullptr;
    };
    struct SavedColorChangeResult {
        // The change is saved and shown on at least one display. False: no saved value changed
        // and no screen shows the change, and the status line says why: which lock or file, what
        // holds it, what to do; or that no screen took its tables, and why.
        bool saved = false;
        // Why nothing was saved, in Korean, for the journal entry of the refusal.
        std::string refusalJournalDetail;
        // The displays whose tables were written (and, once saved, whose new values are saved),
        // and those whose write failed: their saved values stay as they were, and the status line
        // names them with the error.
        std::vector<DisplaySnapshot> written;
        std::vector<DisplaySnapshot> failed;
    };

    // The saved adjustment of a visible display, else the neutral one; whatever the software
    // colour switch says.
    virtual ColorAdjustment colorAdjustment(DisplayID displayID) const = 0;
    // The interface's commit of one change: edits the saved value (or the neutral one), keeps
    // software brightness within 0.1...1.5 and commits it as commitSavedColorChanges does; when
    // the tables were written, offers the recent-change prompt. A change that cannot be saved
    // puts the screen back to the saved colour (a drag previews before it commits). The outcome
    // is the status message.
    virtual void updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) = 0;
    // Writes `adjustment` as it is and changes nothing else but the status message on a failure.
    virtual bool applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) = 0;
    // Deletes the display's saved software colour (it becomes the undo value) and writes neutral
    // output; the recent-change prompt is offered only when the neutral write succeeded.
    virtual void clearSavedAdjustment(DisplayID displayID) = 0;

    // ---- What the store's other owners call ----
    // The one way a colour change made in the interface (a preset, a work mode, a group's
    // colour, a slider) reaches the screens: every lock the save needs is reserved first, within
    // the one lock bound of the request, and the values stored now are read under it; then each
    // display gets its undo value and its new saved value (made from the stored one), in order,
    // the preferences are saved, and only then are the tables written. A change that cannot be
    // saved changes nothing: no saved value, no undo value, no table. A display whose tables could
    // not be written gets its saved value back, saved again under the same reservation: a colour
    // that no screen took is never kept.
    virtual SavedColorChangeResult commitSavedColorChanges(const std::vector<SavedColorChange>& changes) = 0;
    // For a change whose tables were written before its save failed: publishes `savedBefore` (the
    // saved values as they were before the change) again and writes each of `displays` back to
    // what that says it shows (its saved colour, neutral without one or while software colour is
    // off). The status line is the caller's. The displays whose write back failed.
    virtual std::vector<DisplaySnapshot> restoreSavedColor(const std::map<std::string, ColorAdjustment>& savedBefore,
                                                           const std::vector<DisplaySnapshot>& displays) = 0;
    // restoreSavedColor for a change whose save failed: the note that names the displays that
    // still show the unsaved colour, to follow the save failure on the status line (" · " and the
    // names, in the interface language), or nothing when every display was set back.
    virtual std::string setBackUnsavedColor(const std::map<std::string, ColorAdjustment>& savedBefore,
                                     const std::vector<DisplaySnapshot>& displays) = 0;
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
