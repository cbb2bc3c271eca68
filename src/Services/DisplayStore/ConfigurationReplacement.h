#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Services/DisplayStore/DisplayStoreConfigurationOperations.h"

namespace ulvo {

class DisplayStoreAdvancedColorOperations;
class DisplayStoreBrightnessOperations;
class DisplayStoreColorEffectOperations;
class DisplayStoreCore;
class DisplayStoreLabOperations;
class DisplayStoreMediaKeyOperations;
class DisplayStoreRecentChangeOperations;
class DisplayStoreRecoveryOperations;
class DisplayStoreScheduleOperations;
class DisplayStoreShortcutOperations;
struct DisplayStoreState;

// The other owners ConfigurationReplacement calls.
struct ConfigurationReplacementFacets {
    DisplayStoreBrightnessOperations& brightness;
    DisplayStoreShortcutOperations& shortcuts;
    DisplayStoreMediaKeyOperations& mediaKeys;
    DisplayStoreRecoveryOperations& colorRecovery;
    DisplayStoreColorEffectOperations& colorEffects;
    DisplayStoreRecentChangeOperations& recentChanges;
    DisplayStoreAdvancedColorOperations& advancedColor;
    DisplayStoreLabOperations& lab;
    DisplayStoreScheduleOperations& schedules;
};

// The display store's replacement of the whole configuration at once: the reset of every setting,
// the confirmation of a settings import, and the configuration an export writes.
//
// Reset and import both first end every hold-to-compare comparison and change nothing at all when
// one cannot be ended (the failed write's text stays the status). Afterwards no effect mode, undo
// value, comparison or recent-change prompt remains, the auto-apply memory and pending key
// adjustments are gone, hot keys and key interception are registered afresh and the record is
// saved. The concerns this touches (hot keys, media keys, schedules, colour recovery, the lab,
// generated profiles) are called through their facets.
//
// It holds no bookkeeping of its own: the configuration is published in the store's state and
// kept in the store's preferences record. Owned by the store, which it never outlives; main
// thread only.
class ConfigurationReplacement final : public DisplayStoreConfigurationOperations {
public:
    ConfigurationReplacement(DisplayStoreCore& store, ConfigurationReplacementFacets facets);
    ConfigurationReplacement(const ConfigurationReplacement&) = delete;
    ConfigurationReplacement& operator=(const ConfigurationReplacement&) = delete;
    ~ConfigurationReplacement() override = default;

    // The whole configuration as the store holds it now (a change whose save failed included):
    // what a settings export writes.
    Preferences currentPreferences() const override;
    // Every setting back to its default except the interface language; the selection is
    // cleared, every display shows its calibrated colour again, and generated profile files
    // that no connected display uses are deleted. Display modes, arrangement, profile
    // assignments and monitor settings do not change.
    void resetAllSettings() override;
    // Stores an imported record: normalised, its per-display values moved to the chosen
    // connected displays (fullWithDisplayMapping) or this machine's kept (globalOnly), and what
    // belongs to this machine (advanced colour, layout, automation and key switches, URL
    // automation) kept. Nothing is written to the displays: imported colour shows at the next
    // explicit refresh. A mapping that targets one display twice, or a display whose identity
    // look-alikes share, is refused with its reason and nothing changes. True when the imported
    // record took the configuration's place; false when it was refused (the status says why).
    bool confirmSettingsImport(const SettingsImportDraft& draft, SettingsImportMode mode,
                               const std::vector<SettingsImportDisplayMapping>& mappings,
                               bool switchSelectionToMappedDisplay) override;

private:
    // Puts `preferences` in place of the configuration without writing to any display; false,
    // replacing nothing, when a comparison could not be ended. `preferencesSaved` tells whether
    // the final save succeeded (the state is replaced either way).
    bool replacePreferencesWithoutApplying(const Preferences& preferences, bool& preferencesSaved);
    // `mappings` with the absent alias keys filled in from the imported record and this
    // machine's uniquely identified displays.
    std::vector<SettingsImportDisplayMapping> settingsImportMappingsWithAliasKeys(
        const std::vector<SettingsImportDisplayMapping>& mappings, const SettingsImportDraft& draft) const;
    // Ends every comparison and forgets effect modes, undo values and the prompt; false, changing
    // nothing, when a comparison did not end.
    bool forgetEffectStateForConfigurationReplacement();
    // Publishes the record's values in the order the dependent state needs them (the schedule
    // timer after the schedules, the key routers after their switches). A reset keeps the
    // interface language; an import keeps this machine's advanced colour values.
    enum class ReplacedConfiguration { reset, settingsImport };
    void publishReplacedConfiguration(const Preferences& preferences, ReplacedConfiguration kind);
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    ConfigurationReplacementFacets facets_;
};

} // namespace ulvo
