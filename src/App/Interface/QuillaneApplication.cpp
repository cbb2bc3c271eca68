#include "App/Interface/QuillaneApplication.h"

#include <QSystemTrayIcon>
#include <utility>

#include "App/Composition/QuillaneUpdateComposition.h"
#include "App/Interface/QuillaneApplicationDelegate.h"
#include "App/Interface/QuillaneApplicationShell.h"
#include "App/Interface/QuillaneWindowForegrounding.h"
#include "Platform/DisplayPlatform.h"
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
    // Automation URLs: the shell's handler is where the URL receiver hands them to the store once
    // it exists; until then none arrive.
}

QuillaneApplication::~QuillaneApplication() {
    // Windows first: they watch the store's state.
    shell_.reset();
}

void QuillaneApplication::start() {
    shell_->start();
}

} // namespace ulvo
