#pragma once

#include <memory>

namespace ulvo {

class BrightnessHUDCoordinator;
class DisplayStore;
class HTTPTransporting;
class MainQueue;
class QuillaneAppUpdateCoordinator;
class QuillaneApplicationShell;
namespace platform {
class DisplayPlatform;
}

// The objects every window of a run shares, created once before any window is shown and kept
// until the process ends: the display store, the update coordinator and the HUD coordinator (which
// no view uses; keeping it keeps the HUD's subscription to key feedback alive).
struct QuillaneApplicationCoordinator {
    std::shared_ptr<DisplayStore> store;
    std::unique_ptr<QuillaneAppUpdateCoordinator> appUpdateCoordinator;
    std::unique_ptr<BrightnessHUDCoordinator> brightnessHUDCoordinator;
};

// The interface application of one run: the shared objects above and the windows over them.
// Needs a running QApplication; main thread only; `mainQueue` must outlive it.
class QuillaneApplication {
public:
    // `store` is the started store of the run; `transport` carries the update coordinator's one
    // request; `displays` tells the HUD about screens and the pointer.
    QuillaneApplication(MainQueue& mainQueue, std::shared_ptr<DisplayStore> store,
                        std::shared_ptr<HTTPTransporting> transport,
                        std::shared_ptr<platform::DisplayPlatform> displays);
    ~QuillaneApplication();
    QuillaneApplication(const QuillaneApplication&) = delete;
    QuillaneApplication& operator=(const QuillaneApplication&) = delete;

    // Installs the tray entry and opens the main window.
    void start();

    const QuillaneApplicationCoordinator& coordinator() const { return coordinator_; }
    QuillaneApplicationShell& shell() const { return *shell_; }

private:
    QuillaneApplicationCoordinator coordinator_;
    std::unique_ptr<QuillaneApplicationShell> shell_;
};

} // namespace ulvo
