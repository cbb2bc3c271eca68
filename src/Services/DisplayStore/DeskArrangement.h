#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStoreDiagnosticOperations;
class DisplayStoreDirectoryOperations;
class DisplayStorePresetOperations;
class DisplayStoreRecentChangeOperations;
struct DisplayScene;
struct DisplayStoreState;

// The other owners DeskArrangement calls.
struct DeskArrangementFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreRecentChangeOperations& recentChanges;
    DisplayStorePresetOperations& presets;
    LaterOwnerFacet<DisplayStoreDiagnosticOperations> diagnostics;
};

// The display store's desk as a whole: display groups (a work mode on a group's connected members,
// one member's software colour copied onto the others), the user's saved desk setups (every
// visible display's identity, name, current mode and frame) and the protected arrangement of the
// displays' origins.
//
// It holds no bookkeeping of its own: the groups, the saved setups and the protected layout are
// published in the store's state, where the views read them, and are saved with the preferences.
// Owned by the store, which it outlives never; main thread only.
class DeskArrangement final : public DisplayStoreDeskOperations {
public:
    DeskArrangement(DisplayStoreCore& store, DeskArrangementFacets facets);
    DeskArrangement(const DeskArrangement&) = delete;
    DeskArrangement& operator=(const DeskArrangement&) = delete;
    ~DeskArrangement() override = default;

    // ---- Display groups ----
    // Defined in DeskArrangement.cpp
    //
    // Saving and deleting a group change the saved list (names stored trimmed, a random UUID as
    // the id), save the preferences and report, and write to no screen. Applying and syncing write
    // software colour only, and look-alike displays are left alone.

    // A scene on a group's connected members, chosen as automatically as a schedule would.
    void applyScene(const DisplayScene& scene, const DisplayGroup& group) override;
    // True when a sync from this display to this group may run: a known, identifiable member of
    // the group with at least one other connected member.
    bool canSyncColorAdjustment(std::optional<DisplayID> displayID, const DisplayGroup& group) const override;
    // Copies the selection's fields of the source's saved colour onto the group's other connected
    // members (look-alikes left out). Repeats every check of canSyncColorAdjustment; each refusal
    // is reported and journaled. The source is never written.
    void syncColorAdjustment(DisplayID displayID, const DisplayGroup& group,
                             const ColorAdjustmentSyncSelection& controls) override;
    // Saves the identities of every visible display, one per look-alike set, as a new group;
    // saves the preferences and reports. A blank name or no visible display saves nothing.
    void saveDisplayGroup(const std::string& named) override;
    // Also clears the brightness-sync scope when it is this group. A built-in group changes
    // nothing and shows nothing.
    void deleteCustomDisplayGroup(const DisplayGroup& group) override;

    // ---- Desk setups ----
    // Defined in DeskArrangementSetups.cpp
    //
    // Saving, renaming and deleting change the saved list, save the preferences and report in the
    // status line. Applying switches display modes only: frames and recorded hardware values are
    // shown for comparison and never written.

    // Saves the visible displays as a new setup under the trimmed name; a blank name or no
    // visible display saves nothing and says why.
    void saveSetupPreset(const std::string& named) override;
    // False, with the reason as the status, for a blank name or a setup that is not in the list.
    bool renameSetupPreset(const DisplaySetupPreset& preset, const std::string& to) override;
    // Removes every saved setup with the setup's id; saves and reports even when none was left.
    void deleteCustomSetupPreset(const DisplaySetupPreset& preset) override;
    // Switches each visible display that the setup names unambiguously to its saved mode, one
    // after another and synchronously. When a switch fails, the switches already made are undone
    // in reverse order. Starts a refresh when a display stays in a new mode. Neither saves, nor
    // journals, nor touches colour; the outcome is the status line (error texts only in the result).
    DisplaySetupPresetApplyResult applySetupPreset(const DisplaySetupPreset& preset) override;

    // ---- Protected layout ----
    // Defined in DeskArrangementProtectedLayout.cpp

    // The connected displays that stand away from the protected layout, in the layout's order;
    // empty when none is saved. Displays that share their identity with another are never listed.
    std::vector<DisplayLayoutDrift> protectedDisplayLayoutDrift() const override;
    // Saves where every connected display stands now as the protected layout.
    void saveProtectedDisplayLayout() override;
    void clearProtectedDisplayLayout() override;
    // Moves the drifted displays back to their saved origins, one transaction each; when a move
    // fails, the displays already moved are returned to where they stood. The status line tells
    // the outcome, and a refresh follows any attempted move so that the published bounds show
    // the arrangement the platform now has.
    DisplayLayoutRestoreResult restoreProtectedDisplayLayout() override;

private:
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    DeskArrangementFacets facets_;
};

} // namespace ulvo
