#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Support/SupportPageView.h"

namespace ulvo::test {

// The detail form at the Support page on the simulated world (a built-in panel and two monitors),
// driven the way the window drives it. The window's navigation and its settings action are recorded
// instead of performed.
class SupportPageOnSimulatedWorld : public ComponentViewFixture {
protected:
    MainWindowViewState windowState;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    std::vector<MainWindowTarget> navigations;
    int settingsOpened = 0;
    std::unique_ptr<DisplayDetailForm> form;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
    }
    void TearDown() override {
        form.reset();
        ComponentViewFixture::TearDown();
    }

    void buildSupportPage(DisplayID displayID, MainWindowTarget target = MainWindowTarget::supportLiveHealth,
                          QSize size = QSize(840, 620)) {
        windowState.selectedTarget = target;
        DisplayDetailForm::WindowHooks hooks;
        hooks.navigateTo = [this](MainWindowTarget requested) { navigations.push_back(requested); };
        hooks.selectionChanged = [] {};
        hooks.openSettings = [this] { ++settingsOpened; };
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations, std::move(hooks), displayID);
        form->resize(size);
        form->show();
        settle();
    }
    SupportPageView& page() const { return *dynamic_cast<SupportPageView*>(form->currentPage()); }
    void settle() {
        queue().runUntilIdle();
        // Nested layouts settle one level per pass of posted layout requests.
        for (int pass = 0; pass < 16; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
    }
};

} // namespace ulvo::test
