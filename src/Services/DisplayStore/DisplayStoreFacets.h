#pragma once

#include <type_traits>

namespace ulvo {

class DisplayStoreAdvancedColorOperations;
class DisplayStoreBrightnessOperations;
class DisplayStoreColorOperations;
class DisplayStoreColorProfileOperations;
class DisplayStoreConfigurationOperations;
class DisplayStoreDeskOperations;
class DisplayStoreDiagnosticOperations;
class DisplayStoreDisplayOperations;
class DisplayStoreEmergencyRecoveryOperations;
class DisplayStoreInputSourceOperations;
class DisplayStoreLabOperations;
class DisplayStoreMonitorOperations;
class DisplayStorePresetOperations;
class DisplayStoreRecentChangeOperations;
class DisplayStoreRecoveryOperations;
class DisplayStoreScheduleOperations;
class DisplayStoreSettingsOperations;
class DisplayStoreShortcutOperations;
class DisplayStoreStateSource;
class SafeAutomationFacading;

// Every facet of the one store, as the interface receives it: a view takes the facet it calls
// from here and includes only that facet's header, so a change to one group of operations
// rebuilds only the views that use it. This header declares nothing but the facets' names.
//
// Holds references: the store must outlive every copy. Main thread only, like the store.
struct DisplayStoreFacets {
    // Every facet of `store`: those the store implements itself, and those its owners implement,
    // which the store hands out (`store.schedules()`). Implicit on purpose: code that holds the
    // store (the composition, tests) passes it wherever the facets are asked for. Instantiated
    // there, where the store's whole type is known; nothing here needs it. Copying the facets
    // themselves is an ordinary copy.
    // One facet per line, so that moving a facet to an owner changes one line.
    // clang-format off
    template <typename Store>
    requires(!std::is_same_v<std::remove_const_t<Store>, DisplayStoreFacets>) DisplayStoreFacets(Store& store)
        : stateSource(store),
          displays(store),
          color(store.color()),
          recovery(store.recovery()),
          recentChanges(store.recentChangeOperations()),
          emergencyRecovery(store.emergencyRecoveryOperations()),
          monitors(store.monitors()),
          inputSources(store.inputSources()),
          brightness(store.brightness()),
          colorProfiles(store.colorProfileOperations()),
          advancedColor(store.advancedColor()),
          lab(store.lab()),
          presets(store.presets()),
          desk(store.desk()),
          schedules(store.schedules()),
          settings(store.settings()),
          shortcuts(store.shortcuts()),
          configuration(store.configuration()),
          diagnostics(store.diagnostics()),
          automation(store.automation()) {}
    // clang-format on

    const DisplayStoreStateSource& stateSource;
    DisplayStoreDisplayOperations& displays;
    DisplayStoreColorOperations& color;
    DisplayStoreRecoveryOperations& recovery;
    DisplayStoreRecentChangeOperations& recentChanges;
    DisplayStoreEmergencyRecoveryOperations& emergencyRecovery;
    DisplayStoreMonitorOperations& monitors;
    DisplayStoreInputSourceOperations& inputSources;
    DisplayStoreBrightnessOperations& brightness;
    DisplayStoreColorProfileOperations& colorProfiles;
    DisplayStoreAdvancedColorOperations& advancedColor;
    DisplayStoreLabOperations& lab;
    DisplayStorePresetOperations& presets;
    DisplayStoreDeskOperations& desk;
    DisplayStoreScheduleOperations& schedules;
    DisplayStoreSettingsOperations& settings;
    DisplayStoreShortcutOperations& shortcuts;
    DisplayStoreConfigurationOperations& configuration;
    DisplayStoreDiagnosticOperations& diagnostics;
    // What the shortcuts of other programs call (the application puts it in the safe-automation
    // registry); no view uses it.
    SafeAutomationFacading& automation;
};

} // namespace ulvo
