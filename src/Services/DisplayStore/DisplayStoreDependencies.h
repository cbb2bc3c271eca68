#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"

namespace ulvo {

class BrightnessControlling;
class BrightnessIOExecutor;
class Clock;
class ColorProfileManaging;
class CursorLocationProviding;
class DDCCapabilityCacheStoring;
class DDCControlling;
class DDCWriteQueueing;
class DisplayColorSpaceReading;
class DisplayDynamicRangeReading;
class DisplayManaging;
class DisplayOriginConfiguring;
class DisplayRefreshCollecting;
class DisplaySnapshotBuilding;
class Executor;
class GammaControlling;
class GammaIOExecutor;
class GlobalHotKeyRegistering;
class LaunchAtLoginControlling;
class MainQueue;
class MediaKeyIntercepting;
class PreferencesStoring;
class ColorProfileExperimentExecutor;
class GeneratedAdvancedColorProfileManaging;
class PrivateDisplayLabReporting;
class RecoveryJournalStoring;

// Everything the display store works with, each behind its interface, fixed for the store's life.
// The composition root fills it with the production objects; tests with fakes. Optional members
// (the write queue, the snapshot builder, the refresh collector, the lab's gamma executor and the
// colour-profile experiment executor) are built by the store from the others when left empty;
// every other collaborator must be set.
struct DisplayStoreDependencies {
    std::shared_ptr<PreferencesStoring> preferencesStore;
    std::shared_ptr<DDCCapabilityCacheStoring> ddcCapabilityCacheStore;
    std::shared_ptr<DisplayManaging> displayManager;
    std::shared_ptr<BrightnessControlling> brightnessController;
    std::shared_ptr<BrightnessIOExecutor> brightnessIOExecutor;
    std::shared_ptr<GammaControlling> gammaController;
    std::shared_ptr<DDCControlling> ddcController;
    std::shared_ptr<DDCWriteQueueing> ddcWriteQueue;
    std::shared_ptr<GlobalHotKeyRegistering> globalHotKeyRegistrar;
    std::shared_ptr<MediaKeyIntercepting> mediaKeyInterceptor;
    std::shared_ptr<CursorLocationProviding> cursorLocationProvider;
    std::shared_ptr<ColorProfileManaging> colorProfileManager;
    std::shared_ptr<DisplayDynamicRangeReading> displayDynamicRangeReader;
    std::shared_ptr<GeneratedAdvancedColorProfileManaging> generatedAdvancedColorProfileManager;
    std::shared_ptr<DisplayColorSpaceReading> displayColorSpaceReader;
    std::shared_ptr<PrivateDisplayLabReporting> privateDisplayLabReporter;
    std::shared_ptr<DisplaySnapshotBuilding> displaySnapshotBuilder;
    std::shared_ptr<DisplayRefreshCollecting> displayRefreshCollector;
    std::shared_ptr<RecoveryJournalStoring> recoveryJournalStore;
    std::shared_ptr<LaunchAtLoginControlling> launchAtLoginController;
    // The display lab's verified transfer-table writes, one at a time on a lane of their own.
    // Built from `gammaController` when empty, so that the lab and the colour writes share one gate.
    std::shared_ptr<GammaIOExecutor> gammaIOExecutor;
    // The lab's colour-profile experiments; they run on `backgroundExecutor`, one at a time (the
    // executor serialises them). Built from the two profile managers when empty.
    std::shared_ptr<ColorProfileExperimentExecutor> colorProfileExperimentExecutor;

    // ---- Protected layout ----
    // Moves displays back to the protected layout. When empty, this environment cannot change
    // the arrangement and every move is refused as unsupported.
    std::shared_ptr<DisplayOriginConfiguring> displayOriginConfigurator;

    // Durations in seconds.
    double launchAtLoginInitialRefreshDelay = 0.5;
    double launchAtLoginFinalRefreshDelay = 2;
    double ddcProbeTimeout = 8;
    double ddcProbeSettlingTimeout = 8;
    double mediaKeyCoalescingDelay = 0.032;
    double ddcVCPDumpTotalTimeout = 20;
    double ddcVCPDumpReadTimeout = 1.5;

    // Main thread. Display number to the screen's name, read at every refresh.
    std::function<std::map<DisplayID, std::string>()> screenNamesByDisplayIDProvider;
    DisplaySystemEventObserverInstaller systemDisplayEventObserverInstaller;
    DisplayProfileChangeObserverInstaller displayProfileChangeObserverInstaller;
    ApplicationActivationObserverInstaller applicationActivationObserverInstaller;
    // A change of the stored settings by any process (this one included).
    SettingsChangeObserverInstaller settingsChangeObserverInstaller;

    // The main thread, where every store operation runs and every background result returns.
    std::shared_ptr<MainQueue> mainQueue;
    // The current date of probes, writes, dumps, schedules and the other timed rules.
    std::shared_ptr<Clock> clock;
    // Start and end times of the operations that record flight-recorder events.
    std::shared_ptr<Clock> flightRecorderClock;
    // Where blocking work of the store runs.
    std::shared_ptr<Executor> backgroundExecutor;
    // The interface's start: the first full read of the displays is asked for on the main queue's
    // first turn, once the windows are built and shown, not while the store is made. The cheap
    // list is published at once either way. On two cores the read (on a thread of its own, about
    // as long as building the first window on 16 displays) had competed with the window, and its
    // result was reconciled before the window was first drawn.
    bool startupFullReadAfterFirstTurn = false;
    // Objects the composition ties to the store's life (registrations that end when dropped).
    std::vector<std::shared_ptr<void>> keepAlive;

    // ---- Schedules ----
    // The time zone (an IANA id) that daily schedule times are read in; empty: the host's zone,
    // looked up again at every check.
    std::string profileScheduleTimeZoneID;
};

} // namespace ulvo
