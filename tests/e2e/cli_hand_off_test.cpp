/*
 * Starts the real executables against a simulated world kept in a temporary folder, and checks
 * which process ends up loading the colour tables. The command line, the simulator tool and the
 * interface get one environment, so they meet through the same world file, settings and runtime
 * folder. The first test runs four commands where tables last and keeps their output and tables,
 * then compares them with the same commands carried out by a running interface, after checking
 * that without one they are refused. The second test writes raw bytes to the interface's socket.
 * An interface must be listening before a command can reach it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/InterfaceURLAutomation.h"
#include "Support/BackgroundProcess.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// A file that cannot be opened gives an empty string, so to a caller a missing file and an empty
// one look alike.
std::string handOffFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Every file below `folder` with its bytes: "nothing changed" is byte for byte.
std::map<std::string, std::string> handOffFolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty map instead of an
    // exception. Files ending in .lock are left out, so a lock that comes or goes does not count
    // as a change.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() != ".lock")
            contents[entry.path().string()] = handOffFileBytes(entry.path());
    return contents;
}

// A simulated world whose colour tables last as the test says, with settings (URL automation on,
// so the safe commands may run), a runtime folder where an interface would listen, and a
// desired-state file for display 2. The interface, when started, runs offscreen.
class HandOffWorld {
public:
    // The table setting has to be in the world before the first command runs, because the commands
    // read it from there. The stream that writes display.toml is a temporary, so the file is
    // closed and complete at the end of that statement.
    explicit HandOffWorld(bool tablesEndWithProcess) {
        std::filesystem::create_directory(runtimeFolder_);
        // The XDG base directory rules ask for a runtime folder that only its owner can enter,
        // mode 0700.
        std::filesystem::permissions(runtimeFolder_, std::filesystem::perms::owner_all);
        EXPECT_EQ(sim({"color-tables", tablesEndWithProcess ? "end-with-process" : "last"}).exitStatus, 0);
        enableInterfaceURLAutomationOrFail();
        std::ofstream(dir_ / "display.toml") << "[[display]]\ndisplayID = 2\nwarmth = 0.3\n";
    }

    // Every path lies below the temporary folder. All processes of one world must get this same
    // map, or they would read and write different worlds and settings.
    std::map<std::string, std::string> environment() const {
        return {{"ULVO_PLATFORM", "simulated"},
                {"ULVO_SIMULATION", (dir_ / "world.json").string()},
                {"ULVO_DEFAULTS_DIR", (dir_ / "defaults").string()},
                {"ULVO_INSTANCE_NAME", ""},
                {"TMPDIR", dir_.path().string()},
                {"XDG_RUNTIME_DIR", runtimeFolder_.string()},
                {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                {"XDG_STATE_HOME", (dir_ / "state").string()},
                {"XDG_DATA_HOME", (dir_ / "data").string()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"ULVO_INTERFACE_SMOKE_TEST", ""}};
    }

    test::CommandResult cli(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{ULVO_EXECUTABLE, "cli"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runCommand(argv, environment());
    }
    // Runs the simulator tool on the same world file, so what it sets or shows is what the
    // commands and the interface see.
    test::CommandResult sim(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{ULVO_SIM_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runCommand(argv, environment());
    }

    // Starts the interface and waits until it listens.
    void startInterface() {
        interface_ = std::make_unique<test::BackgroundProcess>(std::vector<std::string>{ULVO_EXECUTABLE},
                                                                environment(), dir_.path());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Three things end the wait: a socket appears, the process ends early, or 30 seconds pass.
        // Only the first satisfies the assertion below, which otherwise prints the interface's
        // standard error.
        while (!socketPath() && interface_->running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // A failed ASSERT returns from this method only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(socketPath().has_value()) << interface_->standardError();
    }
    // Null until startInterface has run; the world keeps ownership.
    test::BackgroundProcess* interface() { return interface_.get(); }

    // Looks for a real socket by its extension, so the tests need not know its name. Nothing is
    // returned while no interface listens.
    std::optional<std::filesystem::path> socketPath() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder_, error))
            if (entry.path().extension() == ".socket" && entry.is_socket()) return entry.path();
        return std::nullopt;
    }

    std::string filePath() const { return (dir_ / "display.toml").string(); }

    // The display's gamma object as the world stores it.
    nlohmann::json gammaOf(int number) const {
        const auto world = nlohmann::json::parse(handOffFileBytes(dir_ / "world.json"));
        for (const auto& display : world["displays"])
            if (display["number"] == number) return display["gamma"];
        // An unknown number is recorded as a test failure, and the caller gets a JSON null.
        ADD_FAILURE() << "no display " << number;
        return nullptr;
    }

    // The world and the settings, byte for byte.
    std::map<std::string, std::string> state() const {
        // The other keys are full paths, so the plain key "world" cannot collide with one of them.
        auto contents = handOffFolderContents(dir_ / "defaults");
        contents["world"] = handOffFileBytes(dir_ / "world.json");
        return contents;
    }

private:
    // ASSERT macros return from the enclosing function, which a constructor does not allow, hence
    // this separate method. After a failure here the constructor still carries on.
    void enableInterfaceURLAutomationOrFail() {
        ASSERT_NO_FATAL_FAILURE(test::enableInterfaceURLAutomation(dir_ / "defaults"));
    }

    // Declared first because runtimeFolder_ is built from it. Members are destroyed in reverse
    // order, so the interface's process object goes before the folder it works in.
    test::TempDir dir_;
    std::filesystem::path runtimeFolder_ = dir_ / "run";
    std::unique_ptr<test::BackgroundProcess> interface_;
};

// The four commands that change software colour, in an order in which each has work to do.
struct HandOffCommandCase {
    // Also the key under which the local results are kept, so it must be unique. The prefix
    // "apply-safe" decides which language the refusal is expected in.
    std::string label;
    // A function rather than a fixed list, because the path of display.toml is known only once a
    // world exists.
    std::function<std::vector<std::string>(const HandOffWorld&)> arguments;
    // The display whose tables the command loads.
    int display;
};

const std::vector<HandOffCommandCase>& handOffCommandCases() {
    // Rollback must come after apply, since it restores what the last successful apply replaced.
    static const std::vector<HandOffCommandCase> cases{
        {"display-config apply",
         [](const HandOffWorld& world) {
             return std::vector<std::string>{"display-config", "apply", "--file", world.filePath()};
         },
         2},
        {"display-config rollback",
         [](const HandOffWorld&) { return std::vector<std::string>{"display-config", "rollback", "--json"}; }, 2},
        {"apply-safe-preset",
         [](const HandOffWorld&) {
             return std::vector<std::string>{"apply-safe-preset", "night", "--display", "3"};
         },
         3},
        {"apply-safe-scene",
         [](const HandOffWorld&) {
             return std::vector<std::string>{"apply-safe-scene", "work", "--display", "2", "--json"};
         },
         2},
    };
    return cases;
}

TEST(CLIHandOff, WhereTablesEndWithTheirProcessTheRunningInterfaceLoadsThemOrNothingChanges) {
    // Where tables last, the command line does the work itself, as always: what it prints there is
    // what a handed-over command must print.
    std::map<std::string, test::CommandResult> local;
    std::map<std::string, nlohmann::json> localTables;
    {
        // The block gives this world its own lifetime; the results are copied into the two maps,
        // which outlive it.
        HandOffWorld world(/*tablesEndWithProcess=*/false);
        for (const auto& command : handOffCommandCases()) {
            SCOPED_TRACE("tables last: " + command.label);
            const auto result = world.cli(command.arguments(world));
            EXPECT_EQ(result.exitStatus, 0) << result.standardError;
            const auto gamma = world.gammaOf(command.display);
            EXPECT_TRUE(gamma["tables"].is_object()) << gamma.dump().substr(0, 200);
            EXPECT_FALSE(gamma.contains("loadedByProcess"));
            local[command.label] = result;
            localTables[command.label] = gamma["tables"];
        }
    }

    // Without an interface: refused, with the reason and what to do, and nothing changed; the
    // read-only actions still work.
    {
        HandOffWorld world(/*tablesEndWithProcess=*/true);
        // Taken after the constructor has written the settings, so only what the commands do can
        // make a difference.
        const auto before = world.state();
        for (const auto& command : handOffCommandCases()) {
            SCOPED_TRACE("no interface: " + command.label);
            const auto result = world.cli(command.arguments(world));
            EXPECT_EQ(result.exitStatus, 3);
            EXPECT_EQ(result.standardOutput, "");
            // The two apply-safe commands explain themselves in Korean here, the display-config
            // ones in English.
            const bool korean = command.label.starts_with("apply-safe");
            EXPECT_NE(result.standardError.find(korean ? "Ulvo를 실행(ulvo)한 뒤 명령을 다시 실행하세요"
                                                       : "Start Ulvo (run `ulvo`), then run the command again."),
                      std::string::npos)
                << result.standardError;
            // Comparing inside EXPECT_TRUE keeps a failure from printing both maps in full.
            EXPECT_TRUE(world.state() == before);
        }
        for (const std::string action : {"plan", "drift"}) {
            SCOPED_TRACE("no interface: " + action);
            const auto result = world.cli({"display-config", action, "--file", world.filePath()});
            EXPECT_EQ(result.exitStatus, 0) << result.standardError;
            // rfind with position 0 can match only at the start, so this tests for a prefix. The
            // one target is display 2 from display.toml.
            EXPECT_EQ(result.standardOutput.rfind("display-config " + action + ": 1 target(s), changes found.", 0), 0u)
                << result.standardOutput;
        }
        EXPECT_TRUE(world.state() == before);
    }

    // With the interface running: each command is carried out by the interface's process, which
    // holds the tables, and prints what it would have printed here.
    HandOffWorld world(/*tablesEndWithProcess=*/true);
    ASSERT_NO_FATAL_FAILURE(world.startInterface());
    // Kept now because it is still needed after the interface has been stopped; 64 bits match the
    // type read from the JSON.
    const auto interfacePid = static_cast<std::int64_t>(world.interface()->pid());
    for (const auto& command : handOffCommandCases()) {
        SCOPED_TRACE("interface running: " + command.label);
        const auto result = world.cli(command.arguments(world));
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.standardOutput, local[command.label].standardOutput);
        const auto gamma = world.gammaOf(command.display);
        EXPECT_EQ(gamma["tables"], localTables[command.label]) << gamma.dump().substr(0, 200);
        // A missing member reads as 0, which is never the interface's process number, so it fails
        // here too.
        EXPECT_EQ(gamma.value("loadedByProcess", std::int64_t(0)), interfacePid);
    }
    const auto shown = world.sim({"show"});
    EXPECT_NE(shown.standardOutput.find("adjusted tables loaded by process " + std::to_string(interfacePid)),
              std::string::npos)
        << shown.standardOutput;
    EXPECT_TRUE(world.interface()->running()) << world.interface()->standardError();

    // Once the interface ends, the display system gives its tables back.
    world.interface()->stop();
    EXPECT_NE(world.sim({"show"}).standardOutput.find("given back: process " + std::to_string(interfacePid)),
              std::string::npos);
}

