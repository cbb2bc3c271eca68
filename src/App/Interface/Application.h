#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Models/Settings/GlobalKeysHolder.h"
#include "Platform/DesktopWords.h"
#include "Services/DisplayStore/DisplayStoreFacets.h"

namespace ulvo {

class BrightnessHUDCoordinator;
class DisplayStore;
class HTTPTransporting;
class MainQueue;
class AppUpdateCoordinator;
class ApplicationShell;
class SafeAutomationBusService;
namespace platform {
class AtomicFileWriter;
class DisplayPlatform;
class GlobalShortcutGrants;
class SettingsSuite;
} // namespace platform

// The objects every window of a run shares, created once before any window is shown and kept
// until the process ends: the display store, the update coordinator and the HUD coordinator (which
// no view uses; keeping it keeps the HUD's subscription to key feedback alive).
struct ApplicationCoordinator {
    std::shared_ptr<DisplayStore> store;
    std::unique_ptr<AppUpdateCoordinator> appUpdateCoordinator;
    std::unique_ptr<BrightnessHUDCoordinator> brightnessHUDCoordinator;
};

// The interface application of one run: the shared objects above and the windows over them.
// Needs a running QApplication; main thread only; `mainQueue` must outlive it.
//
// Creating it puts the store in the process's safe-automation registry and offers the
// safe-automation shortcuts on the session bus. Without a session bus, or with the name held by
// another running instance, the application runs on without them (see
// `safeAutomationBusUnavailableReason`).
class Application {
public:
    // `store` is the started store of the run and `storeFacets` the same store's facets, which the
    // windows and the safe-automation registry are given; `transport` carries the update
    // coordinator's one request; `displays` tells the HUD about screens and the pointer;
    // `fileWriter` (not none) is what the windows save the files the user chooses through;
    // `globalKeysHolder` says who keeps the desktop's keys from programs (a Wayland compositor,
    // GNOME Shell), which the settings then explain in the words of `runningDesktop`. `applicationDefaults`, the application's own
    // defaults suite as the store reads it, keeps the windows' places and the guide's flag (null:
    // the shell opens the suite itself); `globalShortcutGrants`, where the desktop binds the keys
    // through its shortcut portal, what it granted, which the settings show.
    Application(MainQueue& mainQueue, std::shared_ptr<DisplayStore> store, const DisplayStoreFacets& storeFacets,
                std::shared_ptr<HTTPTransporting> transport, std::shared_ptr<platform::DisplayPlatform> displays,
                std::shared_ptr<platform::AtomicFileWriter> fileWriter,
                GlobalKeysHolder globalKeysHolder = GlobalKeysHolder::none, platform::DesktopWords runningDesktop = {},
                std::shared_ptr<platform::SettingsSuite> applicationDefaults = nullptr,
                std::shared_ptr<platform::GlobalShortcutGrants> globalShortcutGrants = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Installs the tray entry and opens the main window. Stored settings that could not be read at
    // start (a damaged settings file moved aside, an unreadable preferences record) are told on
    // standard error first, as one line naming the kept copy, as the command line tells them; the
    // main window shows the same notice until it is dismissed.
    void start();

    const ApplicationCoordinator& coordinator() const { return coordinator_; }
    ApplicationShell& shell() const { return *shell_; }

    // Why other programs cannot reach the safe-automation shortcuts of this run; none when they can.
    const std::optional<std::string>& safeAutomationBusUnavailableReason() const {
        return safeAutomationBusUnavailableReason_;
    }

private:
    ApplicationCoordinator coordinator_;
    DisplayStoreFacets storeFacets_;
    std::unique_ptr<ApplicationShell> shell_;
    std::unique_ptr<SafeAutomationBusService> safeAutomationBus_;
    std::optional<std::string> safeAutomationBusUnavailableReason_;
};

} // namespace ulvo
