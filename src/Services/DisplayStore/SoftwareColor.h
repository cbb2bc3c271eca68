#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/RefreshIntent.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorEffectOperations;
class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
class DisplayStoreRecentChangeOperations;
struct ColorAdjustment;
struct DisplaySnapshot;
struct DisplayStoreState;

// The other owners SoftwareColor calls.
struct SoftwareColorFacets {
    DisplayStoreDirectoryOperations& directory;
    LaterOwnerFacet<DisplayStoreColorEffectOperations> colorEffects;
    LaterOwnerFacet<DisplayStoreRecentChangeOperations> recentChanges;
};

// The display store's software colour: where a display's value is saved, the interface's preview
// and commit, the undo value each change records, the transfer-table writes that every colour
// feature goes through, deleting a saved value, and bringing the screens back in line with the
// saved values after a refresh or a switch.
//
// It holds no bookkeeping of its own: the saved values and the software colour switch are
// published in the store's state, where the views read them, and saved with the preferences; the
// applied signatures, the monitor history of each display number and the effect modes with their
// undo values stay in the store's bookkeeping, which the reconciliation, the lab, the recovery
// and the settings also read and clear. Owned by the store, which it never outlives; main thread
// only.
class SoftwareColor final : public DisplayStoreColorOperations {
public:
    SoftwareColor(DisplayStoreCore& store, SoftwareColorFacets facets);
    SoftwareColor(const SoftwareColor&) = delete;
    SoftwareColor& operator=(const SoftwareColor&) = delete;
    ~SoftwareColor() override = default;

    // ---- Software colour ----
    // Defined in SoftwareColor.cpp

    // The key a display's software colour is saved under among the visible displays now
    // (DisplayAdjustmentKeying); computed afresh on every call. The number variant gives nothing
    // when no visible display has the number.
    std::string colorAdjustmentStorageKey(const DisplaySnapshot& display) const override;
    std::optional<std::string> colorAdjustmentStorageKey(DisplayID displayID) const override;
    // The saved adjustment of a visible display, else the neutral one; whatever the software
    // colour switch says.
    ColorAdjustment colorAdjustment(DisplayID displayID) const override;
    // The interface's commit of one change: edits the saved value (or the neutral one), keeps
    // software brightness within 0.1...1.5 and commits it (commitSavedColorChanges); when the
    // tables were written, offers the recent-change prompt. A change that cannot be saved puts
    // the screen back to the saved colour (a drag's preview) and says why. The outcome is the
    // status message.
    void updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) override;
    // A drag's unsaved preview: the edited value (neutral while software colour is off) goes to
    // the screen only.
    void previewColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate);
    // Makes the display's current saved value its one undo value and its effect mode active.
    // Neither saves nor writes.
    void recordUndoAndActivate(const DisplaySnapshot& display) override;
    // Writes `adjustment` (neutral while software colour is off) as transfer tables; with an
    // identity, remembers the signature written for the display instance. Sets the status
    // message either way; true when the tables were written.
    bool applyColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                              const std::optional<DisplayIdentity>& identity) override;
    // Writes `adjustment` as it is and changes nothing else but the status message on a failure.
    bool applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) override;
    // Deletes the display's saved software colour (it becomes the undo value) and writes neutral
    // output; the recent-change prompt is offered only when the neutral write succeeded.
    void clearSavedAdjustment(DisplayID displayID) override;
    SavedColorChangeResult commitSavedColorChanges(const std::vector<SavedColorChange>& changes) override;
    std::vector<DisplaySnapshot> restoreSavedColor(const std::map<std::string, ColorAdjustment>& savedBefore,
                                                   const std::vector<DisplaySnapshot>& displays) override;
    std::string setBackUnsavedColor(const std::map<std::string, ColorAdjustment>& savedBefore,
                                    const std::vector<DisplaySnapshot>& displays) override;

    // ---- Output after a refresh ----
    // Defined in SoftwareColorOutput.cpp
    //
    // These bring the screens back in line with the saved state; they record no undo, save
    // nothing, journal nothing and offer no recent-change prompt.

    // Writes every visible display's saved adjustment (neutral while software colour is off),
    // skipping displays that are suspended or compared with their stock colours, displays with
    // nothing saved, and, for the start-up and view-appearance reasons, displays whose last
    // write was already this value. A value saved under an identity that look-alike displays
    // now share is not applied to them; they are counted in the status text. The outcome is the
    // status message when there is something to report.
    void applySavedAdjustmentsIfNeeded(RefreshIntent reason) override;
    // Writes neutral tables to every visible display, whatever its effect mode or last write.
    // Sets no status text: the caller chooses it from the result.
    DisabledSoftwareCorrectionResult applyNeutralColorOutputForDisabledCorrection() override;
    // For each visible display under whose number another monitor appeared (`changed`, from
    // DisplayMonitorHistory) while the one before may still show this run's tables: unless this
    // run has written the new monitor's tables since it came, writes neutral ones, so that a
    // monitor never shows the colour another monitor was given. Failures are the status text, and
    // stay pending for the next refresh.
    void clearTablesLeftForAnotherMonitor(const std::map<DisplayID, bool>& changed);

private:
    // A change of `kind` to `display` that was not saved: the screen goes back to the saved
    // colour (a drag previewed the change) and the refusal, which the status line says, is
    // journalled as blocked.
    void refuseUnsavedChange(const std::string& kind, const DisplaySnapshot& display,
                             const SavedColorChangeResult& result);
    // applyColorAdjustment for a caller that has just saved: when the save failed, the status
    // message keeps the save failure after the outcome of the write.
    bool writeColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                              const std::optional<DisplayIdentity>& identity, bool preferencesSaved);
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    SoftwareColorFacets facets_;
};

} // namespace ulvo
