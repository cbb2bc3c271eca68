#pragma once

#include <algorithm>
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
// A read of the desktop that began before the rename answers with the old name, and its answer may
// land after the refresh's: the store's first full read, which may still run on its thread (it
// alone gives the displays their modes), is let finish first. The refresh's own read needs no
// virtual time, only its answer, which is waited for.
inline ::testing::AssertionResult renameSimulatedDisplay(ManualMainQueue& queue, DisplayStore& store,
                                                         DisplayID displayID, const std::string& name) {
    const bool firstReadDone = queue.runUntil([&] {
        const auto& displays = store.state().displays.value();
        return !displays.empty() && std::all_of(displays.begin(), displays.end(),
                                                [](const DisplaySnapshot& display) { return !display.modes.empty(); });
    });
    if (!firstReadDone) return ::testing::AssertionFailure() << "the store never finished reading the displays";
    const auto renamed = platform::sim::runSimulatedWorldCommand({"rename", std::to_string(displayID), name});
    if (renamed.exitStatus != 0) return ::testing::AssertionFailure() << renamed.standardError;
    store.refresh(RefreshIntent::explicitUserRefresh);
    const bool seen = queue.runUntil([&] {
        for (const auto& display : store.state().displays.value()) {
            if (display.id == displayID) return display.name == name;
        }
        return false;
    });
    if (!seen) return ::testing::AssertionFailure() << "the store never read display " << displayID << " as " << name;
    return ::testing::AssertionSuccess();
}

} // namespace ulvo::test
