#pragma once

#include <functional>
#include <memory>

#include "Platform/PlatformServices.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"

namespace ulvo {

class DisplayStore;
class MainQueue;
class PreferencesStoring;

// How the application gets its one display store. `makeStore` runs on the main thread and
// returns a fully constructed store; the application calls it once per run.
struct ApplicationDependencies {
    std::function<std::shared_ptr<DisplayStore>()> makeStore;

    // The production object graph over the platform stand-ins of this process: preferences,
    // capability-cache and journal stores in the application's settings suite; the display
    // manager; backlight brightness; gamma; the DDC controller over the process-isolated
    // transport (one helper process per transaction) and the store's write queue; the colour
    // profile, dynamic-range and colour-space readers; generated profiles; hot keys, media keys,
    // the cursor and launch at login. The platform's display reconfiguration notices advance
    // the DDC transport's hot-plug epoch, so a transaction that a reconfiguration overtakes is
    // refused as "connection changed". `preferencesStore`, when given, is the preferences store
    // (one over `services.settingsSuite` that has read the record already); else one is made.
    static ApplicationDependencies production(std::shared_ptr<MainQueue> mainQueue, platform::PlatformServices services,
                                              std::shared_ptr<PreferencesStoring> preferencesStore = nullptr);

    // The collaborators `production` builds the store from, for callers that replace one of
    // them (the benchmarks and the tests on the simulated world).
    static DisplayStoreDependencies productionStoreDependencies(
        std::shared_ptr<MainQueue> mainQueue, const platform::PlatformServices& services,
        std::shared_ptr<PreferencesStoring> preferencesStore = nullptr);
};

} // namespace ulvo
