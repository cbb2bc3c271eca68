/*
 * Runs the command line as a child process and checks its exit status, standard output and
 * standard error, as plain text and as JSON. The fixture gives each test its own folder and
 * environment map, and every run takes the map as it stands at that moment. Several tests first
 * record runs in the simulated world, then change the map so that no display platform can be
 * reached, and compare. The last test starts the program through its own helper, because it needs
 * standard output on a descriptor that cannot take the result.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/SilentX11Server.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The usage text, line by line, as users and scripts see it.
std::string expectedUsage() {
    // Neighbouring literals without a comma join into one line: the preset line and its "[--json]"
    // are one entry, and so is the whole safety paragraph. A comma lost between two entries would
    // silently merge them.
    const std::vector<std::string> lines{
        "Ulvo CLI",
        "Usage:",
        "  ulvo cli list presets [--json]",
        "  ulvo cli list scenes [--json]",
        "  ulvo cli list displays [--json]",
        "  ulvo cli read settings [--json]",
        "  ulvo cli read displays [--json]",
        "  ulvo cli read diagnostics [--json]",
        "  ulvo cli preview import-plan --file <settings-json> [--json]",
        "  ulvo cli apply-safe-preset <preset-id-or-name> (--display <display-id-or-identity> | --all-visible) "
        "[--json]",
        "  ulvo cli apply-safe-scene <scene-id-or-name> (--display <display-id-or-identity> | --all-visible) [--json]",
        "  ulvo cli display-config plan --file <display.toml> [--json]",
        "  ulvo cli display-config drift --file <display.toml> [--json]",
        "  ulvo cli display-config apply --file <display.toml> [--json]",
        "  ulvo cli display-config rollback [--json]",
        "",
        "Safety: v1 only reads local state, previews settings import plans, and applies software color "
        "presets/scenes after URL/D-Bus automation is enabled and an explicit target is supplied. "
        "display-config is local-only (no network, server, or telemetry): plan/drift perform zero writes; apply "
        "only supports safe software desired values after rollback capture; rollback restores the last successful "
        "display-config apply. It does not expose DDC/CI writes, hardware brightness writes, display mode changes, "
        "input switching, HDR/XDR, EDID, virtual displays, undocumented display APIs, or a server. Saved monitor "
        "setting changes in scenes are listed but not executed. Settings imports require confirmation outside the "
        "CLI preview.",
    };
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // The newline goes between lines and not after the last, so entries a, b and c give
        // "a\nb\nc". Callers add the final newline where the program prints one.
        if (index > 0) text += '\n';
        text += lines[index];
    }
    return text;
}

// `ulvo cli ...` in a fresh simulated world (three displays), defaults folder and temporary folder.
class CLIRunner : public ::testing::Test {
protected:
    // Must stay before the environment, whose initial values are built from it. GoogleTest makes a
    // new fixture for each test, so changes to the map do not carry over.
    test::TempDir dir;
    std::map<std::string, std::string> environment{
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"TMPDIR", dir.path().string()},
        {"XDG_CONFIG_HOME", (dir / "config").string()},
        {"XDG_STATE_HOME", (dir / "state").string()},
        {"XDG_DATA_HOME", (dir / "data").string()},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
    };

    // Passes the map as it is now; a test changes the surroundings of its next run by assigning to
    // environment first.
    test::CommandResult cli(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{ULVO_EXECUTABLE, "cli"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runCommand(argv, environment);
    }

    // Names a run in failure messages. The quotes keep argument borders visible: list and presets
    // give ulvo cli 'list' 'presets'.
    static std::string described(const std::vector<std::string>& arguments) {
        std::string text = "ulvo cli";
        for (const auto& argument : arguments) text += " '" + argument + "'";
        return text;
    }
};

TEST_F(CLIRunner, UsageIsTheExactTextOnTheRightStream) {
    const std::string usage = expectedUsage();
    // Guards the expected text itself: a slip in the list above stops the test here, before the
    // program is blamed for it.
    ASSERT_EQ(usage.size(), 1454u);

    for (const char* word : {"help", "--help", "-h"}) {
        const auto result = cli({word});
        EXPECT_EQ(result.exitStatus, 0) << word;
        EXPECT_EQ(result.standardOutput, usage) << word;
        EXPECT_EQ(result.standardError, "") << word;
    }

    // No arguments at all is an error, not a request for help: the same text goes to standard
    // error, with a newline that the help output lacks, and the status is 1.
    const auto bare = cli({});
    EXPECT_EQ(bare.exitStatus, 1);
    EXPECT_EQ(bare.standardOutput, "");
    EXPECT_EQ(bare.standardError, usage + "\n");
}

TEST_F(CLIRunner, FailuresEndWithOneOfTheFourCodesAndWriteOnlyToStandardError) {
    // Korean for "unknown CLI command: ". The word that was typed, an empty line and the whole
    // usage text follow it.
    const std::string unknownCommand = "알 수 없는 CLI 명령입니다: ";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // The whole text on standard error without --json; the message inside the record with it.
        std::string message;
        // Whether the error is expected as a JSON record. This is not the same as "--json is among
        // the arguments", as the last case shows.
        bool json;
    };
    // Command words and options are case-sensitive, so "LIST" and "Read" are unknown and "--JSON"
    // does not switch the format. A lone "--json" does both: it is taken for the command word and
    // still makes the error a record. Several bad options share one message in the order they were
    // typed, so "--bogus" and a final "--file" without its value give "--bogus --file requires a
    // value".
    const Case cases[] = {
        {{"LIST", "presets"}, 1, unknownCommand + "LIST\n\n" + expectedUsage(), false},
        {{"-x"}, 1, unknownCommand + "-x\n\n" + expectedUsage(), false},
        {{"--JSON"}, 1, unknownCommand + "--JSON\n\n" + expectedUsage(), false},
        {{"--json"}, 1, unknownCommand + "--json\n\n" + expectedUsage(), true},
        {{"Read", "settings", "--json"}, 1, unknownCommand + "Read\n\n" + expectedUsage(), true},
        {{"list", "presets", "--bogus"}, 1, "알 수 없는 옵션: --bogus", false},
        {{"list", "presets", "--display"}, 1, "알 수 없는 옵션: --display requires a value", false},
        {{"list", "presets", "--json", "--bogus", "--file"},
         1,
         "알 수 없는 옵션: --bogus --file requires a value",
         true},
        // "--display" swallows "--json", so the error stays plain text.
        {{"list", "presets", "--display", "--json", "--bogus"}, 1, "알 수 없는 옵션: --bogus", false},
    };
    for (const auto& c : cases) {
        const auto result = cli(c.arguments);
        const auto name = described(c.arguments);
        EXPECT_EQ(result.exitStatus, c.status) << name;
        EXPECT_EQ(result.standardOutput, "") << name;
        if (!c.json) {
            EXPECT_EQ(result.standardError, c.message + "\n") << name;
            continue;
        }
        // The record must end with its closing brace and one newline, which parsing alone would
        // not show.
        ASSERT_TRUE(result.standardError.ends_with("}\n")) << name << result.standardError;
        // With exceptions switched off, text that is no JSON gives a discarded value, so the next
        // check can fail with the output in its message.
        const auto record = nlohmann::json::parse(result.standardError, nullptr, false);
        ASSERT_FALSE(record.is_discarded()) << name << result.standardError;
        // Compared as a whole object, so an additional or missing member fails as well as a wrong
        // value.
        const nlohmann::json expected{
            {"schemaVersion", 1}, {"error", true}, {"exitCode", c.status}, {"message", c.message}};
        EXPECT_EQ(record, expected) << name;
    }
}

TEST_F(CLIRunner, EveryCommandWordReachesItsCommand) {
    // Six words, each without and with --json, make twelve runs. A bare word is enough: the
    // command's own refusal proves that the word was recognised.
    for (const char* word : {"list", "read", "preview", "apply-safe-preset", "apply-safe-scene", "display-config"}) {
        for (const bool json : {false, true}) {
            std::vector<std::string> arguments{word};
            if (json) arguments.push_back("--json");
            const auto result = cli(arguments);
            const auto name = described(arguments);
            // Each command refuses to run without its target or action, in its own words.
            EXPECT_EQ(result.exitStatus, 1) << name;
            EXPECT_EQ(result.standardOutput, "") << name;
            EXPECT_FALSE(result.standardError.empty()) << name;
            // Both an unknown word and a refusal end with status 1, so only the text tells them
            // apart.
            EXPECT_EQ(result.standardError.find("알 수 없는 CLI 명령입니다"), std::string::npos)
                << name << result.standardError;
            if (json) {
                const auto record = nlohmann::json::parse(result.standardError, nullptr, false);
                ASSERT_FALSE(record.is_discarded()) << name << result.standardError;
                EXPECT_EQ(record["exitCode"], 1) << name;
            }
        }
    }
}

TEST_F(CLIRunner, ListsTheSimulatedDisplaysAsOneJSONDocument) {
    const auto listed = cli({"list", "displays", "--json"});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    EXPECT_EQ(listed.standardError, "");
    // Parsing drops spacing and the order of members, so the raw text is checked as well: here the
    // indented end, further down the first lines.
    ASSERT_TRUE(listed.standardOutput.ends_with("\n}\n")) << listed.standardOutput;
    const auto document = nlohmann::json::parse(listed.standardOutput);
    EXPECT_EQ(document["schemaVersion"], 1);
    EXPECT_EQ(document["command"], "list displays");
    EXPECT_EQ(document["result"]["type"], "displays");
    const auto& items = document["result"]["items"];
    // Stops the test on a wrong count, because the checks below index the first three items.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["id"], 1);
    EXPECT_EQ(items[0]["isBuiltin"], true);
    EXPECT_EQ(items[0]["hardwareBrightness"], 0.75);
    EXPECT_EQ(items[1]["name"], "Ulvo Reference 27");
    // A display without a brightness value leaves the member out instead of writing null.
    EXPECT_FALSE(items[1].contains("hardwareBrightness"));
    // The identity is put together from vendor, model, serial, name and kind. An absent serial is
    // written as "missing", and the spaces of the name become hyphens.
    EXPECT_EQ(items[2]["identityRawValue"], "vendor-7789-model-23305-serial-missing-name-Ulvo-Office-24-external");
    // Sorted keys: the envelope's members in code-point order.
    EXPECT_TRUE(listed.standardOutput.starts_with("{\n  \"command\" : \"list displays\",\n  \"result\" : {\n"))
        << listed.standardOutput;

    // Reading displays is the same command under another word: the output is identical to the
    // byte, so its "command" member also says "list displays".
    const auto read = cli({"read", "displays", "--json"});
    EXPECT_EQ(read.exitStatus, 0) << read.standardError;
    EXPECT_EQ(read.standardOutput, listed.standardOutput);
}

// Without a desktop (an SSH session, a headless server, a chroot) the command line lists no
// made-up displays as the machine's: it says that no display is reachable and why, and ends with
// the status of work that did not complete. A world the user names is still taken, said once.
TEST_F(CLIRunner, WithoutADesktopItSaysNoDisplayIsReachableAndListsNone) {
    // These reference runs must come before the map is changed; the part about a named world
    // compares with them at the end.
    const auto expectedText = cli({"list", "displays"});
    const auto expectedJSON = cli({"list", "displays", "--json"});
    ASSERT_EQ(expectedText.exitStatus, 0);
    ASSERT_EQ(expectedJSON.exitStatus, 0);
    ASSERT_EQ(expectedText.standardError, "") << "nothing is said when the platform was chosen";

    // A server that takes the connection and never answers would hold Xlib forever; the probe's
    // bound (shortened here) decides instead.
    auto silent = test::SilentX11Server::onLoopback();
    // An empty name would make the first case a copy of the second, in which DISPLAY is not set.
    ASSERT_FALSE(silent.displayName().empty());
    // With neither a platform nor a world chosen, the program has to find out for itself whether a
    // desktop is there.
    environment["ULVO_PLATFORM"] = "";
    environment["ULVO_SIMULATION"] = "";
    environment["ULVO_X11_TIMEOUT_MS"] = "150";
    // Each value of DISPLAY fails in its own way, and the message has to give the matching reason.
    const struct {
        std::string display;
        std::string why;
    } desktops[] = {
        {silent.displayName(), "did not answer within 150 ms"},
        {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {(dir / "no-server").string(), "no X server listens at DISPLAY \"" + (dir / "no-server").string() + "\""},
    };
    for (const auto& desktop : desktops) {
        // The last value, a path where no server listens, stays in the map after the loop. The
        // part about a named world relies on that: the desktop is still unreachable there.
        environment["DISPLAY"] = desktop.display;
        for (const bool json : {false, true}) {
            SCOPED_TRACE("DISPLAY=" + desktop.display + (json ? " --json" : ""));
            std::vector<std::string> arguments{"list", "displays"};
            if (json) arguments.push_back("--json");
            const auto start = std::chrono::steady_clock::now();
            const auto result = cli(arguments);
            // Far above the bound, far below a hang.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            EXPECT_EQ(result.exitStatus, 3);
            EXPECT_EQ(result.standardOutput, "");
            // Without --json the message is standard error itself, with it the record's member;
            // the checks below then serve both forms.
            std::string message = result.standardError;
            if (json) {
                const auto failure = nlohmann::json::parse(result.standardError, nullptr, false);
                ASSERT_TRUE(failure.is_object()) << result.standardError;
                EXPECT_EQ(failure.value("exitCode", 0), 3);
                message = failure.value("message", "");
            }
            EXPECT_TRUE(message.starts_with("no display is reachable: ")) << message;
            EXPECT_NE(message.find(desktop.why), std::string::npos) << message;
            EXPECT_NE(message.find("ULVO_PLATFORM=simulated"), std::string::npos) << message;
            for (const char* madeUp : {"Built-in Display", "Ulvo Reference 27", "Ulvo Office 24"})
                EXPECT_EQ(result.standardError.find(madeUp), std::string::npos) << madeUp;
        }
    }
    // XDG_STATE_HOME points at this state folder, so a world made without being asked for would
    // show up here.
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "ulvo")) << "no default world was made";

    // A world the user names is what the user asked for: taken, and said once: on standard error,
    // or in the JSON document, standard error then holding nothing.
    environment["ULVO_SIMULATION"] = (dir / "world.json").string();
    // The notice is due because ULVO_PLATFORM is still empty. The reference runs named the same
    // world but also chose the platform, and said nothing.
    const std::string fallback =
        "No display is reachable; using the simulated displays of the world ULVO_SIMULATION names (set "
        "ULVO_PLATFORM to choose).";
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "named world, --json" : "named world");
        std::vector<std::string> arguments{"list", "displays"};
        if (json) arguments.push_back("--json");
        const auto result = cli(arguments);
        EXPECT_EQ(result.exitStatus, 0);
        if (!json) {
            EXPECT_EQ(result.standardOutput, expectedText.standardOutput);
            EXPECT_EQ(result.standardError, fallback + "\n");
            continue;
        }
        EXPECT_EQ(result.standardError, "");
        // Not const, because the notice is checked and then erased; what remains must equal the
        // document of the reference run.
        auto document = nlohmann::json::parse(result.standardOutput, nullptr, false);
        ASSERT_TRUE(document.is_object()) << result.standardOutput;
        EXPECT_EQ(document["notices"], nlohmann::json::array({fallback}));
        document.erase("notices");
        EXPECT_EQ(document, nlohmann::json::parse(expectedJSON.standardOutput));
    }
}

TEST_F(CLIRunner, SavedStateAndHelpAnswerTheSameWhereTheDisplayPlatformCannotBeReached) {
    // These runs need no display. The mistyped option is among them so that an error text is
    // compared too.
    const std::vector<std::vector<std::string>> savedStateRuns{
        {"list", "presets"}, {"list", "scenes", "--json"},   {"read", "settings"}, {"read", "settings", "--json"},
        {"--help"},          {"list", "presets", "--bogus"},
    };
    std::vector<test::CommandResult> expected;
    // Filled in the order of savedStateRuns; the loop below pairs the two lists by index.
    for (const auto& arguments : savedStateRuns) expected.push_back(cli(arguments));
    ASSERT_EQ(expected[0].exitStatus, 0) << expected[0].standardError;

    // How long a command that reads only saved state takes at most. A server that takes the
    // connection and never answers would cost a probe its whole bound, here twice as long, and
    // then the notice; a damaged world ends every command that reads the displays.
    const auto savedStateBound = test::boundForThisBuild(std::chrono::milliseconds(900));
    // Twice the allowed time, so one wait for the silent server is enough to fail. If the limit
    // stays at 900 ms, the probe would take 1800 ms.
    const auto probeBound = std::to_string(2 * savedStateBound.count());
    auto silent = test::SilentX11Server::onLoopback();
    ASSERT_FALSE(silent.displayName().empty());
    // Not JSON, so any command that loads this world has to fail. The stream is a temporary and
    // closes the file at once.
    std::ofstream(dir / "damaged-world.json") << "{ not a world";
    const struct {
        const char* name;
        // Only the variables that differ; they are laid over the fixture's map for one round.
        std::map<std::string, std::string> changed;
    } unreachable[] = {
        {"a silent X server, nothing asked for",
         {{"ULVO_PLATFORM", ""},
          {"ULVO_SIMULATION", ""},
          {"DISPLAY", silent.displayName()},
          {"ULVO_X11_TIMEOUT_MS", probeBound}}},
        {"linux asked for, no X server", {{"ULVO_PLATFORM", "linux"}, {"DISPLAY", (dir / "no-server").string()}}},
        {"a damaged simulated world", {{"ULVO_SIMULATION", (dir / "damaged-world.json").string()}}},
    };
    for (const auto& setting : unreachable) {
        SCOPED_TRACE(setting.name);
        // Each setting changes other variables, and the shortened probe limit is added further
        // down. Without this copy, put back at the end of the round, one setting would leak into
        // the next.
        const auto saved = environment;
        for (const auto& [name, value] : setting.changed) environment[name] = value;
        for (std::size_t index = 0; index < savedStateRuns.size(); ++index) {
            SCOPED_TRACE(described(savedStateRuns[index]));
            const auto start = std::chrono::steady_clock::now();
            const auto result = cli(savedStateRuns[index]);
            EXPECT_LT(std::chrono::steady_clock::now() - start, savedStateBound) << "no X11 probe";
            EXPECT_EQ(result.exitStatus, expected[index].exitStatus);
            EXPECT_EQ(result.standardOutput, expected[index].standardOutput);
            EXPECT_EQ(result.standardError, expected[index].standardError);
        }
        // A command that reads the displays still finds out, and says so (soon: the probe's
        // bound is shortened again).
        environment["ULVO_X11_TIMEOUT_MS"] = "150";
        // The counter-check: a command that does need the displays must fail under the same
        // setting, or the quick runs above would prove nothing.
        const auto displays = cli({"list", "displays"});
        EXPECT_EQ(displays.exitStatus, 3);
        EXPECT_EQ(displays.standardOutput, "");
        EXPECT_FALSE(displays.standardError.empty());
        // The start of the name selects the text to look for, so renaming a setting would silently
        // drop its check. The damaged world is held only to the status and to some error text.
        if (std::string(setting.name).starts_with("a silent")) {
            EXPECT_NE(displays.standardError.find("no display is reachable"), std::string::npos)
                << displays.standardError;
        }
        if (std::string(setting.name).starts_with("linux")) {
            EXPECT_NE(displays.standardError.find("ULVO_PLATFORM is \"linux\""), std::string::npos)
                << displays.standardError;
        }
        environment = saved;
    }
}

TEST_F(CLIRunner, WithoutADisplayPlatformHelpStillAnswersAndCommandsSayWhy) {
    environment["ULVO_PLATFORM"] = "bogus";

    const auto help = cli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.standardOutput, expectedUsage());

    // Status 1 and not 3: an unknown word is reported as such even though the platform name is
    // wrong too.
    const auto unknown = cli({"nothing"});
    EXPECT_EQ(unknown.exitStatus, 1);

    const auto plain = cli({"list", "displays"});
    EXPECT_EQ(plain.exitStatus, 3);
    EXPECT_EQ(plain.standardOutput, "");
    // The message has to repeat the name that was given, so that a typing error can be spotted.
    EXPECT_NE(plain.standardError.find("bogus"), std::string::npos) << plain.standardError;
    EXPECT_TRUE(plain.standardError.ends_with("\n"));

    const auto json = cli({"list", "displays", "--json"});
    EXPECT_EQ(json.exitStatus, 3);
    const auto record = nlohmann::json::parse(json.standardError, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << json.standardError;
    EXPECT_EQ(record["exitCode"], 3);

    // A name that is no platform is refused by the commands that need no display platform too.
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"list", "presets"}, {"read", "settings"}}) {
        SCOPED_TRACE(described(arguments));
        const auto savedState = cli(arguments);
        EXPECT_EQ(savedState.exitStatus, 3);
        EXPECT_EQ(savedState.standardOutput, "");
        // The same text as for list displays, so the refusal does not depend on which command was
        // asked for.
        EXPECT_EQ(savedState.standardError, plain.standardError);
    }
}

// The C library's list of "name=value" strings, ended by a null pointer. The C linkage ties the
// name to that variable.
extern "C" char** environ;

// Runs `ulvo cli list displays --json` with standard output on `outputDescriptor` and returns
// the wait status.
int statusWithStandardOutputOn(int outputDescriptor, const std::map<std::string, std::string>& environment) {
    // Builds the child's environment from this process's own, with the map taking precedence. A
    // variable named in the map is never inherited, and one with an empty value is left out
    // altogether: with DISPLAY mapped to "" the child has no DISPLAY, whatever the test run itself
    // has.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        // Compares the part before the equals sign, so "DISPLAY=:0" is looked up as "DISPLAY".
        if (!environment.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : environment) {
        if (!value.empty()) variables.push_back(name + "=" + value);
    }
    // These pointers lead into the strings of variables, so that vector must not change from here
    // on and must live until the child has started. The same holds for argv and arguments. Both
    // lists end with a null pointer, as posix_spawn requires.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments{ULVO_EXECUTABLE, "cli", "list", "displays", "--json"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The actions take place in the child before the program starts. The copy made by dup2 does
    // not inherit close-on-exec, so the callers' descriptors, opened with that flag, reach the
    // program only as standard output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputDescriptor, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // The path is used as it stands, without a search through PATH. An error comes back as the
    // return value and not through errno.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << ULVO_EXECUTABLE;
        // Not a status of a normal exit on Linux, so the caller's WIFEXITED assertion stops its
        // test.
        return -1;
    }
    int status = 0;
    // Waits for the child to end and also collects it, so no zombie process stays behind.
    if (::waitpid(child, &status, 0) != child) ADD_FAILURE() << "cannot wait for the command line";
    return status;
}

TEST_F(CLIRunner, AResultThatCannotBeWrittenEndsWithFailureNotBySignal) {
    // A pipe whose reader has gone away, and a full disk: the result is lost either way, so the
    // run must neither be ended by a signal nor claim success.
    int pipeEnds[2];
    // The read end is closed before the child starts, and close-on-exec keeps further copies out
    // of it. The pipe then has no reader left, and a write raises SIGPIPE, which ends a process by
    // default, or fails with EPIPE where the signal is ignored.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    ::close(pipeEnds[0]);
    int status = statusWithStandardOutputOn(pipeEnds[1], environment);
    ::close(pipeEnds[1]);
    // Checked before the exit status, so that a run ended by SIGPIPE is reported with its signal
    // number.
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    // A Linux device on which every write fails with "no space left". No signal is involved, so
    // this covers a write error that the program has to notice by itself.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    status = statusWithStandardOutputOn(full, environment);
    ::close(full);
    ASSERT_TRUE(WIFEXITED(status));
    // The same status as for the broken pipe: a lost result counts as work that did not complete.
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

} // namespace
} // namespace ulvo
