#pragma once

#include "Models/Panel/MenuPanelWindowRequests.h"

namespace ulvo::test {

// What the tray panel asks of the platform, each doing nothing: for tests that look at the panel
// itself, not at the windows it opens or the application it ends.
inline MenuPanelPlatformActions inertMenuPanelActions() {
    MenuPanelPlatformActions actions;
    actions.dismissPanel = [] {};
    actions.openMainWindow = [] {};
    actions.openSettings = [] {};
    actions.activateApplication = [] {};
    actions.terminate = [] {};
    return actions;
}

} // namespace ulvo::test
