#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"

namespace ulvo {

struct ColorAdjustmentSyncSelection;
struct DisplayScene;
struct DisplayGroup;
struct DisplayLayoutDrift;
struct DisplayLayoutRestoreResult;
struct DisplaySetupPreset;
struct DisplaySetupPresetApplyResult;

// The desk as a whole: display groups and copying colour across a group, saved desk setups
// (modes and frames of every display), and the protected arrangement of the displays' origins. The display store's
// DeskArrangement implements it. Main thread only.
class DisplayStoreDeskOperations {
public:
    virtual ~DisplayStoreDeskOperations() = default;

    // Saves the identities of every visible display, one per look-alike set, as a new group.
    virtual void saveDisplayGroup(const std::string& named) = 0;
    // Also clears the brightness-sync scope when it is this group.
    virtual void deleteCustomDisplayGroup(const DisplayGroup& group) = 0;
    // True when a sync from this display to this group may run: a known, identifiable member of
    // the group with at least one other connected member.
    virtual bool canSyncColorAdjustment(std::optional<DisplayID> displayID, const DisplayGroup& group) const = 0;
    // Copies the selection's fields of the source's saved colour onto the group's other connected
    // members (look-alikes left out), in software colour only. Repeats every check of
    // canSyncColorAdjustment; each refusal is reported and journaled. The source is never written.
    virtual void syncColorAdjustment(DisplayID displayID, const DisplayGroup& group,
                                     const ColorAdjustmentSyncSelection& controls) = 0;

    // Saves the visible displays (identity, name, current mode and frame) as a new setup under the
    // trimmed name; a blank name or no visible display saves nothing and says why.
    virtual void saveSetupPreset(const std::string& named) = 0;
    // False, with the reason as the status, for a blank name or a setup that is not in the list.
    virtual bool renameSetupPreset(const DisplaySetupPreset& preset, const std::string& to) = 0;
    // Removes every saved setup with the setup's id; saves and reports even when none was left.
    virtual void deleteCustomSetupPreset(const DisplaySetupPreset& preset) = 0;
    // Switches each visible display that the setup names unambiguously to its saved mode, one
    // after another and synchronously. When a switch fails, the switches already made are undone
    // in reverse order. Starts a refresh when a display stays in a new mode. Neither saves, nor
    // journals, nor touches colour; frames and recorded hardware values are never written. The
    // outcome is the status line (error texts only in the result).
    virtual DisplaySetupPresetApplyResult applySetupPreset(const DisplaySetupPreset& preset) = 0;

    // The connected displays that stand away from the protected layout, in the layout's order;
    // empty when none is saved. Displays that share their identity with another are never listed.
    virtual std::vector<DisplayLayoutDrift> protectedDisplayLayoutDrift() const = 0;
    // Saves where every connected display stands now as the protected layout.
    virtual void saveProtectedDisplayLayout() = 0;
    virtual void clearProtectedDisplayLayout() = 0;
    // Moves the drifted displays back to their saved origins, one transaction each; when a move
    // fails, the displays already moved are returned to where they stood. The status line tells
    // the outcome, and a refresh follows any attempted move so that the published bounds show
    // the arrangement the platform now has.
    virtual DisplayLayoutRestoreResult restoreProtectedDisplayLayout() = 0;

    // ---- What the store's other owners call ----
    // A scene on a group's connected members, chosen as automatically as a schedule would.
    virtual void applyScene(const DisplayScene& scene, const DisplayGroup& group) = 0;
};

} // namespace ulvo
