#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {

// The Display page of one display of the simulated world (1 the built-in panel, 2 the 27-inch
// monitor that answers every control, 3 the 24-inch monitor that answers brightness and contrast
// only), inside the detail form the window builds, with the window's confirmation queue.
class DisplayPageViewFixture : public ComponentViewFixture {
protected:
    DisplayPageViewFixture() = default;
    explicit DisplayPageViewFixture(const SimulatedViewStore::ServicesAdjustment& adjustServices)
        : ComponentViewFixture(adjustServices) {}

    MainWindowViewState windowState;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    std::unique_ptr<DisplayDetailForm> form;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
    }
    void TearDown() override {
        form.reset();
        ComponentViewFixture::TearDown();
    }

    DisplayPageView& buildPage(DisplayID displayID, int width = 1000, int height = 900) {
        windowState.selectedTarget = MainWindowTarget::displayMonitorControls;
        DisplayDetailForm::WindowHooks hooks;
        hooks.navigateTo = [](MainWindowTarget) {};
        hooks.selectionChanged = [] {};
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations, std::move(hooks), displayID);
        // The window's background and text colours, as the main window gives its content.
        form->setPalette(context->windowPalette());
        form->setAutoFillBackground(true);
        form->resize(width, height);
        form->show();
        settle();
        return page();
    }
    DisplayPageView& page() { return *dynamic_cast<DisplayPageView*>(form->currentPage()); }
    void settle() {
        queue().runUntilIdle();
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
    }
    // A click of the left button in the middle of `widget`, as the window receives it.
    void click(QWidget& widget) {
        const QPointF centre(widget.width() / 2.0, widget.height() / 2.0);
        sendMouse(widget, QEvent::MouseButtonPress, centre);
        sendMouse(widget, QEvent::MouseButtonRelease, centre);
        settle();
    }
    // Probes the monitor and waits (on virtual time) until its result is in and the monitor free.
    bool probe(DisplayID displayID) {
        store().monitorControls().probeDDC(displayID);
        const bool done = queue().runUntil([&] {
            return state().ddcSnapshots.value().count(displayID) == 1 &&
                   !store().monitorControls().isDDCBusy(displayID);
        });
        settle();
        return done;
    }
};

} // namespace ulvo::test
