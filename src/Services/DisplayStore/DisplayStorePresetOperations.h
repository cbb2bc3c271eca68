#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"

namespace ulvo {

struct AutomaticSceneTargetResolution;
struct DisplayGroup;
struct DisplayPreset;
struct DisplayScene;
struct DisplaySnapshot;
struct SceneTarget;

// Presets and work modes (scenes): putting them on screen, and the user's own ones saved,
// renamed and deleted. The display store implements it. Main thread only.
//
// Applying writes software colour only; monitor settings, built-in brightness and modes never
// change, and a work mode's recorded hardware steps are only mentioned in the status line. Colour
// that reached a screen is offered for undo and journaled through the recent-change prompt.
// Saving, renaming and deleting save the preferences and report in the status line; none writes
// to a screen. Names are stored trimmed and need not be unique.
class DisplayStorePresetOperations {
public:
    virtual ~DisplayStorePresetOperations() = default;

    // The interface applies a preset to one chosen display (look-alikes included).
    virtual void applyPreset(const DisplayPreset& preset, DisplayID displayID) = 0;
    // The interface applies a scene to one chosen display (look-alikes included); a scene with
    // nothing for the display is refused and journaled as blocked.
    virtual void applyScene(const DisplayScene& scene, DisplayID displayID) = 0;
    // A scene on a group's connected members, chosen as automatically as a schedule would.
    virtual void applyScene(const DisplayScene& scene, const DisplayGroup& group) = 0;
    // A work mode on every visible display it has a value for, look-alikes left out; reported and
    // journaled, also when it reached no display. Hardware steps are never performed. False when
    // nothing was applied because the change could not be saved (a lock another process holds,
    // a full disk): the request did not happen, and a caller that runs it by itself may try again.
    virtual bool applySceneToVisibleDisplays(const DisplayScene& scene) = 0;
    // What a run nobody asked for at this moment journals when it cannot be saved: given the
    // refusal's cause (the same text for the same cause met again: the locks held and who held
    // them, else the status line's words), the detail of its journal entry, or nothing for no
    // entry (the status line still says why).
    using RefusedRunJournal = std::function<std::optional<std::string>(const std::string& cause)>;
    // A schedule's run of a work mode: as applySceneToVisibleDisplays, but a run refused for want
    // of a save is journalled as `refusedRunJournal` says.
    virtual bool applyScheduledSceneToVisibleDisplays(const DisplayScene& scene,
                                                      const RefusedRunJournal& refusedRunJournal) = 0;

    // Saves the display's own colour as a new preset; refused for a display that is not visible.
    virtual void saveCustomPreset(const std::string& named, DisplayID displayID) = 0;
    // False, with the reason as the status, for a built-in preset, a blank name or a preset that
    // is not in the list.
    virtual bool renameCustomPreset(const DisplayPreset& preset, const std::string& to) = 0;
    // Removes every custom preset with the preset's id; a built-in preset changes nothing and
    // shows nothing.
    virtual void deleteCustomPreset(const DisplayPreset& preset) = 0;
    // Saves every visible display's own colour by display identity (look-alike displays share
    // the later one's value) as a new work mode.
    virtual void saveCustomScene(const std::string& named) = 0;
    virtual bool renameCustomScene(const DisplayScene& scene, const std::string& to) = 0;
    // Also switches off the schedules and scene hot keys that would run the deleted work mode.
    virtual void deleteCustomScene(const DisplayScene& scene) = 0;

    // ---- What the store's other owners call ----
    // Stores and writes each target in order, saves once, reports, and journals the displays whose
    // screen write succeeded (`partial` when one failed or `skippedAmbiguousCount` >= 1). False
    // when the change could not be saved, so that nothing was applied.
    virtual bool applySceneAdjustments(const std::vector<SceneTarget>& targets, const DisplayScene& scene,
                                       int skippedAmbiguousCount) = 0;
    // The displays a scene reaches when nobody chose them: those it has a value for, without
    // look-alikes (counted). In the order of `displays`.
    virtual AutomaticSceneTargetResolution automaticSceneTargets(
        const DisplayScene& scene, const std::vector<DisplaySnapshot>& displays) const = 0;
    // The Korean status text when every candidate of a scene was a look-alike.
    virtual std::string skippedAmbiguousSceneMessage(int count, const DisplayScene& scene,
                                                     const std::string& suffix) const = 0;
};

} // namespace ulvo