// Sends `bytes` on a new connection to `socket` and returns what came back before it closed.
std::string handOffRawExchange(const std::filesystem::path& socket, const std::string& bytes) {
    // The parameter named socket hides the function of that name, hence the leading colons.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy leaves the last byte alone, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // recv waits at most 10 seconds, so a silent interface cannot hang the test. MSG_NOSIGNAL
    // turns a write to a closed connection into an error instead of a SIGPIPE that would end the
    // test process.
    timeval limit{10, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    (void)::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    // recv gives 0 when the other side closes and -1 on an error or timeout; either ends the loop
    // with what has arrived so far.
    ssize_t count = 0;
    while ((count = ::recv(descriptor, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, count);
    ::close(descriptor);
    return answer;
}

TEST(CLIHandOff, TheInterfaceRefusesMalformedOrOversizedHandOffsWithoutHarm) {
    HandOffWorld world(/*tablesEndWithProcess=*/true);
    ASSERT_NO_FATAL_FAILURE(world.startInterface());
    const auto socket = *world.socketPath();
    // Taken once the interface listens, so what it wrote before that is not counted as harm.
    const auto before = world.state();
    // A well-formed request is "ULVO1 cli ", a JSON array without spaces and one newline. Each
    // entry departs from that in one way; the third is valid JSON and fails only by its spaces,
    // and the last carries an argument of 65536 bytes.
    const std::vector<std::pair<std::string, std::string>> requests{
        {"a command that is not handed over", "ULVO1 cli [\"list\",\"displays\"]\n"},
        {"not JSON", "ULVO1 cli [\"display-config\",\"rollback\"\n"},
        {"spelled unlike a client", "ULVO1 cli [ \"display-config\", \"rollback\" ]\n"},
        {"more after the line", "ULVO1 cli [\"display-config\",\"rollback\"]\nULVO1 activate\n"},
        {"oversized", "ULVO1 cli [\"apply-safe-preset\",\"" + std::string(64 * 1024, 'x') + "\",\"--all-visible\"]\n"},
    };
    for (const auto& [label, bytes] : requests) {
        SCOPED_TRACE(label);
        EXPECT_EQ(handOffRawExchange(socket, bytes), "");
    }
    EXPECT_TRUE(world.interface()->running()) << world.interface()->standardError();
    EXPECT_TRUE(world.state() == before);

    // It still takes a well-formed one.
    const auto result = world.cli({"apply-safe-preset", "night", "--display", "2"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "Safe preset applied: Night (1 display(s))\n");
    // The process number shows that the interface did the work after all the refusals, not the
    // command line itself.
    EXPECT_EQ(world.gammaOf(2).value("loadedByProcess", std::int64_t(0)),
              static_cast<std::int64_t>(world.interface()->pid()));
}

} // namespace
} // namespace ulvo
