#include "App/Interface/Application.h"

#include <QDBusConnection>
#include <cstdio>
#include <utility>

#include "App/Composition/UpdateComposition.h"
#include "App/Interface/ApplicationDelegate.h"
#include "App/Interface/ApplicationShell.h"
#include "App/Interface/SafeAutomationBusService.h"
#include "App/Interface/TrayEntry.h"
#include "App/Interface/WindowForegrounding.h"
#include "Foundation/TerminalText.h"
#include "Platform/DisplayPlatform.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Services/HUD/BrightnessHUDCoordinator.h"
#include "Services/HUD/BrightnessHUDPlatformScreens.h"
#include "Services/HUD/BrightnessHUDWindowController.h"
#include "Services/Updates/AppUpdateCoordinator.h"
#include "Views/Components/ViewContext.h"
#include "Views/HUD/BrightnessHUDPanelView.h"

namespace ulvo {

Application::Application(MainQueue& mainQueue, std::shared_ptr<DisplayStore> store,
                         const DisplayStoreFacets& storeFacets, std::shared_ptr<HTTPTransporting> transport,
                         std::shared_ptr<platform::DisplayPlatform> displays,
                         std::shared_ptr<platform::AtomicFileWriter> fileWriter, GlobalKeysHolder globalKeysHolder,
                         platform::DesktopWords runningDesktop,
                         std::shared_ptr<platform::SettingsSuite> applicationDefaults,
                         std::shared_ptr<platform::GlobalShortcutGrants> globalShortcutGrants)
    : storeFacets_(storeFacets) {
    const DisplayStoreState& state = storeFacets_.stateSource.state();
    const auto foregrounder = std::make_shared<WindowForegroundCoordinator>(makeQtApplicationForegroundGateway());
    coordinator_.store = std::move(store);
    // The update coordinator brings the application forward when an update the user asked for is
    // ready; it reaches the windows through the same foregrounder.
    coordinator_.appUpdateCoordinator = makeProductionUpdateCoordinator(
        std::move(transport), [foregrounder] { foregrounder->presentUserRequestedWindow(); });
    auto hudController = std::make_shared<BrightnessHUDWindowController>(
        mainQueue, brightnessHUDPlatformScreens(std::move(displays)), makeBrightnessHUDPanelViewFactory(mainQueue));
    coordinator_.brightnessHUDCoordinator =
        std::make_unique<BrightnessHUDCoordinator>(state.brightnessHotKeyFeedback, std::move(hudController));
    shell_ = std::make_unique<ApplicationShell>(state, mainQueue, foregrounder, TrayEntry::systemTrayAvailableNow(),
                                                std::move(applicationDefaults));
    shell_->installMenuPanel(storeFacets_, std::move(fileWriter));
    // Before the settings window, which is built when it is first opened, reads it.
    if (ViewContext* context = shell_->viewContext()) {
        context->setGlobalKeysHolder(globalKeysHolder);
        context->setRunningDesktop(runningDesktop);
        context->setGlobalShortcutGrants(std::move(globalShortcutGrants));
    }
    shell_->installUpdateStatus(*coordinator_.appUpdateCoordinator);
    // Automation URLs reach the store through the shell's handler, which the process's entry points
    // at the store together with the single-instance server that receives them.
    // Shortcuts: the registry first, so that a call arriving the moment the name is claimed finds
    // the store.
    auto& registry = SafeAutomationRegistry::shared();
    // The registry holds the store's automation entry and, with it, a share of the store.
    registry.setFacade(std::shared_ptr<SafeAutomationFacading>(coordinator_.store, &storeFacets_.automation));
    safeAutomationBus_ = std::make_unique<SafeAutomationBusService>(mainQueue, registry);
    safeAutomationBusUnavailableReason_ = safeAutomationBus_->registerOn(QDBusConnection::sessionBus());
    if (safeAutomationBusUnavailableReason_) safeAutomationBus_.reset();
}

Application::~Application() {
    // No more calls from other programs, then the store leaves the registry so that it ends with
    // this object, while the event loop it relies on still exists.
    safeAutomationBus_.reset();
    SafeAutomationRegistry::shared().releaseFacade(&storeFacets_.automation);
    // Windows first: they watch the store's state.
    shell_.reset();
}

void Application::start() {
    if (const auto& notice = storeFacets_.stateSource.state().storedSettingsDamageNotice.value()) {
        std::fprintf(stderr, "ulvo: %s\n", terminalSafeLines(*notice).c_str());
        std::fflush(stderr);
    }
    shell_->start();
}

} // namespace ulvo
