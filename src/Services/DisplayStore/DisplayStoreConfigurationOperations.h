#pragma once

#include <vector>

#include "Models/SettingsImport/SettingsImportMode.h"

namespace ulvo {

struct Preferences;
struct SettingsImportDisplayMapping;
struct SettingsImportDraft;

// The whole configuration at once: what an export writes, an import that replaces it, and the
// reset of every setting. The display store's ConfigurationReplacement implements it. Main thread
// only.
//
// Reset and import first end every hold-to-compare comparison and change nothing at all when one
// cannot be ended (the failed write's text stays the status). Afterwards no effect mode, undo
// value, comparison or recent-change prompt remains, the auto-apply memory and pending key
// adjustments are gone, hot keys and key interception are registered afresh and the record is
// saved.
class DisplayStoreConfigurationOperations {
public:
    virtual ~DisplayStoreConfigurationOperations() = default;

    // The whole configuration as the store holds it now (a change whose save failed included):
    // what a settings export writes.
    virtual Preferences currentPreferences() const = 0;
    // Stores an imported record: normalised, its per-display values moved to the chosen
    // connected displays (fullWithDisplayMapping) or this machine's kept (globalOnly), and what
    // belongs to this machine (advanced colour, layout, automation and key switches, URL
    // automation) kept. Nothing is written to the displays: imported colour shows at the next
    // explicit refresh. A mapping that targets one display twice, or a display whose identity
    // look-alikes share, is refused with its reason and nothing changes. True when the imported
    // record took the configuration's place; false when it was refused (the status says why).
    virtual bool confirmSettingsImport(const SettingsImportDraft& draft, SettingsImportMode mode,
                                       const std::vector<SettingsImportDisplayMapping>& mappings,
                                       bool switchSelectionToMappedDisplay) = 0;
    // Every setting back to its default except the interface language; the selection is
    // cleared, every display shows its calibrated colour again, and generated profile files
    // that no connected display uses are deleted. Display modes, arrangement, profile
    // assignments and monitor settings do not change.
    virtual void resetAllSettings() = 0;
};

} // namespace ulvo
