#pragma once

#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/Scenes/SceneTargets.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStoreDeskOperations;
class DisplayStoreDiagnosticOperations;
class DisplayStoreDirectoryOperations;
class DisplayStoreRecentChangeOperations;
class DisplayStoreShortcutOperations;
struct DisplayGroup;
struct DisplayPreset;
struct DisplayScene;
struct DisplaySnapshot;
struct DisplayStoreState;

// The other owners PresetsAndScenes calls.
struct PresetsAndScenesFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreShortcutOperations& shortcuts;
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreRecentChangeOperations& recentChanges;
    LaterOwnerFacet<DisplayStoreDeskOperations> desk;
    LaterOwnerFacet<DisplayStoreDiagnosticOperations> diagnostics;
};

// The display store's presets and work modes (scenes): putting them on screen, on one chosen
// display or on the displays a work mode reaches by itself, and the user's own presets and work
// modes saved, renamed and deleted. It implements the presets facet the main window and the panel
// call; a work mode on a display group is the desk's (DeskArrangement), which the facet hands on.
//
// It holds no bookkeeping of its own: the custom presets and work modes, the colour values they
// write and the recent-change prompt are published in the store's state, where the views read them, and are saved with the
// preferences. Owned by the store, which it outlives never; main thread only.
class PresetsAndScenes final : public DisplayStorePresetOperations {
public:
    PresetsAndScenes(DisplayStoreCore& store, PresetsAndScenesFacets facets);
    PresetsAndScenes(const PresetsAndScenes&) = delete;
    PresetsAndScenes& operator=(const PresetsAndScenes&) = delete;
    ~PresetsAndScenes() override = default;

    // ---- Presets and scenes on screen ----
    // Defined in PresetsAndScenes.cpp
    //
    // These (and the desk's group scene, which ends in applySceneAdjustments) write software
    // colour only; monitor settings, built-in brightness and modes never change, and a scene's
    // recorded hardware steps are only mentioned in the status line. They commit through
    // commitSavedColorChanges: nothing reaches a screen before it is saved, and a change that
    // cannot be saved, or that no screen took, changes nothing, says why and is journalled as
    // blocked. Every written display first gets its undo value and an active effect; a display
    // whose screen write fails keeps its saved value. Colour that reached a screen is offered for
    // undo and journaled through the recent-change prompt.

    // The interface applies a preset to one chosen display (look-alikes included).
    void applyPreset(const DisplayPreset& preset, DisplayID displayID) override;
    // The interface applies a scene to one chosen display (look-alikes included); a scene with
    // nothing for the display is refused and journaled as blocked.
    void applyScene(const DisplayScene& scene, DisplayID displayID) override;
    // A scene on a group's connected members: the desk's (DeskArrangement::applyScene).
    void applyScene(const DisplayScene& scene, const DisplayGroup& group) override;
    // The displays a scene reaches when nobody chose them: those it has a value for, without
    // look-alikes (counted). In the order of `displays`.
    AutomaticSceneTargetResolution automaticSceneTargets(const DisplayScene& scene,
                                                         const std::vector<DisplaySnapshot>& displays) const override;
    // Stores and writes each target in order, saves once, reports, and journals the displays whose
    // screen write succeeded (`partial` when one failed or `skippedAmbiguousCount` >= 1). False
    // when the change could not be saved, so that nothing was applied.
    bool applySceneAdjustments(const std::vector<SceneTarget>& targets, const DisplayScene& scene,
                               int skippedAmbiguousCount) override;
    // The Korean status text when every candidate of a scene was a look-alike.
    std::string skippedAmbiguousSceneMessage(int count, const DisplayScene& scene,
                                             const std::string& suffix) const override;
    // A work mode on every visible display it has a value for, look-alikes left out; reported and
    // journaled, also when it reached no display. Hardware steps are never performed. The way the
    // schedules, the scene hot keys and the work-mode cards put a work mode on screen.
    bool applySceneToVisibleDisplays(const DisplayScene& scene) override;
    bool applyScheduledSceneToVisibleDisplays(const DisplayScene& scene,
                                              const RefusedRunJournal& refusedRunJournal) override;

    // ---- Custom presets and work modes ----
    // Defined in PresetsAndScenesCustomRecords.cpp
    //
    // Each saves the preferences and reports in the status line; none writes to a screen. Names
    // are stored trimmed and need not be unique; every new record gets a random UUID as its id.

    // Saves the display's own colour as a new preset; refused for a display that is not visible.
    void saveCustomPreset(const std::string& named, DisplayID displayID) override;
    // False, with the reason as the status, for a built-in preset, a blank name or a preset that
    // is not in the list.
    bool renameCustomPreset(const DisplayPreset& preset, const std::string& to) override;
    // Removes every custom preset with the preset's id; a built-in preset changes nothing and
    // shows nothing.
    void deleteCustomPreset(const DisplayPreset& preset) override;
    // Saves every visible display's own colour by display identity (look-alike displays share
    // the later one's value) as a new work mode.
    void saveCustomScene(const std::string& named) override;
    bool renameCustomScene(const DisplayScene& scene, const std::string& to) override;
    // Schedules and scene hot keys that name the deleted work mode keep its id and stay as they
    // are (each skips a work mode that is not there); its hot key is released.
    void deleteCustomScene(const DisplayScene& scene) override;

private:
    DisplayStoreState& state() const;
    // As the public ones; a refusal for want of a save is journalled as `refusedRunJournal` says
    // when it is given, else with the commit's own detail.
    bool applyToVisibleDisplays(const DisplayScene& scene, const RefusedRunJournal* refusedRunJournal);
    bool applyAdjustments(const std::vector<SceneTarget>& targets, const DisplayScene& scene, int skippedAmbiguousCount,
                          const RefusedRunJournal* refusedRunJournal);
    // A change of `kind` that was not saved, so that nothing was changed: journalled as blocked
    // with the status line's words and `detail`.
    void journalUnsavedChange(const std::string& kind, const std::vector<DisplaySnapshot>& displays,
                              const std::string& detail);

    DisplayStoreCore& store_;
    PresetsAndScenesFacets facets_;
};

} // namespace ulvo
