#include "Services/DisplayStore/DisplayReconfigurationEventForwarder.h"
#include "Services/DisplayStore/SystemDisplayEventObservers.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/ManualMainQueue.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

class RefreshReconfigurationForwarderTest : public ::testing::Test {
protected:
    ulvo::test::TempDir dir;
    std::filesystem::path worldPath = dir / "world.json";
    std::shared_ptr<platform::sim::SimulatedDisplayPlatform> displayPlatform =
        std::make_shared<platform::sim::SimulatedDisplayPlatform>(platform::sim::SimulatedWorldFile(worldPath));
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    int calls = 0;

    std::shared_ptr<DisplayReconfigurationEventForwarder> install() {
        // Polled by the test instead of the watcher thread, so delivery is deterministic.
        return DisplayReconfigurationEventForwarder::install(
            displayPlatform, queue, [this] { ++calls; }, false);
    }

    void disconnect(platform::DisplayID display) {
        platform::sim::SimulatedWorldFile(worldPath).modify(
            [display](nlohmann::json& world) { platform::sim::disconnectDisplay(world, display); });
    }
};

TEST_F(RefreshReconfigurationForwarderTest, OneBurstOfNoticesBecomesOneMainThreadCall) {
    displayPlatform->activeDisplayList(); // creates the default world
    const auto forwarder = install();
    ASSERT_TRUE(forwarder->isRegistered());

    // Two reconfigurations touching several displays, seen in one poll.
    disconnect(3);
    disconnect(1);
    displayPlatform->checkForReconfiguration();
    EXPECT_EQ(calls, 0) << "nothing runs on the notifying thread";
    queue->runUntilIdle();
    EXPECT_EQ(calls, 1);

    // A later reconfiguration is told again.
    disconnect(2);
    displayPlatform->checkForReconfiguration();
    queue->runUntilIdle();
    EXPECT_EQ(calls, 2);
}

TEST_F(RefreshReconfigurationForwarderTest, NothingArrivesOnceTheForwarderIsGone) {
    displayPlatform->activeDisplayList();
    auto forwarder = install();
    disconnect(3);
    displayPlatform->checkForReconfiguration();
    forwarder.reset(); // the posted call is already queued
    disconnect(2);
    displayPlatform->checkForReconfiguration();
    queue->runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(RefreshReconfigurationForwarderTest, TheProductionInstallerDeliversScreenParameterChanges) {
    displayPlatform->activeDisplayList();
    std::vector<DisplaySystemEvent> events;
    const auto tokens = makeSystemDisplayEventObserverInstaller(displayPlatform, queue)(
        [&events](DisplaySystemEvent event) { events.push_back(event); });
    ASSERT_EQ(tokens.size(), 1u);

    disconnect(3);
    // The installer starts the platform's watcher, which may tell the change on its own thread
    // before this thread looks; either way one call reaches the main queue. The limit only keeps
    // a broken build from hanging.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (events.empty() && std::chrono::steady_clock::now() < giveUpAt) {
        displayPlatform->checkForReconfiguration();
        queue->runUntilIdle();
        std::this_thread::yield();
    }
    EXPECT_EQ(events, std::vector<DisplaySystemEvent>{DisplaySystemEvent::screenParametersChanged});
}

} // namespace
} // namespace ulvo
