#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Settings/SettingsView.h"

namespace ulvo::test {

// The settings window's view on the application's store over a fresh simulated world (one built-in
// panel and two monitors), on virtual time. `openMainWindowRequests` counts the toolbar's requests.
class SettingsViewFixture : public ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        view = std::make_unique<SettingsView>(*context, [this] { ++openMainWindowRequests; });
        view->resize(780, 640);
    }
    void TearDown() override {
        view.reset();
        ComponentViewFixture::TearDown();
    }

    // Runs what the store and the view queued and lets Qt lay out and paint. A new size of a text
    // travels up the nested layouts one event-loop round per level, so a few rounds are taken.
    void settle() {
        for (int round = 0; round < 6; ++round) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }

    std::unique_ptr<SettingsView> view;
    int openMainWindowRequests = 0;
};

} // namespace ulvo::test
