#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Automation/AutomationURLCoordinator.h"
#include "Models/Automation/ParsedAutomationURL.h"
#include "Models/Automation/SafeAutomationSource.h"
#include "Models/Automation/SafeAutomationStatusText.h"
#include "Services/Automation/SafeAutomationFacading.h"

namespace ulvo {

class DisplayStoreColorEffectOperations;
class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStorePresetOperations;
class DisplayStoreRecentChangeOperations;
struct AutomaticSceneTargetResolution;
struct ColorAdjustment;
struct DisplayControlError;
struct DisplayPreset;
struct DisplayScene;
struct DisplaySnapshot;
struct DisplayStoreState;
struct AutomationCommand;
struct AutomationTarget;
struct SceneTarget;
class PreferencesWriteReservation;

// The other owners SafeAutomation calls.
struct SafeAutomationFacets {
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreColorEffectOperations& colorEffects;
    DisplayStoreRecentChangeOperations& recentChanges;
    DisplayStorePresetOperations& presets;
};

// The display store's safe automation: automation URLs and D-Bus actions apply saved software colour
// only: transfer tables and the saved per-display adjustment, never monitor settings,
// brightness, modes or profiles, and never a work mode's recorded monitor steps. They offer no
// recent-change prompt; every apply that reached the screens adds one journal entry naming who
// asked (URL or D-Bus action).
//
// A write is saved or not made: every lock the preferences save takes is reserved before the
// first table is written, and when one cannot be had (another process holds a settings lock, the
// settings cannot be written) nothing is written, the status says why, naming the file and its
// holder, and the journal entry records the refusal (kept in the interface until the journal can
// be stored). A save that still fails after the tables were written sets them back to the saved
// colour and is reported, and journalled, the same way: never as done. The whole request waits at
// most the one lock bound, for every lock it takes together.
//
// It owns the memory of the last recorded URL, against repeats delivered twice; the switch that
// allows automation, the presets, work modes and the saved colour it writes are published in the
// store's state. Owned by the store, which it never outlives; main thread only.
class SafeAutomation final : public SafeAutomationFacading {
public:
    SafeAutomation(DisplayStoreCore& store, SafeAutomationFacets facets);
    SafeAutomation(const SafeAutomation&) = delete;
    SafeAutomation& operator=(const SafeAutomation&) = delete;
    ~SafeAutomation() override;

    // A URL the system delivered: a parse error, a repeat of the last recorded URL within 0.5 s
    // on the monotonic clock, or the command's outcome becomes the status message. The URL is
    // recorded for the repeat test only when it was carried out or changed a display. True when
    // the command was carried out completely; `ignoredAsRepeat` (unless null) says whether it was
    // the repeat of one recorded, which it then did not carry out again.
    bool handleAutomationURL(const ParsedAutomationURL& url, bool* ignoredAsRepeat = nullptr);
    // The same for a URL not read yet.
    bool handleAutomationURL(std::string_view url);
    // The D-Bus actions' entry, also used by the URLs: refused while D-Bus and URL automation is
    // off; otherwise the preset or work mode and the target are looked up and written.
    SafeAutomationResult performSafeAutomation(const SafeAutomationCommand& command) override;

private:
    struct AutomationApplyResult {
        // No write failed.
        bool succeeded = false;
        // At least one display was written.
        bool didChangeDisplays = false;
    };
    struct AutomationCommandExecutionResult {
        // Carried out completely.
        bool handled = false;
        // The URL coordinator is to remember the dispatch.
        bool recordsDispatch = false;
    };
    AutomationCommandExecutionResult executeAutomationCommand(const AutomationCommand& command);
    AutomationApplyResult applyAutomationPreset(const std::string& query, const AutomationTarget& target,
                                                SafeAutomationSource source);
    AutomationApplyResult applyAutomationPreset(const DisplayPreset& preset, const std::vector<DisplaySnapshot>& to,
                                                SafeAutomationSource source);
    AutomationApplyResult applyAutomationScene(const std::string& query, const AutomationTarget& target,
                                               SafeAutomationSource source);
    AutomationApplyResult applyAutomationScene(const DisplayScene& scene, const std::vector<SceneTarget>& targets,
                                               int skippedAmbiguousCount, SafeAutomationSource source);
    // The one display a selector names, or nothing with the reason as the status message.
    std::optional<DisplaySnapshot> resolveAutomationDisplay(const std::string& selector);
    // The displays and adjustments a work mode reaches, or nothing with the reason as the status.
    std::optional<AutomaticSceneTargetResolution> automationSceneTargets(const DisplayScene& scene,
                                                                         const AutomationTarget& target);
    // Takes the save before anything is written; when it cannot be had, says so on the status
    // line and in a journal entry naming `targets`, and gives nothing.
    std::optional<PreferencesWriteReservation> reserveAutomationSave(SafeAutomationStatusText::Subject subject,
                                                                     const std::vector<DisplaySnapshot>& targets,
                                                                     SafeAutomationSource source);
    // Says on the status line and in a blocked journal entry naming `targets` that nothing was
    // applied because the save could not be made, for `cause` (the store's words).
    void reportUnsaved(SafeAutomationStatusText::Subject subject, const std::string& cause,
                       const std::vector<DisplaySnapshot>& targets, SafeAutomationSource source);
    // After the save failed with `written` already showing the new colour: they go back to what
    // `savedBefore` says they show, and the request is reported as not saved: a failure that
    // changed no display (one that could not be set back is named on the status line).
    AutomationApplyResult setBackUnsaved(SafeAutomationStatusText::Subject subject,
                                         const std::map<std::string, ColorAdjustment>& savedBefore,
                                         const std::vector<DisplaySnapshot>& written,
                                         const std::vector<DisplaySnapshot>& attempted, SafeAutomationSource source);
    // Writes `written` to the display's screen; on success records the undo value, stores `saved`
    // under the display's key and remembers what the screen shows. Does not save. The display's
    // refusal when the write failed, nothing otherwise.
    std::optional<DisplayControlError> writeAutomationColor(const DisplaySnapshot& display,
                                                            const ColorAdjustment& written,
                                                            const ColorAdjustment& saved);
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    SafeAutomationFacets facets_;
    // The last recorded automation URL, against repeats delivered twice.
    AutomationURLCoordinator urlCoordinator_;
};

} // namespace ulvo
