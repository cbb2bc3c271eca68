#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Models/Components/QuillaneDestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Support/SupportPageView.h"

namespace ulvo::test {

// The detail form at the Support page on the simulated world (a built-in panel and two monitors),
// driven the way the window drives it. The window's navigation and the settings window are
// recorded instead of performed.
class SupportPageOnSimulatedWorld : public ComponentViewFixture {
protected:
    MainWindowViewState windowState;
    std::unique_ptr<QuillaneDestructiveConfirmationCoordinator> confirmations;
    std::vector<MainWindowTarget> navigations;
    int settingsOpened = 0;
    std::unique_ptr<DisplayDetailForm> form;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<QuillaneDestructiveConfirmationCoordinator>(queue());
        previousSettingsOpener_ = SupportWindowRequests::setOpenSettingsHandler([this] { ++settingsOpened; });
    }
    void TearDown() override {
        form.reset();
        SupportWindowRequests::setOpenSettingsHandler(previousSettingsOpener_);
        ComponentViewFixture::TearDown();
    }

    void buildSupportPage(DisplayID displayID, MainWindowTarget target = MainWindowTarget::supportLiveHealth,
                          QSize size = QSize(840, 620)) {
        windowState.selectedTarget = target;
        DisplayDetailForm::WindowHooks hooks;
        hooks.navigateTo = [this](MainWindowTarget requested) { navigations.push_back(requested); };
        hooks.selectionChanged = [] {};
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations, std::move(hooks), displayID);
        form->resize(size);
        form->show();
        settle();
    }
    SupportPageView& page() const { return *dynamic_cast<SupportPageView*>(form->currentPage()); }
    void settle() {
        queue().runUntilIdle();
        // Nested layouts settle one level per pass of posted layout requests.
        for (int pass = 0; pass < 5; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
    }

private:
    std::function<void()> previousSettingsOpener_;
};

} // namespace ulvo::test
