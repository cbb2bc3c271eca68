#pragma once

#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/MainWindowView.h"

namespace ulvo::test {

// Installs `window` on `context` as a returning user meets it (the getting-started guide already
// seen, so it covers nothing) and shows it at its default size, 840×620.
inline void showMainWindowForReturningUser(MainWindowView& window, ViewContext& context) {
    MainWindowPlatformActions actions;
    actions.readOnboardingCompleted = [] { return true; };
    window.install(context, std::move(actions));
    window.resize(840, 620);
    window.show();
}

} // namespace ulvo::test
