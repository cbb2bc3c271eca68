/*
 * Starts the application's executable as the DDC transport helper, one process per request, and
 * checks its replies, exit codes and memory use, then drives the same helper through the
 * process-isolated transport and the write queue. A simulated world in a JSON file stands for the
 * monitors: tests change it, helpers read and write it, and a value one process writes is what the
 * next one reads. Tests run the helper through a command runner, or fork it themselves where its
 * pipes must be broken or fed in chunks. The transport tests put the world's settings into this
 * process's own environment and restore them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/PosixProcessLauncher.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "DDCCI/DDCCI.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"
#include "Services/DDC/WriteQueue/DDCWriteQueue.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/ManualMainQueue.h"
#include "Support/RunCommand.h"
#include "Support/SilentX11Server.h"
#include "Support/SimulatedI2CWorld.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::SimulatedI2CWorld;

// The helper's environment: a fresh simulated world and defaults folder.
class DDCHelperProcessTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts from a freshly written world
    // and no value or fault set by one test reaches the next.
    void SetUp() override { SimulatedI2CWorld::write(worldPath(), SimulatedI2CWorld::make()); }

    std::filesystem::path worldPath() const { return dir_ / "world.json"; }

    // Entries in `extra` replace the defaults of the same name, so a test can pass an empty
    // ULVO_PLATFORM to undo the forced simulated platform. The fork-based runners below and the
    // transport fixture treat an empty value as "unset this variable".
    std::map<std::string, std::string> environment(std::map<std::string, std::string> extra = {}) const {
        std::map<std::string, std::string> environment{
            {"ULVO_PLATFORM", "simulated"},
            {"ULVO_SIMULATION", worldPath().string()},
            {"ULVO_DEFAULTS_DIR", (dir_ / "defaults").string()},
            {"DISPLAY", ""},
        };
        for (auto& [name, value] : extra) environment[name] = value;
        return environment;
    }

    // The request goes in as the third argument, the helper's standard input, and the result
    // carries its exit status and both output streams. Each call is a new process, so state passes
    // between two calls only through the files under `dir_`.
    test::CommandResult runHelper(const std::string& request, std::map<std::string, std::string> extra = {}) const {
        return test::runCommand({ULVO_EXECUTABLE, "ddc-transport-helper"}, environment(std::move(extra)), request);
    }

    // Applies `change` to the monitor whose registryID equals `hardwareIdentity` and writes the
    // world back. An identity that matches no monitor leaves the world as it was and reports
    // nothing, so a mistyped one shows only in later checks.
    void modifyMonitor(std::uint64_t hardwareIdentity, const std::function<void(nlohmann::json&)>& change) const {
        platform::sim::SimulatedWorldFile(worldPath()).modify([&](nlohmann::json& world) {
            for (auto& monitor : world.at("monitors"))
                if (monitor.at("registryID").get<std::uint64_t>() == hardwareIdentity) change(monitor);
        });
    }

    // Reads the world file directly instead of asking a helper, so a write is checked
    // independently of the read path. VCP codes are keyed by their decimal text: 0x10 is looked up
    // as "16". A code the monitor lacks makes `at` throw, which fails the test.
    std::uint16_t storedValue(std::uint64_t hardwareIdentity, std::uint8_t code) const {
        const auto document = platform::sim::SimulatedWorldFile(worldPath()).read();
        for (const auto& monitor : document.at("monitors"))
            if (monitor.at("registryID").get<std::uint64_t>() == hardwareIdentity)
                return monitor.at("vcp").at(std::to_string(code)).at("current").get<std::uint16_t>();
        // ADD_FAILURE records the failure but does not leave the function, so a value still has to
        // be returned.
        ADD_FAILURE() << "no monitor " << hardwareIdentity;
        return 0;
    }

    test::TempDir dir_;
};

TEST_F(DDCHelperProcessTest, AnswersOneRequestWithOneCompactReply) {
    const std::string connector = std::to_string(SimulatedI2CWorld::connectorMonitor);
    const std::string monitorBus = std::to_string(SimulatedI2CWorld::edidMatchedMonitor);
    struct Case {
        std::string request;
        std::string reply;
    };
    // Replies are compared as whole strings, so key order and spacing are part of the contract:
    // keys are sorted, and framebufferRegistryID appears only in the reply to a resolve that
    // succeeded. A failed operation, such as a write without a value (status -9), is still an
    // answered request with exit status 0.
    const Case cases[] = {
        {R"({"operation":"resolve","displayID":2})",
         R"({"busCount":0,"current":0,"framebufferRegistryID":)" + connector + R"(,"maximum":0,"status":0})"},
        {R"({"operation":"resolve","displayID":1})", R"({"busCount":0,"current":0,"maximum":0,"status":-2})"},
        {R"({"operation":"availability","displayID":2,"framebufferRegistryID":)" + connector + "}",
         R"({"busCount":2,"current":0,"maximum":0,"status":0})"},
        {R"({"displayID":2,"code":16,"operation":"read","framebufferRegistryID":)" + connector + "}",
         R"({"busCount":0,"current":50,"maximum":100,"status":0})"},
        {R"({"operation":"read","displayID":3,"code":18,"framebufferRegistryID":)" + monitorBus + "}",
         R"({"busCount":0,"current":75,"maximum":100,"status":0})"},
        {R"({"operation":"read","displayID":2,"code":17})", R"({"busCount":0,"current":0,"maximum":0,"status":-9})"},
        {R"({"operation":"write","displayID":2,"code":16})", R"({"busCount":0,"current":0,"maximum":0,"status":-9})"},
    };
    for (const auto& c : cases) {
        const auto result = runHelper(c.request);
        EXPECT_EQ(result.exitStatus, 0) << c.request << result.standardError;
        EXPECT_EQ(result.standardOutput, c.reply) << c.request;
    }
    // None of the requests may change the monitor, including the write that lacks a value, so
    // brightness still has its starting value of 50.
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x10), 50);
}

TEST_F(DDCHelperProcessTest, WriteReachesTheMonitorForTheNextProcessToRead) {
    const std::string connector = std::to_string(SimulatedI2CWorld::connectorMonitor);
    const auto write = runHelper(R"({"operation":"write","displayID":2,"code":16,"value":70,"framebufferRegistryID":)" +
                                 connector + "}");
    EXPECT_EQ(write.exitStatus, 0) << write.standardError;
    EXPECT_EQ(write.standardOutput, R"({"busCount":0,"current":0,"maximum":0,"status":0})");
    // The reply alone would not prove that anything was stored, so the world file is checked too:
    // code 16 in the request is 0x10 here.
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x10), 70);

    // Sent without a framebufferRegistryID, so this also shows that a read is answered when only
    // the display is named.
    const auto read = runHelper(R"({"operation":"read","displayID":2,"code":16})");
    EXPECT_EQ(read.standardOutput, R"({"busCount":0,"current":70,"maximum":100,"status":0})");
}

TEST_F(DDCHelperProcessTest, RefusesAMalformedRequestWithoutAnswering) {
    // Each entry breaks one rule: no input, no JSON, a missing closing brace, an unknown
    // operation, no displayID, a code one above the 8-bit maximum of 255, a negative value, and an
    // array around a valid request. By contrast, a missing code value in a write is answered with
    // a status, as the cases of the first test show.
    const char* requests[] = {
        "",
        "not json",
        R"({"operation":"read","displayID":2,"code":16)",
        R"({"operation":"reset","displayID":2})",
        R"({"operation":"read"})",
        R"({"operation":"read","displayID":2,"code":256})",
        R"({"operation":"write","displayID":2,"code":16,"value":-1})",
        R"([{"operation":"read","displayID":2,"code":16}])",
    };
    for (const char* request : requests) {
        const auto result = runHelper(request);
        // Exit status 64 with empty output lets the caller tell a refused request from one that
        // was answered with a negative status.
        EXPECT_EQ(result.exitStatus, 64) << request;
        EXPECT_EQ(result.standardOutput, "") << request;
    }
}

TEST_F(DDCHelperProcessTest, AnX11ServerThatNeverAnswersCannotHoldIt) {
    // The helper chooses its platform by the rule the application uses, within the same bound
    // (shortened here), and leaves telling the user to the application.
    auto silent = test::SilentX11Server::onLoopback();
    // With an empty name the helper would find no X11 server to wait for, and the test would pass
    // without testing the time limit.
    ASSERT_FALSE(silent.displayName().empty());
    const auto start = std::chrono::steady_clock::now();
    const auto result =
        runHelper(R"({"operation":"read","displayID":2,"code":16})",
                  {{"ULVO_PLATFORM", ""}, {"DISPLAY", silent.displayName()}, {"ULVO_X11_TIMEOUT_MS", "150"}});
    // Generous on purpose: the X11 wait is set to 150 ms, and the rest leaves room for starting a
    // process on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, R"({"busCount":0,"current":50,"maximum":100,"status":0})");
    // The helper falls back to the simulated platform, as the reply's 50 of 100 shows, and must do
    // so without writing a message.
    EXPECT_EQ(result.standardError, "");
}

TEST_F(DDCHelperProcessTest, WithoutAPlatformItSaysWhyAndAnswersNothing) {
    const auto result = runHelper(R"({"operation":"resolve","displayID":2})", {{"ULVO_PLATFORM", "imaginary"}});
    // An unknown platform name ends with its own status, 69, distinct from the 64 of a malformed
    // request, and the message must name the rejected value.
    EXPECT_EQ(result.exitStatus, 69);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(result.standardError.find("imaginary"), std::string::npos) << result.standardError;
}

// A display rearranged while the helper waits for a slow monitor's reply: the
// helper hears of it and answers "connection changed" (-10), never the value it
// read across the change. Without the move the same slow read answers.
TEST_F(DDCHelperProcessTest, ADisplayMovedDuringAReadAnswersConnectionChanged) {
    const std::string request = R"({"operation":"read","displayID":3,"code":16,"framebufferRegistryID":)" +
                                std::to_string(SimulatedI2CWorld::edidMatchedMonitor) + "}";
    struct Case {
        const char* name;
        int replyDelayMs;
        bool moveDisplay;
        std::string reply;
    };
    const Case cases[] = {
        {"nothing moved", 300, false, R"({"busCount":0,"current":50,"maximum":100,"status":0})"},
        // The delay is far longer than starting ulvo-sim takes, so the move lands inside it.
        {"display 3 moved", 2500, true, R"({"busCount":0,"current":0,"maximum":0,"status":-10})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world outlives each round of the loop and a hang is used up by the request that
        // meets it, so both faults are set again for every case. Otherwise `requestSent` below
        // would see the zero left by the first case and the display would be moved too early.
        modifyMonitor(SimulatedI2CWorld::edidMatchedMonitor, [&](nlohmann::json& monitor) {
            monitor["faults"]["replyDelayMs"] = c.replyDelayMs;
            monitor["faults"]["hangMs"] = 100;
        });
        // Runs on a thread of its own because `runHelper` blocks until the helper ends, while the
        // display has to be moved during that time.
        auto helper = std::async(std::launch::async, [&] { return runHelper(request); });
        if (c.moveDisplay) {
            // The helper's Get VCP request uses up the monitor's hang and leaves its reply
            // pending in the world; reading the reply takes it away again. From then on the
            // helper waits out the reply delay.
            const auto edidMatchedMonitorEntry = [&] {
                // Reads the file anew on each poll, since the helper changes it from another
                // process. If the monitor is missing, the empty object makes `requestSent` false,
                // so the first wait runs to its limit instead of ending early.
                const auto world = platform::sim::SimulatedWorldFile(worldPath()).read();
                for (const auto& monitor : world.value("monitors", nlohmann::json::array()))
                    if (monitor.value("registryID", std::uint64_t{0}) == SimulatedI2CWorld::edidMatchedMonitor)
                        return monitor;
                ADD_FAILURE() << "no monitor on an EDID-matched bus in " << world.dump();
                return nlohmann::json::object();
            };
            const auto requestSent = [&] {
                // The hang starts at 100 and becomes 0 once the request has met it. A missing
                // entry counts as 1, that is, as not sent yet.
                return edidMatchedMonitorEntry().value("faults", nlohmann::json::object()).value("hangMs", 1) == 0;
            };
            // Also true before any request was sent, as there is no pending reply then either. It
            // means something only after `requestSent` has held, so the two waits must keep their
            // order.
            const auto replyTaken = [&] { return !edidMatchedMonitorEntry().contains("pendingReply"); };
            // One deadline covers both waits. When it passes, the test goes on, moves the display
            // and leaves the comparison of the reply to report the failure.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!requestSent() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            while (!replyTaken() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // A second program rearranges the displays, so the helper has to learn of the change
            // through the world and not from its own process.
            const auto moved = test::runCommand(
                {ULVO_SIM_EXECUTABLE, "--world", worldPath().string(), "move", "3", "100", "200"}, environment());
            EXPECT_EQ(moved.exitStatus, 0) << moved.standardError;
        }
        const auto result = helper.get();
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.reply);
    }
}

// Runs the helper with its standard output unusable: closed, or a pipe that
// nobody reads any more.
int runHelperWithBrokenOutput(bool closeOutput, const std::filesystem::path& input,
                              const std::map<std::string, std::string>& environment) {
    // Returns the helper's exit status, -1 if a signal ended it, or -2 if the pipe, fork or wait
    // failed. A helper killed by SIGPIPE would therefore give -1 and could not be mistaken for one
    // that reported the write error itself.
    int pipeEnds[2] = {-1, -1};
    if (!closeOutput) {
        if (::pipe(pipeEnds) != 0) return -2;
        ::close(pipeEnds[0]); // no reader at all, so the first write fails
    }
    const pid_t pid = ::fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        for (const auto& [name, value] : environment) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        const int in = ::open(input.c_str(), O_RDONLY);
        // 126 here and 127 after a failed exec are statuses the caller does not expect, so a
        // broken setup in the child cannot pass as the helper's own answer.
        if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) ::_exit(126);
        if (closeOutput) {
            ::close(STDOUT_FILENO);
        } else if (::dup2(pipeEnds[1], STDOUT_FILENO) < 0) {
            ::_exit(126);
        }
        ::execl(ULVO_EXECUTABLE, ULVO_EXECUTABLE, "ddc-transport-helper", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child has its own copy of the write end; without this each call would leave a descriptor
    // open in the test process.
    if (!closeOutput) ::close(pipeEnds[1]);
    int status = 0;
    // A signal may interrupt the wait before the child has ended, so EINTR means waiting again;
    // other errors give up.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DDCHelperProcessTest, ReportsAReplyItCouldNotWrite) {
    const auto input = dir_ / "request.json";
    std::ofstream(input) << R"({"operation":"read","displayID":2,"code":16})";
    // The request itself is valid, so 74 can come only from failing to deliver the reply.
    for (const bool closeOutput : {true, false})
        EXPECT_EQ(runHelperWithBrokenOutput(closeOutput, input, environment()), 74)
            << (closeOutput ? "closed standard output" : "pipe without a reader");
}

// What became of a request streamed into the helper's standard input.
struct StreamedRequest {
    // Stays -2 when the pipe, the fork or the wait failed, which matches neither of the statuses
    // the tests expect.
    int exitStatus = -2;
    // Counts what the pipe accepted, which can exceed what the helper read by whatever is still in
    // the pipe's buffer.
    std::uint64_t bytesTaken = 0;
    long peakMemoryKiB = 0;
};

// Writes `total` bytes (the request's start, then spaces) into the helper's standard input one
// chunk at a time, so that neither side needs to hold them, until all are written or the helper
// stops reading.
StreamedRequest streamRequestToHelper(const std::string& start, std::uint64_t total,
                                      const std::map<std::string, std::string>& environment) {
    StreamedRequest result;
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0) return result;
    // Forked before SIGPIPE is ignored below: an ignored signal stays ignored across exec, and the
    // helper would then start with a different signal setup than usual.
    const pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) {
        for (const auto& [name, value] : environment) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        // The reply is discarded, because this function looks only at the exit status, the bytes
        // taken and the memory. The child must also close its copy of the pipe's write end, or it
        // would never see the end of its input.
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (::dup2(pipeEnds[0], STDIN_FILENO) < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) ::_exit(126);
        ::close(pipeEnds[1]);
        ::execl(ULVO_EXECUTABLE, ULVO_EXECUTABLE, "ddc-transport-helper", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[0]);
    // A reader that has gone shows as EPIPE here, not as a signal ending the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::string spaces(64 * 1024, ' ');
    // Each round continues at `bytesTaken`, so a partial write resumes where it stopped. For the
    // 44-byte request and a total of 65536, the first write offers 44 bytes and the next 65492
    // spaces, the smaller of one chunk and what remains.
    while (result.bytesTaken < total) {
        const bool inStart = result.bytesTaken < start.size();
        const char* data = inStart ? start.data() + result.bytesTaken : spaces.data();
        const auto size = std::min<std::uint64_t>(inStart ? start.size() - result.bytesTaken : spaces.size(),
                                                  total - result.bytesTaken);
        const ssize_t count = ::write(pipeEnds[1], data, size);
        if (count < 0 && errno == EINTR) continue;
        // Usually EPIPE, because the helper stopped reading. That is an expected outcome here, so
        // the loop ends without a failure and `bytesTaken` keeps the count.
        if (count <= 0) break;
        result.bytesTaken += static_cast<std::uint64_t>(count);
    }
    ::close(pipeEnds[1]);
    std::signal(SIGPIPE, previous);
    int status = 0;
    rusage usage{};
    // `wait4` gives the usage of this one child, whereas RUSAGE_CHILDREN would give the largest
    // peak among all children waited for so far. Linux counts ru_maxrss in KiB.
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakMemoryKiB = usage.ru_maxrss;
    return result;
}

// The helper is built as this test is (scripts/test --sanitize builds both with sanitizers).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool helperBuiltWithAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through `__has_feature`. The check is nested because a compiler
// without that macro could not parse the call in the same condition.
constexpr bool helperBuiltWithAddressSanitizer = true;
#else
constexpr bool helperBuiltWithAddressSanitizer = false;
#endif
#else
constexpr bool helperBuiltWithAddressSanitizer = false;
#endif

TEST_F(DDCHelperProcessTest, RefusesARequestLongerThanItsBoundInBoundedMemory) {
    const std::string request = R"({"operation":"read","displayID":2,"code":16})";
    constexpr std::uint64_t bound = 64 * 1024;

    // Spaces after the closing brace are valid JSON whitespace, so the padded request means the
    // same as the bare one and only its length decides whether it is accepted.
    const auto atTheBound = streamRequestToHelper(request, bound, environment());
    EXPECT_EQ(atTheBound.exitStatus, 0);
    EXPECT_EQ(atTheBound.bytesTaken, bound);

    const auto oneByteMore = streamRequestToHelper(request, bound + 1, environment());
    EXPECT_EQ(oneByteMore.exitStatus, 64);

    constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
    const auto huge = streamRequestToHelper(request, gibibyte, environment());
    EXPECT_EQ(huge.exitStatus, 64);
    // The helper stopped reading soon after the bound, and never held the input: it needed no
    // more memory for a gibibyte than for a request at the bound.
    EXPECT_LT(huge.bytesTaken, 16 * bound);
    // Compared with the run at the bound, so the helper's own size cancels out: holding even 16
    // MiB more of the input would fail, whatever the build.
    EXPECT_LT(huge.peakMemoryKiB, atTheBound.peakMemoryKiB + 16 * 1024);
    // AddressSanitizer's shadow memory and quarantine alone take more than this.
    if (!helperBuiltWithAddressSanitizer) {
        EXPECT_LT(huge.peakMemoryKiB, 64 * 1024);
    }
}

// The application's side: the process-isolated transport starting the real
// executable, with this process's environment pointed at the test world.
class ProcessIsolatedTransportTest : public DDCHelperProcessTest {
protected:
    // The base class writes the world first. Earlier values are then saved with "not set" kept
    // apart from "set to empty", so that `TearDown` can restore either exactly. Clearing
    // ULVO_DDC_IN_PROCESS keeps a setting from the developer's shell out of the test.
    void SetUp() override {
        DDCHelperProcessTest::SetUp();
        for (const auto& [name, value] : environment({{"ULVO_DDC_IN_PROCESS", ""}})) {
            const char* previous = std::getenv(name.c_str());
            saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Every process whose parent is this one, zombies included.
    static std::vector<int> childrenOfThisProcess() {
        std::vector<int> children;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            // A process may end between the directory listing and the open, and some entries of
            // /proc have no such file; both are skipped.
            if (!std::getline(stat, line)) continue;
            // "pid (name) state ppid ...", where the name may hold anything.
            const auto close = line.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int parent = 0;
            // Searching for the last parenthesis keeps names that contain one from shifting the
            // fields: "42 (a) b) Z 7" leaves " Z 7", so the state is Z and the parent is 7.
            // Zombies count because a helper that was killed but never waited for must show up.
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid())
                children.push_back(std::stoi(entry.path().filename().string()));
        }
        return children;
    }

    ProcessIsolatedDDCTransport transport{ULVO_EXECUTABLE, ProcessIsolatedDDCTransport::productionOperationTimeout,
                                          HardTimeoutProcessRunner(std::make_shared<platform::PosixProcessLauncher>())};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProcessIsolatedTransportTest, VerifiedWriteRunsAsThreeHelperProcesses) {
    // Resolve, write and read each start a helper. The value differs per display, 32 and 33, so a
    // write that reached the wrong monitor would show in the stored values below.
    for (const std::uint32_t display : {2u, 3u}) {
        const auto connection = transport.connectionContext(display);
        ASSERT_TRUE(connection) << display;
        EXPECT_EQ(connection->token.hotplugEpoch, DDCCICurrentHotplugEpoch());
        EXPECT_EQ(transport.write(*connection, DDCVCPCode::brightness, 30 + display), 0) << display;
        EXPECT_EQ(transport.read(*connection, DDCVCPCode::brightness),
                  (DDCTransportReadResult{0, static_cast<std::uint16_t>(30 + display), 100}))
            << display;
    }
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x10), 32);
    EXPECT_EQ(storedValue(SimulatedI2CWorld::edidMatchedMonitor, 0x10), 33);
    // Display 1 resolves with status -2 in the helper, which the transport turns into no
    // connection at all and an availability of -1.
    EXPECT_FALSE(transport.connectionContext(1));
    EXPECT_EQ(transport.availability(std::uint32_t{1}), (DDCTransportAvailability{-1, 0}));
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

TEST_F(ProcessIsolatedTransportTest, HungMonitorCostsTheTimeOutAndTheHelperIsGone) {
    // Resolved before the hang is set, so that the time measured below belongs to the read alone.
    const auto connection = transport.connectionContext(2);
    ASSERT_TRUE(connection);
    modifyMonitor(SimulatedI2CWorld::connectorMonitor,
                  [](nlohmann::json& monitor) { monitor["faults"]["hangMs"] = 60000; });

    const auto started = std::chrono::steady_clock::now();
    const auto result = transport.read(*connection, DDCVCPCode::brightness);
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(result, (DDCTransportReadResult{-1000, 0, 0}));
    // The lower bound shows that the read really waited for the time limit and did not fail early
    // for another reason.
    EXPECT_GE(elapsed, std::chrono::seconds(3));
    // Terminated at 3 s, killed 50 ms later at the latest; the rest is room
    // for a loaded machine's scheduling, far below the 60 s hang.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3050 + 450));
    EXPECT_TRUE(childrenOfThisProcess().empty());

    // The hang was used up and the killed helper held nothing: the monitor answers again.
    EXPECT_EQ(transport.read(*connection, DDCVCPCode::brightness), (DDCTransportReadResult{0, 50, 100}));
}

// The whole monitor write path: the write queue hands the request to the controller, whose
// transport runs the resolve, the Set VCP and the Get VCP read-back in three helper processes.
TEST_F(ProcessIsolatedTransportTest, QueuedWriteReachesTheMonitorAndIsReadBack) {
    auto isolated = std::make_shared<ProcessIsolatedDDCTransport>(
        ULVO_EXECUTABLE, ProcessIsolatedDDCTransport::productionOperationTimeout,
        HardTimeoutProcessRunner(std::make_shared<platform::PosixProcessLauncher>()));
    auto controller = std::make_shared<DDCController>(isolated);
    ManualMainQueue mainQueue;
    DDCWriteQueue queue(controller, mainQueue, 0.2, 0.08, 4, 8);

    DDCWriteRequest request;
    request.id = UUID::random();
    request.key = DDCWriteKey{2, DDCVCPCode::brightness};
    request.rawValue = 64;
    // A connection-aware writer takes only requests pinned to the connection the caller saw.
    request.connectionToken = controller->currentConnectionToken(2);
    ASSERT_TRUE(request.connectionToken);
    const auto pending = queue.submit(request, CancellationToken());
    // Nothing runs the main queue by itself here, so the test has to pump it until the result
    // arrives. Waiting on `pending` without doing so could block for good.
    ASSERT_TRUE(mainQueue.runUntil([&] { return pending.isResolved(); }));

    const auto result = pending.result();
    ASSERT_TRUE(result);
    // The outcome holds one alternative at a time, so at most one of these pointers is set.
    // `failed` serves only the message; if both are null, the request was superseded.
    const auto* applied = std::get_if<DDCWriteResultOutcome::Applied>(&result->outcome.value);
    const auto* failed = std::get_if<DDCWriteResultOutcome::Failed>(&result->outcome.value);
    ASSERT_NE(applied, nullptr) << "the write was not applied: " << (failed ? failed->message : "superseded");
    EXPECT_EQ(applied->value.current, 64);
    EXPECT_EQ(applied->value.maximum, 100);
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x10), 64);
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

} // namespace
} // namespace ulvo
