#include "App/Interface/QuillaneApplication.h"

#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <cstdio>
#include <utility>

#include "App/Composition/QuillaneUpdateComposition.h"
#include "App/Interface/QuillaneApplicationDelegate.h"
#include "App/Interface/QuillaneApplicationShell.h"
#include "App/Interface/QuillaneSafeAutomationBusService.h"
#include "App/Interface/QuillaneWindowForegrounding.h"
#include "Platform/DisplayPlatform.h"
#include "Services/Automation/QuillaneSafeAutomationRegistry.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/HUD/BrightnessHUDCoordinator.h"
#include "Services/HUD/BrightnessHUDPlatformScreens.h"
#include "Services/HUD/BrightnessHUDWindowController.h"
#include "Services/Updates/QuillaneAppUpdateCoordinator.h"
#include "Views/HUD/BrightnessHUDPanelView.h"

namespace ulvo {

QuillaneApplication::QuillaneApplication(MainQueue& mainQueue, std::shared_ptr<DisplayStore> store,
                                         std::shared_ptr<HTTPTransporting> transport,
                                         std::shared_ptr<platform::DisplayPlatform> displays) {
    const auto foregrounder =
        std::make_shared<QuillaneWindowForegroundCoordinator>(makeQtApplicationForegroundGateway());
    coordinator_.store = std::move(store);
    // The update coordinator brings the application forward when an update the user asked for is
    // ready; it reaches the windows through the same foregrounder.
    coordinator_.appUpdateCoordinator = makeProductionUpdateCoordinator(
        std::move(transport), [foregrounder] { foregrounder->presentUserRequestedWindow(); });
    auto hudController = std::make_shared<BrightnessHUDWindowController>(
        mainQueue, brightnessHUDPlatformScreens(std::move(displays)), makeBrightnessHUDPanelViewFactory(mainQueue));
    coordinator_.brightnessHUDCoordinator = std::make_unique<BrightnessHUDCoordinator>(
        coordinator_.store->state().brightnessHotKeyFeedback, std::move(hudController));
    shell_ = std::make_unique<QuillaneApplicationShell>(coordinator_.store->state(), mainQueue, foregrounder,
                                                        QSystemTrayIcon::isSystemTrayAvailable());
    shell_->installMenuPanel(*coordinator_.store);
    shell_->installUpdateStatus(*coordinator_.appUpdateCoordinator);
    // Automation URLs reach the store through the shell's handler, which the process's entry points
    // at the store together with the single-instance server that receives them.
    // Shortcuts: the registry first, so that a call arriving the moment the name is claimed finds
    // the store.
    auto& registry = QuillaneSafeAutomationRegistry::shared();
    registry.setFacade(coordinator_.store);
    safeAutomationBus_ = std::make_unique<QuillaneSafeAutomationBusService>(mainQueue, registry);
    safeAutomationBusUnavailableReason_ = safeAutomationBus_->registerOn(QDBusConnection::sessionBus());
    if (safeAutomationBusUnavailableReason_) safeAutomationBus_.reset();
}

QuillaneApplication::~QuillaneApplication() {
    // No more calls from other programs, then the store leaves the registry so that it ends with
    // this object, while the event loop it relies on still exists.
    safeAutomationBus_.reset();
    QuillaneSafeAutomationRegistry::shared().releaseFacade(coordinator_.store.get());
    // Windows first: they watch the store's state.
    shell_.reset();
}

void QuillaneApplication::start() {
    if (const auto& notice = coordinator_.store->state().storedSettingsDamageNotice.value()) {
        std::fprintf(stderr, "ulvo: %s\n", notice->c_str());
        std::fflush(stderr);
    }
    shell_->start();
}

} // namespace ulvo
