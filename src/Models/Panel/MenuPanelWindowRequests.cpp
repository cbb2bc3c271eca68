/*
 * Runs the panel's exits through `leavePanel` first and then the platform action, with activation
 * left to the main queue. Callbacks that are not set are skipped, so a missing one does not stop
 * the later steps.
 */
#include "Models/Panel/MenuPanelWindowRequests.h"

#include <utility>

#include "Models/Navigation/MainWindowNavigationRequests.h"

namespace ulvo {

MenuPanelWindowRequests::MenuPanelWindowRequests(MainQueue& mainQueue, MenuPanelPlatformActions actions,
                                                 std::function<void()> clearConfirmation)
    : mainQueue_(mainQueue), actions_(std::move(actions)), clearConfirmation_(std::move(clearConfirmation)) {}

void MenuPanelWindowRequests::leavePanel() {
    if (clearConfirmation_) clearConfirmation_();
    if (actions_.dismissPanel) actions_.dismissPanel();
}

void MenuPanelWindowRequests::openMainWindowFromMenu(MainWindowTarget target) {
    leavePanel();
    if (actions_.openMainWindow) actions_.openMainWindow();
    activateAppOnce();
    // Posted after the activation block, so it runs second. The target is stored before the notice
    // goes out, so whoever reacts to the notice can already read it.
    mainQueue_.post([target] {
        MainWindowNavigationRequests::setPendingTarget(target);
        MainWindowNavigationRequests::postTargetRequested(target);
    });
}

void MenuPanelWindowRequests::openMainWindow() {
    leavePanel();
    if (actions_.openMainWindow) actions_.openMainWindow();
    activateAppOnce();
}

void MenuPanelWindowRequests::openSettings() {
    leavePanel();
    if (actions_.openSettings) actions_.openSettings();
    activateAppOnce();
}

void MenuPanelWindowRequests::quit() {
    leavePanel();
    if (actions_.terminate) actions_.terminate();
}

void MenuPanelWindowRequests::activateAppOnce() {
    // Copies the callback into the block; naming `actions_` inside it would capture `this`
    // instead.
    mainQueue_.post([activate = actions_.activateApplication] {
        if (activate) activate();
    });
}

} // namespace ulvo
