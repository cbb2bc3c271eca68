/*
 * Checks how the simulated gamma platform loads, reads back and drops the colour tables of each
 * display. Tables are stored in the shared world file, so a second platform on the same path sees
 * what the first one loaded. A display without loaded tables reads as a straight ramp from 0 to 1,
 * which is why ramp(256) serves as the expected value after tables are restored, given back or
 * lost on reconnecting. Scripted faults and the table capacity then alter what a read returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

// Builds a straight line from 0 to scale, where entry i is scale * i / (count - 1). With 256
// entries and a scale of 0.5, entry 51 is 0.1 and entry 255 is 0.5. The count must be at least 2,
// since 1 would divide zero by zero.
std::vector<float> ramp(std::size_t count, double scale = 1.0) {
    std::vector<float> table(count);
    for (std::size_t i = 0; i < count; ++i) table[i] = static_cast<float>(scale * i / (count - 1));
    return table;
}

class SimulatedGammaPlatformTest : public SimulatedWorldTest {
protected:
    SimulatedGammaPlatform gamma{world};
};

TEST_F(SimulatedGammaPlatformTest, AnotherProcessReadsBackTheLoadedTables) {
    // The three curves differ, so channels that were swapped on the way through the file would
    // show.
    const auto red = ramp(256, 0.5), green = ramp(256, 0.8), blue = ramp(256);
    ASSERT_EQ(gamma.setTransferTables(2, red, green, blue), 0);

    SimulatedGammaPlatform otherProcess{SimulatedWorldFile(worldPath)};
    const auto same = otherProcess.getTransferTables(2, 256);
    ASSERT_EQ(same.error, 0);
    EXPECT_EQ(same.sampleCount, 256u);
    EXPECT_EQ(same.tables, (GammaTransferTables{red, green, blue}));

    // Read at the hardware's own size, the curve is resampled, not cut short.
    EXPECT_EQ(otherProcess.gammaTableCapacity(2), 1024u);
    // Asks for 4096 samples and gets 1024, because the capacity caps the request.
    const auto full = otherProcess.getTransferTables(2, 4096);
    ASSERT_EQ(full.sampleCount, 1024u);
    ASSERT_EQ(full.tables.red.size(), 1024u);
    // A step of 73 checks 15 points spread from 0 to 1022. The divisor is 1023 because the loaded
    // curve has to stretch over the whole larger table.
    for (std::size_t i = 0; i < 1024; i += 73) EXPECT_NEAR(full.tables.red[i], 0.5 * i / 1023.0, 1e-6) << i;
    EXPECT_FLOAT_EQ(full.tables.red.back(), 0.5f);
    EXPECT_FLOAT_EQ(full.tables.blue.back(), 1.0f);

    // The other displays keep their profile's identity ramp.
    const auto untouched = otherProcess.getTransferTables(1, 256);
    EXPECT_EQ(untouched.tables.green, ramp(256));
}

TEST_F(SimulatedGammaPlatformTest, WhereTablesEndWithTheirProcessThoseOfAnEndedProcessAreGivenBack) {
    const auto half = ramp(256, 0.5);
    for (const bool endWithProcess : {false, true}) {
        SCOPED_TRACE(endWithProcess ? "end with their process" : "last");
        world.modify([&](nlohmann::json& w) { setSimulatedColorTablesEndWithProcess(w, endWithProcess); });
        // Display 2 is loaded by a process that has ended, display 3 by this one, still running.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(SimulatedGammaPlatform(SimulatedWorldFile(worldPath)).setTransferTables(2, half, half, half));
        int status = 0;
        // Waiting makes sure that the child has ended and been reaped before the tables are read,
        // so its ID no longer names a process.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(gamma.setTransferTables(3, half, half, half), 0);

        // Only the second round gives back the child's tables. Display 3 keeps its own in both
        // rounds, as this process is still running.
        EXPECT_EQ(gamma.getTransferTables(2, 256).tables.red, endWithProcess ? ramp(256) : half);
        EXPECT_EQ(gamma.getTransferTables(3, 256).tables.red, half);
        const auto shown = describeWorld(world.read());
        // Compares two truth values, so the message must appear when tables end with their process
        // and must be absent when they last.
        EXPECT_EQ(shown.find("given back: process " + std::to_string(child) + " ended") != std::string::npos,
                  endWithProcess)
            << shown;
        EXPECT_NE(shown.find(endWithProcess ? "by process " + std::to_string(::getpid()) : "adjusted tables loaded ("),
                  std::string::npos)
            << shown;
    }
}

TEST_F(SimulatedGammaPlatformTest, RefusesTablesThatCannotBeLoaded) {
    SimulatedGammaPlatform::GammaFaults faults;
    faults.setError = 1004;
    ASSERT_TRUE(gamma.setGammaFaults(3, faults));
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 2); });
    const auto good = ramp(256);
    auto withNaN = good;
    // A single bad entry among 256 is enough for a refusal, wherever it stands: here in the middle
    // of one table, below at the very end of another.
    withNaN[17] = std::numeric_limits<float>::quiet_NaN();
    auto withInfinity = good;
    withInfinity[255] = std::numeric_limits<float>::infinity();
    const std::vector<float> single{0.5f};
    // One entry above the limit, the smallest length that is too long. It has an error code of its
    // own, unlike the other malformed tables.
    const std::vector<float> huge(SimulatedGammaPlatform::maximumTableSize + 1, 0.5f);

    struct Case {
        const char* name;
        DisplayID display;
        std::vector<float> red, green, blue;
        std::int32_t error;
    };
    const Case cases[] = {
        {"not a number", 1, good, withNaN, good, DisplayErrorCode::illegalArgument},
        {"infinite", 1, good, good, withInfinity, DisplayErrorCode::illegalArgument},
        {"tables of different lengths", 1, good, ramp(255), good, DisplayErrorCode::illegalArgument},
        {"a single entry", 1, single, single, single, DisplayErrorCode::illegalArgument},
        {"too long", 1, huge, huge, huge, DisplayErrorCode::rangeCheck},
        {"disconnected display", 2, good, good, good, DisplayErrorCode::illegalArgument},
        {"unknown display", 7, good, good, good, DisplayErrorCode::illegalArgument},
        {"scripted failure", 3, good, good, good, 1004},
    };
    const auto bytes = worldBytes();
    for (const auto& c : cases)
        EXPECT_EQ(gamma.setTransferTables(c.display, c.red, c.green, c.blue), c.error) << c.name;
    EXPECT_EQ(worldBytes(), bytes);
}

TEST_F(SimulatedGammaPlatformTest, ScriptedReadBackFaults) {
    const auto table = ramp(256);
    ASSERT_EQ(gamma.setTransferTables(1, table, table, table), 0);

    SimulatedGammaPlatform::GammaFaults lossy;
    lossy.readBackPerturbation = 0.05;
    ASSERT_TRUE(gamma.setGammaFaults(1, lossy));
    const auto perturbed = gamma.getTransferTables(1, 256);
    ASSERT_EQ(perturbed.error, 0);
    // The perturbation is added to even entries and subtracted from odd ones. Entry 100 reads
    // about 0.392 + 0.05 = 0.442, and entry 101 about 0.396 - 0.05 = 0.346.
    EXPECT_FLOAT_EQ(perturbed.tables.red[100], static_cast<float>(100 / 255.0 + 0.05));
    EXPECT_FLOAT_EQ(perturbed.tables.red[101], static_cast<float>(101 / 255.0 - 0.05));
    EXPECT_FLOAT_EQ(perturbed.tables.blue[0], 0.05f);
    EXPECT_FLOAT_EQ(perturbed.tables.blue[255], 0.95f);

    SimulatedGammaPlatform::GammaFaults shortRead;
    // The limit lowers the number of samples but still spans the full curve: entry 2 of 7 is 2/6,
    // and the last is 1. New faults replace the earlier ones, so the perturbation is gone from
    // these values.
    shortRead.readSampleLimit = 7;
    ASSERT_TRUE(gamma.setGammaFaults(1, shortRead));
    const auto seven = gamma.getTransferTables(1, 1024);
    ASSERT_EQ(seven.sampleCount, 7u);
    ASSERT_EQ(seven.tables.red.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(seven.tables.red[i], i / 6.0, 1e-6) << i;

    SimulatedGammaPlatform::GammaFaults unreadable;
    unreadable.readError = 1001;
    ASSERT_TRUE(gamma.setGammaFaults(1, unreadable));
    EXPECT_EQ(gamma.getTransferTables(1, 256).error, 1001);

    // Neither an infinite fault value nor an unknown display is accepted.
    EXPECT_FALSE(gamma.setGammaFaults(1, {0, 0, 0, std::numeric_limits<double>::infinity()}));
    EXPECT_FALSE(gamma.setGammaFaults(42, {}));
}

TEST_F(SimulatedGammaPlatformTest, CapacityLimitsTheReadBack) {
    // A capacity of 1 is allowed for reading, although loading needs at least two entries.
    ASSERT_TRUE(gamma.setGammaTableCapacity(3, 1));
    EXPECT_EQ(gamma.gammaTableCapacity(3), 1u);
    const auto one = gamma.getTransferTables(3, 256);
    EXPECT_EQ(one.error, 0);
    EXPECT_EQ(one.sampleCount, 1u);

    // Asking for no samples is an error and not an empty success.
    EXPECT_EQ(gamma.getTransferTables(3, 0).error, DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.gammaTableCapacity(99), 0u);
    EXPECT_EQ(gamma.getTransferTables(99, 256).error, DisplayErrorCode::illegalArgument);
}

TEST_F(SimulatedGammaPlatformTest, RestoringColorSyncSettingsClearsEveryDisplay) {
    const auto dim = ramp(256, 0.3);
    ASSERT_EQ(gamma.setTransferTables(1, dim, dim, dim), 0);
    ASSERT_EQ(gamma.setTransferTables(3, dim, dim, dim), 0);
    // Restoring through another handle also clears tables that this one loaded.
    SimulatedGammaPlatform(SimulatedWorldFile(worldPath)).restoreCalibratedColour();
    for (DisplayID display : {1u, 3u})
        EXPECT_EQ(gamma.getTransferTables(display, 256).tables.red, ramp(256)) << display;
}

TEST_F(SimulatedGammaPlatformTest, AReconnectedDisplayStartsFromItsProfile) {
    const auto dim = ramp(256, 0.3);
    ASSERT_EQ(gamma.setTransferTables(2, dim, dim, dim), 0);
    // Both steps happen inside one modify call, so nothing reads the world in between:
    // reconnecting itself must drop the old tables.
    world.modify([](nlohmann::json& w) {
        disconnectDisplay(w, 2);
        connectDisplay(w, 2);
    });
    EXPECT_EQ(gamma.getTransferTables(2, 256).tables.red, ramp(256));
}

} // namespace
} // namespace ulvo::platform::sim::test
