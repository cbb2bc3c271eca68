#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo::test {

// Gives display `displayID` of the simulated world (the one `ULVO_SIMULATION` names) the name
// `name`, as a second monitor of the same model would show it, has the store read the displays
// again (a rename is no reconfiguration the platform announces) and runs the queue until it has.
// A failure to rename or to see the new name fails the test.
inline ::testing::AssertionResult renameSimulatedDisplay(ManualMainQueue& queue, DisplayStore& store,
                                                         DisplayID displayID, const std::string& name) {
    const auto renamed = platform::sim::runSimulatedWorldCommand({"rename", std::to_string(displayID), name});
    if (renamed.exitStatus != 0) return ::testing::AssertionFailure() << renamed.standardError;
    store.refresh(RefreshIntent::explicitUserRefresh);
    const bool seen = queue.runUntil([&] {
        queue.advance(0.7);
        for (const auto& display : store.state().displays.value()) {
            if (display.id == displayID) return display.name == name;
        }
        return false;
    });
    if (!seen) return ::testing::AssertionFailure() << "the store never read display " << displayID << " as " << name;
    return ::testing::AssertionSuccess();
}

} // namespace ulvo::test
