/*
 * Forks several processes that change one simulated world file at the same time, then checks that
 * no change was lost. Each child alternates a display move with a colour profile change and
 * reports through its exit code. The parent reaps the children before it reads the file again,
 * then compares the counters, the log and the final display positions with what the fixed workload
 * must give.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

constexpr int processCount = 8;
constexpr int changesPerProcess = 12;

// One process's share: every change is distinct from every other, so each
// one must show up in the counters.
int changeTheWorld(const std::filesystem::path& worldPath, int process) {
    SimulatedDisplayPlatform displays{SimulatedWorldFile(worldPath)};
    SimulatedColorProfilePlatform profiles{SimulatedWorldFile(worldPath)};
    // Processes 0, 3 and 6 move display 1, processes 1, 4 and 7 display 2, processes 2 and 5
    // display 3.
    const DisplayID display = static_cast<DisplayID>(process % 3 + 1);
    const std::string defaultKey = profileRegistryConstantValue(ProfileRegistryConstant::deviceDefaultProfileID);
    for (int change = 0; change < changesPerProcess; ++change) {
        DisplayConfigurationRef configuration = 0;
        if (displays.beginConfiguration(&configuration) != 0) return 10;
        // The x origin carries both numbers: process 1 at change 3 gives 20003.
        if (displays.configureOrigin(configuration, display, 10000 * (process + 1) + change, 0) != 0) return 11;
        if (displays.completeConfiguration(configuration, DisplayConfigureOption::permanently) != 0) return 12;
        ProfileRegistryValue value =
            change % 2 ? ProfileRegistryValue(ProfileRegistryNull{})
                       : ProfileRegistryValue(ProfileRegistryFilePath{"/tmp/p" + std::to_string(process) + ".icc"});
        if (!profiles.setCustomProfiles("mntr", ProfileRegistryUUID(referenceUUID), {{defaultKey, value}})) return 13;
    }
    return 0;
}

class SimulatedWorldConcurrencyTest : public SimulatedWorldTest {};

TEST_F(SimulatedWorldConcurrencyTest, ProcessesChangingTheWorldAtOnceLoseNothing) {
    world.read(); // every process starts from the same file
    std::vector<pid_t> children;
    for (int process = 0; process < processCount; ++process) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Stays 20 when changeTheWorld throws; 10 to 13 tell which call failed.
            int status = 20;
            try {
                status = changeTheWorld(worldPath, process);
            } catch (...) {
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    const auto after = world.read();
    constexpr std::uint64_t total = processCount * changesPerProcess;
    EXPECT_EQ(reconfigurationCount(after), total);
    EXPECT_EQ(after["colorProfiles"]["changeCount"], total);
    const auto log = reconfigurationLog(after);
    ASSERT_EQ(log.size(), reconfigurationLogCapacity);
    // The log holds the newest entries without a gap: the last has count 96, the first 96 - size +
    // 1.
    for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].count, total - log.size() + 1 + i);
    // Every display ended where the last of its processes put it.
    for (DisplayID display = 1; display <= 3; ++display) {
        // Whichever process came last, its own last change was number 11: process 4 leaves 50011,
        // and 50011 % 10000 is 11.
        const double x = boundsOf(*findDisplay(after, display)).x;
        EXPECT_EQ(static_cast<long>(x) % 10000, changesPerProcess - 1) << display;
    }
}

} // namespace
} // namespace ulvo::platform::sim::test
