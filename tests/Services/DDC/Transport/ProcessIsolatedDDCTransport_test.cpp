/*
 * Tests the transport that hands its DDC operations to a helper process, mostly with a fake
 * launcher and once with a real script. A connection's epoch is compared with this process's
 * first; then one JSON request goes to the child's standard input, one JSON reply is read from its
 * output, and the epoch is compared again before the answer is used. -10 means that the epoch no
 * longer matches, -6 that the helper failed, and -1000 that the operation ran out of time or did
 * not finish. The epoch is shared by the whole process, so tests read it afresh instead of
 * assuming a value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "DDCCI/DDCCI.h"
#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"
#include "Platform/Shared/PosixProcessLauncher.h"
#include "Support/Fakes/FakeProcessLauncher.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using namespace std::chrono_literals;
using test::FakeProcessLauncher;

// Needs 33 bits, so cutting it to 32 on the way into a request would show.
constexpr std::uint64_t hardwareIdentity = 0x1000002C1ULL;

class ProcessIsolatedDDCTransportTest : public ::testing::Test {
protected:
    // Declared before the transport, which is built from it. The test keeps this pointer to
    // prepare results and to inspect what was sent.
    std::shared_ptr<FakeProcessLauncher> launcher = std::make_shared<FakeProcessLauncher>();
    ProcessIsolatedDDCTransport transport{"/opt/ulvo/ulvo", 3s, HardTimeoutProcessRunner(launcher)};

    // Reads the epoch at each call, so the connection is current until the epoch next moves.
    DDCConnectionContext currentConnection() const {
        return DDCConnectionContext::make(2, {hardwareIdentity, DDCCICurrentHotplugEpoch()});
    }

    nlohmann::json sentRequest(std::size_t index = 0) const {
        // The index counts launches since the list was last cleared; at() throws if there was no
        // such launch, which fails the test.
        return nlohmann::json::parse(launcher->requests.at(index).standardInput);
    }
};

TEST_F(ProcessIsolatedDDCTransportTest, SendsOneRequestPerOperationAndTakesItsAnswer) {
    const auto connection = currentConnection();
    struct Case {
        const char* name;
        // Gives its result as JSON, so that the different result types of the operations can be
        // compared through one field.
        std::function<nlohmann::json(DDCTransporting&)> operation;
        const char* reply;
        nlohmann::json request;
        nlohmann::json result;
    };
    // A braced list made up only of pairs that start with a string becomes a JSON object, as in
    // the requests; other lists, such as {0, 2}, become arrays. Statuses -3 and -8 come from a
    // helper that worked and reported a failure, so they are passed on unchanged.
    const Case cases[] = {
        {"availability by display",
         [](DDCTransporting& t) {
             const auto a = t.availability(std::uint32_t{3});
             return nlohmann::json{a.status, a.busCount};
         },
         R"({"status":0,"busCount":2,"current":0,"maximum":0})",
         {{"operation", "availability"}, {"displayID", 3}},
         {0, 2}},
        {"availability of a connection",
         [&](DDCTransporting& t) {
             const auto a = t.availability(connection);
             return nlohmann::json{a.status, a.busCount};
         },
         R"({"status":-3,"busCount":0,"current":0,"maximum":0})",
         {{"operation", "availability"}, {"displayID", 2}, {"framebufferRegistryID", hardwareIdentity}},
         {-3, 0}},
        {"read",
         [&](DDCTransporting& t) {
             const auto r = t.read(connection, DDCVCPCode::vcpVersion);
             return nlohmann::json{r.status, r.current, r.maximum};
         },
         R"({"maximum":100,"current":30,"busCount":0,"status":0})",
         {{"operation", "read"}, {"displayID", 2}, {"framebufferRegistryID", hardwareIdentity}, {"code", 0xDF}},
         {0, 30, 100}},
        {"read refused by the monitor",
         [&](DDCTransporting& t) {
             const auto r = t.read(connection, DDCVCPCode::audioVolume);
             return nlohmann::json{r.status, r.current, r.maximum};
         },
         R"({"status":-8,"busCount":0,"current":0,"maximum":0})",
         {{"operation", "read"}, {"displayID", 2}, {"framebufferRegistryID", hardwareIdentity}, {"code", 0x62}},
         {-8, 0, 0}},
        {"write",
         [&](DDCTransporting& t) { return nlohmann::json{t.write(connection, DDCVCPCode::brightness, 65535)}; },
         R"({"status":0,"busCount":0,"current":0,"maximum":0})",
         {{"operation", "write"},
          {"displayID", 2},
          {"framebufferRegistryID", hardwareIdentity},
          {"code", 0x10},
          {"value", 65535}},
         {0}},
    };
    for (const auto& c : cases) {
        // Without this, the count of one launch and the request at index 0 would include earlier
        // cases.
        launcher->requests.clear();
        launcher->result = FakeProcessLauncher::exited(0, c.reply);
        EXPECT_EQ(c.operation(transport), c.result) << c.name;
        // Has to stop the test here, because front() must not be called on an empty list.
        ASSERT_EQ(launcher->requests.size(), 1u) << c.name;
        const auto& launched = launcher->requests.front();
        EXPECT_EQ(launched.executable, std::filesystem::path("/opt/ulvo/ulvo")) << c.name;
        EXPECT_EQ(launched.arguments, std::vector<std::string>{"ddc-transport-helper"}) << c.name;
        EXPECT_EQ(launched.timeout, std::chrono::nanoseconds(3s)) << c.name;
        // The application's epoch never travels: it means nothing in another process.
        EXPECT_EQ(sentRequest(), c.request) << c.name;
    }
}

TEST_F(ProcessIsolatedDDCTransportTest, ResolvesAConnectionAtTheEpochReadBeforeTheChildRan) {
    // Taken before the call, because the connection must carry the epoch from before the launch.
    // With a later one, an answer obtained before a hotplug would pass for a current one.
    const auto epoch = DDCCICurrentHotplugEpoch();
    launcher->result = FakeProcessLauncher::exited(
        0, R"({"status":0,"busCount":0,"current":0,"maximum":0,"framebufferRegistryID":18446744073709551615})");
    const auto context = transport.connectionContext(7);
    ASSERT_TRUE(context);
    EXPECT_EQ(*context, (DDCConnectionContext{
                            7, {18446744073709551615ULL, epoch}, DDCPhysicalConnection{18446744073709551615ULL}}));
    // No registry ID is sent, since finding it is the purpose of this request.
    EXPECT_EQ(sentRequest(), (nlohmann::json{{"operation", "resolve"}, {"displayID", 7}}));
}

TEST_F(ProcessIsolatedDDCTransportTest, ResolvesNothingWithoutASuccessfulIdentifiedAnswer) {
    // A connection needs a status of 0, a complete reply and an identifier other than 0. The
    // second reply names identifier 5 but reports -2, the fourth reports success with identifier
    // 0, and the fifth lacks three required numbers.
    const char* replies[] = {
        R"({"status":-2,"busCount":0,"current":0,"maximum":0})",
        R"({"status":-2,"busCount":0,"current":0,"maximum":0,"framebufferRegistryID":5})",
        R"({"status":0,"busCount":0,"current":0,"maximum":0})",
        R"({"status":0,"busCount":0,"current":0,"maximum":0,"framebufferRegistryID":0})",
        R"({"status":0,"framebufferRegistryID":5})",
        "",
    };
    for (const char* reply : replies) {
        launcher->result = FakeProcessLauncher::exited(0, reply);
        EXPECT_FALSE(transport.connectionContext(2)) << reply;
    }
}

TEST_F(ProcessIsolatedDDCTransportTest, TurnsEveryHelperFailureIntoAResultCode) {
    const auto launchFailed = [] {
        platform::ProcessRunResult result;
        result.launchError = "Cannot start /opt/ulvo/ulvo: Permission denied";
        return result;
    };
    // The signal is set as well, so the flag must win: signal 6 below makes a read fail with -6,
    // whereas this one must give -1000.
    const auto timedOut = [] {
        platform::ProcessRunResult result;
        result.timedOut = true;
        result.termination = platform::ProcessSignaled{9};
        return result;
    };
    const auto signaled = [] {
        auto result = FakeProcessLauncher::exited(0, "");
        result.termination = platform::ProcessSignaled{6};
        return result;
    };
    // The reply is complete and successful, so only the undelivered input can lead to -6.
    const auto inputRefused = [] {
        auto result = FakeProcessLauncher::exited(0, R"({"status":0,"busCount":0,"current":30,"maximum":100})");
        result.standardInputDelivered = false;
        return result;
    };
    const char* goodReply = R"({"status":0,"busCount":0,"current":30,"maximum":100})";
    struct Case {
        const char* name;
        platform::ProcessRunResult launched;
        std::int32_t status;
        // What a write gets, where it differs: one whose helper a signal ended did not finish.
        std::optional<std::int32_t> writeStatus = std::nullopt;
    };
    // A reply counts only after exit code 0, so the good one that comes with exit 64 is ignored.
    // Two replies in a row are refused as a whole instead of the first being taken. A signal gives
    // -6 for a read but -1000 for a write, which may have been cut short half-way.
    const Case cases[] = {
        {"time-out", timedOut(), -1000},
        {"launch failure", launchFailed(), -6},
        {"input not taken", inputRefused(), -6},
        {"killed by a signal", signaled(), -6, -1000},
        {"exit 64 even with a reply", FakeProcessLauncher::exited(64, goodReply), -6},
        {"exit 74", FakeProcessLauncher::exited(74, ""), -6},
        {"exit 0 without output", FakeProcessLauncher::exited(0, ""), -6},
        {"exit 0 with text that is not JSON", FakeProcessLauncher::exited(0, "ok"), -6},
        {"exit 0 with an incomplete reply", FakeProcessLauncher::exited(0, R"({"status":0})"), -6},
        {"exit 0 with two replies", FakeProcessLauncher::exited(0, std::string(goodReply) + goodReply), -6},
    };
    // One connection serves all the cases because nothing in the loop moves the epoch; otherwise
    // each status would turn into -10.
    const auto connection = currentConnection();
    for (const auto& c : cases) {
        launcher->result = c.launched;
        EXPECT_EQ(transport.read(connection, DDCVCPCode::brightness), (DDCTransportReadResult{c.status, 0, 0}))
            << c.name;
        EXPECT_EQ(transport.write(connection, DDCVCPCode::brightness, 1), c.writeStatus.value_or(c.status)) << c.name;
        EXPECT_EQ(transport.availability(connection), (DDCTransportAvailability{c.status, 0})) << c.name;
    }
}

TEST_F(ProcessIsolatedDDCTransportTest, RefusesAStaleConnectionWithoutStartingAChild) {
    const auto named = currentConnection();
    // Must follow the line above: the connection was current when it was made and is out of date
    // from here on.
    transport.advanceHotplugEpoch();
    // Epoch 0 is not one this process reports, so a connection holding it is refused from the
    // start.
    const auto never = DDCConnectionContext::make(2, {hardwareIdentity, 0});

    for (const auto& connection : {named, never}) {
        EXPECT_EQ(transport.read(connection, DDCVCPCode::brightness), (DDCTransportReadResult{-10, 0, 0}));
        EXPECT_EQ(transport.write(connection, DDCVCPCode::brightness, 10), -10);
        EXPECT_EQ(transport.availability(connection), (DDCTransportAvailability{-10, 0}));
    }
    // The status alone would not prove this, because -10 is also the answer when the epoch moves
    // during a run. Only the empty list shows that the check came before the launch.
    EXPECT_TRUE(launcher->requests.empty());
}

TEST_F(ProcessIsolatedDDCTransportTest, DiscardsAnAnswerOnceTheEpochMovedDuringTheRun) {
    // Reports success with all the numbers and an identifier, so the epoch alone can account for
    // the refusals below.
    launcher->result = FakeProcessLauncher::exited(
        0, R"({"status":0,"busCount":1,"current":30,"maximum":100,"framebufferRegistryID":5})");
    // Each run moves the epoch once more. The calls below therefore take a new connection each
    // time; a reused one would be refused before any child ran.
    launcher->duringRun = [] { DDCCIAdvanceHotplugEpoch(); };

    EXPECT_EQ(transport.read(currentConnection(), DDCVCPCode::brightness), (DDCTransportReadResult{-10, 0, 0}));
    EXPECT_EQ(transport.write(currentConnection(), DDCVCPCode::brightness, 10), -10);
    EXPECT_EQ(transport.availability(currentConnection()), (DDCTransportAvailability{-10, 0}));
    // There is no connection here to compare with, so the transport has to note the epoch itself
    // before the run.
    EXPECT_EQ(transport.availability(std::uint32_t{2}), (DDCTransportAvailability{-10, 0}));
    EXPECT_FALSE(transport.connectionContext(2));
    // Five calls and five launches: the answers were fetched and then dropped.
    EXPECT_EQ(launcher->requests.size(), 5u);
}

TEST_F(ProcessIsolatedDDCTransportTest, KeepsTheEpochInThisProcess) {
    const auto before = transport.currentHotplugEpoch();
    EXPECT_EQ(before, DDCCICurrentHotplugEpoch());
    // Zero has to stay unused, so that a connection made with epoch 0 cannot match.
    EXPECT_NE(before, 0u);
    transport.advanceHotplugEpoch();
    EXPECT_NE(transport.currentHotplugEpoch(), before);
    EXPECT_EQ(transport.currentHotplugEpoch(), DDCCICurrentHotplugEpoch());
    EXPECT_TRUE(launcher->requests.empty());
}

// A real helper killed from outside while it writes: the write did not finish (-1000, read back
// by its caller as a write that ran out of time); a read killed so is an ordinary failure.
TEST(ProcessIsolatedDDCCITransportKilledHelper, AWriteWhoseHelperWasKilledDidNotFinish) {
    // Declared first, so the script's folder is destroyed after the transport that runs it.
    const test::TempDir folder;
    const auto helper = folder / "killed-helper";
    {
        // The inner block closes the stream before the launch. That flushes the text, and Linux
        // may refuse to run a file that is still open for writing.
        std::ofstream script(helper);
        // The script reads all its input before it kills itself ($$ is the shell's own process
        // ID), so the signal is the only thing that goes wrong and the input still counts as
        // delivered.
        script << "#!/bin/sh\ncat >/dev/null\nkill -KILL $$\n";
    }
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    // 30 s leaves ample room for a slow machine: a time-out would also give -1000, so the write
    // could pass for the wrong reason and the read would fail.
    ProcessIsolatedDDCTransport transport{helper, 30s,
                                          HardTimeoutProcessRunner(std::make_shared<platform::PosixProcessLauncher>())};
    const auto connection = DDCConnectionContext::make(2, {hardwareIdentity, DDCCICurrentHotplugEpoch()});
    EXPECT_EQ(transport.write(connection, DDCVCPCode::brightness, 59), -1000);
    EXPECT_EQ(transport.read(connection, DDCVCPCode::brightness).status, -6);
}

} // namespace
} // namespace ulvo
