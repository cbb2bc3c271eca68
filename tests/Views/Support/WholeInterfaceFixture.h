#pragma once

#include <QApplication>
#include <optional>

#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Views/Components/ComponentViewFixture.h"

namespace ulvo::test {

// The views over the three simulated displays, read once every display is there and with no
// window target left pending by an earlier test: what the walks over the whole interface start from.
class WholeInterfaceFixture : public ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    }
    // A few turns of the store's queue and of Qt's events: enough for a render and the layouts
    // and focus changes it starts.
    void settleViews() {
        for (int round = 0; round < 4; ++round) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
};

} // namespace ulvo::test
