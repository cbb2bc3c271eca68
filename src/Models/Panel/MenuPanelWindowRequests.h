#pragma once

#include <functional>

#include "Foundation/MainQueue.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// The requests the panel makes of the platform, each a plain request that reports nothing.
struct MenuPanelPlatformActions {
    std::function<void()> dismissPanel;
    std::function<void()> openMainWindow;
    std::function<void()> openSettings;
    // Brings the application to the front even while another one is active.
    std::function<void()> activateApplication;
    std::function<void()> terminate;
};

// Every way the panel leaves itself for another window, in the one fixed order: first abandon a
// pending emergency-recovery confirmation, then close the panel, then open the window, then
// bring the application forward one main-queue turn later (after the window request). Main
// thread only; `mainQueue` must outlive it. Blocks already queued hold no reference to it.
class MenuPanelWindowRequests {
public:
    MenuPanelWindowRequests(MainQueue& mainQueue, MenuPanelPlatformActions actions,
                            std::function<void()> clearConfirmation);

    // Opens the main window at `target`: after the activation block, a second block sets the
    // pending navigation target and posts the target notice, so an open window moves to it and a
    // window that opens now finds it.
    void openMainWindowFromMenu(MainWindowTarget target);
    // The footer: the main window without a target, the settings window, and quitting.
    void openMainWindow();
    void openSettings();
    void quit();
    // Puts one activation of the application on the main queue and returns; it never repeats and
    // never checks whether the application is already active.
    void activateAppOnce();

private:
    void leavePanel();

    MainQueue& mainQueue_;
    MenuPanelPlatformActions actions_;
    std::function<void()> clearConfirmation_;
};

} // namespace ulvo
