#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Desktop.h"
#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo {
namespace {

using test::runCommand;

// Every run gets its own world and defaults, and no display unless it asks for one.
std::map<std::string, std::string> isolatedEnvironment(const test::TempDir& dir,
                                                       std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> environment{
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"TMPDIR", dir.path().string()},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
        {"QT_QPA_PLATFORM", ""},
    };
    for (auto& [name, value] : extra) environment[name] = value;
    return environment;
}

TEST(StartUp, ExecutableLinksNoQtNorLittleCMS) {
    const auto result = runCommand({"/usr/bin/ldd", ULVO_EXECUTABLE});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_NE(result.standardOutput.find("libc.so"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("Qt"), std::string::npos) << result.standardOutput;
    // Little CMS is opened on first use, so the command line and the helper never map it.
    EXPECT_EQ(result.standardOutput.find("liblcms2"), std::string::npos) << result.standardOutput;
}

// The executable finds its libraries where the system keeps them, never in the folder it is
// started from: a file there named like one of them is neither loaded nor in the way.
TEST(StartUp, LibrariesInTheCurrentFolderAreNeverLoaded) {
    test::TempDir dir;
    const auto folder = dir / "start-here";
    std::filesystem::create_directories(folder);
    for (const char* library : {"libc.so.6", "libm.so.6"}) {
        std::ofstream planted(folder / library);
        planted << "not a library\n";
    }
    const auto result = runCommand(
        {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" cli list displays --json", folder.string(), ULVO_EXECUTABLE},
        isolatedEnvironment(dir));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_NE(result.standardOutput.find("\"command\" : \"list displays\""), std::string::npos)
        << result.standardOutput;
}

// The display servers' client libraries are opened when their backend is chosen, never by a
// process that does not use them (the command line on another backend, the DDC helper).
const char* const displayServerLibraries[] = {"libX11", "libXrandr", "libxcb", "libwayland-client", "libffi"};

TEST(StartUp, TheSimulatedWorldNeverMapsTheDisplayServersLibraries) {
    const auto linked = runCommand({"/usr/bin/ldd", ULVO_EXECUTABLE});
    ASSERT_EQ(linked.exitStatus, 0) << linked.standardError;
    for (const char* library : displayServerLibraries)
        EXPECT_EQ(linked.standardOutput.find(library), std::string::npos) << linked.standardOutput;

    // The dynamic loader names every object it maps, dlopen included.
    test::TempDir dir;
    for (const char* platform : {"simulated", ""}) {
        SCOPED_TRACE(std::string("ULVO_PLATFORM=") + platform);
        const auto environment = isolatedEnvironment(dir, {{"ULVO_PLATFORM", platform}, {"LD_DEBUG", "files"}});
        const auto listed = runCommand({ULVO_EXECUTABLE, "cli", "list", "displays"}, environment);
        const auto helped = runCommand({ULVO_EXECUTABLE, "ddc-transport-helper"}, environment,
                                       R"({"operation":"resolve","displayID":2})");
        for (const auto* run : {&listed, &helped}) {
            EXPECT_EQ(run->exitStatus, 0);
            ASSERT_NE(run->standardError.find("file=libc.so"), std::string::npos) << "the loader reports what it maps";
            for (const char* library : displayServerLibraries)
                EXPECT_EQ(run->standardError.find(library), std::string::npos) << library;
        }
    }
}

// The Wayland backend opens its client library when it is chosen: one the loader finds but cannot
// use ends the command with what to install, never a crash, and the other backends never look.
TEST(StartUp, AnUnusableWaylandClientLibraryIsReportedOnlyWhenWaylandIsChosen) {
    struct PlantedLibraryCase {
        std::string name;
        std::function<void(const std::filesystem::path&)> plant;
        std::string problem;
    };
    const PlantedLibraryCase cases[] = {
        {"not a library", [](const auto& path) { std::ofstream(path) << "not a library\n"; },
         "cannot load libwayland-client.so.0 ("},
        {"another library",
         [](const auto& path) { std::filesystem::copy_file("/lib/x86_64-linux-gnu/libm.so.6", path); },
         "libwayland-client.so.0 lacks wl_display_connect_to_fd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name == "another library" && !std::filesystem::exists("/lib/x86_64-linux-gnu/libm.so.6")) continue;
        test::TempDir dir;
        const auto planted = dir / "planted";
        std::filesystem::create_directories(planted);
        c.plant(planted / "libwayland-client.so.0");
        const auto chosen = runCommand({ULVO_EXECUTABLE, "cli", "list", "displays"},
                                       isolatedEnvironment(dir, {{"ULVO_PLATFORM", "wayland"},
                                                                 {"WAYLAND_DISPLAY", "wayland-absent"},
                                                                 {"XDG_RUNTIME_DIR", dir.path().string()},
                                                                 {"LD_LIBRARY_PATH", planted.string()}}));
        EXPECT_EQ(chosen.exitStatus, 3) << chosen.standardError;
        EXPECT_NE(chosen.standardError.find("cannot use the Wayland session: "), std::string::npos)
            << chosen.standardError;
        EXPECT_NE(chosen.standardError.find(c.problem), std::string::npos) << chosen.standardError;
        EXPECT_NE(chosen.standardError.find("install libwayland-client0"), std::string::npos) << chosen.standardError;

        const auto simulated = runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"},
                                          isolatedEnvironment(dir, {{"LD_LIBRARY_PATH", planted.string()}}));
        EXPECT_EQ(simulated.exitStatus, 0) << simulated.standardError;
        EXPECT_NE(simulated.standardOutput.find("\"command\" : \"list displays\""), std::string::npos)
            << simulated.standardOutput;
    }
}

TEST(StartUp, DispatchesEachModeThroughTheRealExecutable) {
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        int status;
        std::string errorContains;
    };
    const std::map<std::string, std::string> offscreen{{"QT_QPA_PLATFORM", "offscreen"},
                                                       {"ULVO_INTERFACE_SMOKE_TEST", "1"}};
    const Case cases[] = {
        // The command line answers on its own streams, without the interface.
        {{"cli", "list", "displays"}, {}, 0, ""},
        {{"--", "cli"}, {}, 1, "Usage:"},
        // No request on standard input: the helper runs and refuses it.
        {{"ddc-transport-helper", "ignored"}, {}, 64, ""},
        {{}, offscreen, 0, ""},
        {{"--"}, offscreen, 0, ""},
        {{"--", "--", "cli"}, offscreen, 0, ""},
        {{"CLI"}, offscreen, 0, ""},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::vector<std::string> argv{ULVO_EXECUTABLE};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto result = runCommand(argv, isolatedEnvironment(dir, c.environment));
        std::string described;
        for (const auto& a : c.arguments) described += "'" + a + "' ";
        EXPECT_EQ(result.exitStatus, c.status) << described << result.standardError;
        if (!c.errorContains.empty())
            EXPECT_NE(result.standardError.find(c.errorContains), std::string::npos)
                << described << result.standardError;
        else
            EXPECT_EQ(result.standardError.find("ulvo:"), std::string::npos) << described << result.standardError;
    }
}

// `--version` and `--help` print and end with 0, as every Linux program does, with no display and
// no interface started; the command line's version is the program's.
TEST(StartUp, VersionAndHelpPrintAndEnd) {
    struct PrintedAnswerCase {
        std::vector<std::string> arguments;
        std::vector<std::string> printed;
    };
    const std::string version = std::string("ulvo ") + ULVO_PROJECT_VERSION + "\n";
    const PrintedAnswerCase cases[] = {
        {{"--version"}, {version}},
        {{"--", "--version"}, {version}},
        {{"cli", "--version"}, {version}},
        {{"--help"}, {"Usage:\n", "  ulvo [URL] ", "  ulvo cli COMMAND", "ulvo cli help", "  ulvo --version "}},
        {{"-h"}, {"Usage:\n", "  ulvo --help "}},
    };
    for (const auto& c : cases) {
        std::string described;
        for (const auto& a : c.arguments) described += "'" + a + "' ";
        SCOPED_TRACE(described);
        test::TempDir dir;
        std::vector<std::string> argv{ULVO_EXECUTABLE};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto result = runCommand(argv, isolatedEnvironment(dir));
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardError, "");
        for (const auto& words : c.printed)
            EXPECT_NE(result.standardOutput.find(words), std::string::npos) << result.standardOutput;
        if (c.printed.front() == version) {
            EXPECT_EQ(result.standardOutput, version);
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "defaults")) << "no mode ran";
    }
}

// The help names every value ULVO_PLATFORM takes, in the order of the table of desktops, which a
// new desktop's row joins: the dispatcher's own list is written from it.
TEST(StartUp, HelpNamesEveryDesktopOfTheTable) {
    std::string names;
    for (const auto& desktop : platform::desktops()) names += (names.empty() ? "" : ", ") + std::string(desktop.name);
    test::TempDir dir;
    const auto result = runCommand({ULVO_EXECUTABLE, "--help"}, isolatedEnvironment(dir));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_NE(result.standardOutput.find("ULVO_PLATFORM chooses where displays come from (" + names + ");\n"),
              std::string::npos)
        << result.standardOutput;
}

TEST(StartUp, InterfaceWithoutDisplaySaysSoInsteadOfAborting) {
    test::TempDir dir;
    const auto result = runCommand({ULVO_EXECUTABLE}, isolatedEnvironment(dir));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardError.find("no graphical display"), std::string::npos) << result.standardError;
}

TEST(StartUp, InterfaceWithUnreachableX11DisplaySaysSo) {
    test::TempDir dir;
    const auto result = runCommand({ULVO_EXECUTABLE}, isolatedEnvironment(dir, {{"DISPLAY", ":987"}}));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardError.find("cannot connect to the X display :987"), std::string::npos)
        << result.standardError;
}

TEST(StartUp, MissingInterfaceLibraryIsReportedNotFatal) {
    test::TempDir dir;
    const auto lonely = dir / "ulvo";
    std::filesystem::copy_file(ULVO_EXECUTABLE, lonely);
    const auto result = runCommand({lonely.string()}, isolatedEnvironment(dir, {{"QT_QPA_PLATFORM", "offscreen"}}));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardError.find("the interface could not be loaded"), std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("libulvo-interface.so"), std::string::npos) << result.standardError;

    // The command line and the helper never need the library.
    const auto cli = runCommand({lonely.string(), "cli"}, isolatedEnvironment(dir));
    EXPECT_EQ(cli.standardError.find("interface"), std::string::npos) << cli.standardError;
}

// Each mode loads its own library and no other's: the DDC helper, started three times for every
// monitor write, maps neither the command line nor ICU nor Qt; the command line maps neither the
// helper's library nor Qt.
TEST(StartUp, EachModeMapsOnlyItsOwnLibrary) {
    test::TempDir dir;
    const auto environment = isolatedEnvironment(dir, {{"LD_DEBUG", "files"}});
    const auto listed = runCommand({ULVO_EXECUTABLE, "cli", "list", "displays"}, environment);
    const auto helped =
        runCommand({ULVO_EXECUTABLE, "ddc-transport-helper"}, environment, R"({"operation":"resolve","displayID":2})");
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    ASSERT_EQ(helped.exitStatus, 0) << helped.standardError;
    EXPECT_NE(helped.standardOutput.find("\"status\":0"), std::string::npos) << helped.standardOutput;
    // The loader names every object it maps, dlopen included.
    const auto maps = [](const test::CommandResult& run, const char* library) {
        return run.standardError.find(std::string("file=") + library) != std::string::npos ||
               run.standardError.find(std::string("/") + library) != std::string::npos;
    };
    EXPECT_TRUE(maps(helped, "libulvo-ddc-helper.so")) << helped.standardError;
    EXPECT_TRUE(maps(listed, "libulvo-cli.so")) << listed.standardError;
    for (const char* library : {"libulvo-cli.so", "libulvo-interface.so", "libicu", "libQt6"})
        EXPECT_FALSE(maps(helped, library)) << library;
    for (const char* library : {"libulvo-ddc-helper.so", "libulvo-interface.so", "libQt6"})
        EXPECT_FALSE(maps(listed, library)) << library;
}

// The first object the loader searches for the symbols of `library` (LD_DEBUG=scopes prints each
// object's scopes in the order they are searched), or nothing when it printed none.
std::string firstSearchedFor(const std::string& loaderLog, const std::string& library) {
    std::istringstream lines(loaderLog);
    bool inLibrary = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("object=") != std::string::npos) {
            inLibrary = line.find("/" + library + " [") != std::string::npos;
            continue;
        }
        const auto scope = line.find("scope 0: ");
        if (!inLibrary || scope == std::string::npos) continue;
        std::istringstream words(line.substr(scope + 9));
        std::string first;
        words >> first;
        return first;
    }
    return {};
}

// The command line and the helper, started for every command and every monitor write, look up
// their symbols and their runtime's in their own dependencies first: the executable and the C
// library in front define none of them, and every relocation at load searched them in vain. Not
// where something was preloaded in front of the C library (an allocator, valgrind), which the
// libraries would otherwise bypass, nor for the interface, whose toolkit is not ours; nor in a
// sanitized build, whose runtime is such a thing.
TEST(StartUp, TheModeLibrariesBindInTheirOwnDependenciesFirstUnlessSomethingIsPreloaded) {
    struct LookupOrderCase {
        std::vector<std::string> arguments;
        std::string input;
        std::string library;
        std::string preloaded;
        bool ownFirst;
    };
    const std::string commandLine = "libulvo-cli.so";
    const std::string helper = "libulvo-ddc-helper.so";
    const std::string request = R"({"operation":"resolve","displayID":2})";
    const LookupOrderCase cases[] = {
        {{"cli", "list", "displays"}, "", commandLine, "", !test::builtWithAddressSanitizer},
        {{"ddc-transport-helper"}, request, helper, "", !test::builtWithAddressSanitizer},
        {{"cli", "list", "displays"}, "", commandLine, "libm.so.6", false},
        {{"ddc-transport-helper"}, request, helper, "libm.so.6", false},
        {{}, "", "libulvo-interface.so", "", false},
    };
    const std::string executable = std::filesystem::path(ULVO_EXECUTABLE).filename().string();
    for (const auto& c : cases) {
        // AddressSanitizer's runtime must come first among the loaded objects: a program of that
        // build stops at once when anything is preloaded in front of it.
        if (test::builtWithAddressSanitizer && !c.preloaded.empty()) continue;
        SCOPED_TRACE(c.library + (c.preloaded.empty() ? "" : " with " + c.preloaded + " preloaded"));
        test::TempDir dir;
        std::vector<std::string> argv{ULVO_EXECUTABLE};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto run = runCommand(
            argv, isolatedEnvironment(dir, {{"LD_DEBUG", "scopes"}, {"LD_PRELOAD", c.preloaded}}), c.input);
        if (!c.arguments.empty()) {
            EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        }
        const auto first = firstSearchedFor(run.standardError, c.library);
        ASSERT_FALSE(first.empty()) << "the loader names the scopes of " << c.library << ":\n" << run.standardError;
        if (c.ownFirst) {
            EXPECT_TRUE(first.ends_with("/" + c.library)) << first;
        } else {
            EXPECT_TRUE(first.ends_with("/" + executable) || first == executable) << first;
        }
    }
}

// The executable takes no copies of the C library's variables (stdout, stderr): the libraries that
// bind in their own dependencies first would use the C library's own, and the two would part.
TEST(StartUp, TheExecutableCopiesNoVariableOfTheCLibrary) {
    if (!std::filesystem::exists("/usr/bin/readelf")) GTEST_SKIP() << "readelf is missing";
    const auto relocations = runCommand({"/usr/bin/readelf", "--relocs", "--wide", ULVO_EXECUTABLE});
    ASSERT_EQ(relocations.exitStatus, 0) << relocations.standardError;
    EXPECT_NE(relocations.standardOutput.find("GLIBC"), std::string::npos) << relocations.standardOutput;
    EXPECT_EQ(relocations.standardOutput.find("_COPY "), std::string::npos) << relocations.standardOutput;
}

// Each mode library gives the loader one symbol, its entry point: whatever else it exported would
// be looked up and bound at every start (and could be interposed by another library's).
TEST(StartUp, EachModeLibraryExportsOnlyItsEntryPoint) {
    if (!std::filesystem::exists("/usr/bin/readelf")) GTEST_SKIP() << "readelf is missing";
    // A sanitized build keeps every section, so the standard library's type information that the
    // libraries' code names (default visibility in the std namespace) stays in and is exported;
    // the build that ships drops what the entry point cannot reach.
    if (test::builtWithAddressSanitizer) GTEST_SKIP() << "a sanitized build keeps every section";
    const std::pair<const char*, const char*> libraries[] = {{"libulvo-cli.so", "ulvo_cli_run"},
                                                             {"libulvo-ddc-helper.so", "ulvo_ddc_helper_run"}};
    for (const auto& [library, entry] : libraries) {
        SCOPED_TRACE(library);
        const auto path = std::filesystem::path(ULVO_EXECUTABLE).parent_path() / library;
        const auto symbols = runCommand({"/usr/bin/readelf", "--dyn-syms", "--wide", path.string()});
        ASSERT_EQ(symbols.exitStatus, 0) << symbols.standardError;
        std::vector<std::string> exported;
        std::istringstream lines(symbols.standardOutput);
        for (std::string line; std::getline(lines, line);) {
            // "Num: Value Size Type Bind Vis Ndx Name": defined (not UND) and seen from outside.
            std::istringstream words(line);
            std::string number, value, size, type, bind, visibility, section, name;
            if (!(words >> number >> value >> size >> type >> bind >> visibility >> section >> name)) continue;
            if (section == "UND" || (bind != "GLOBAL" && bind != "WEAK" && bind != "UNIQUE")) continue;
            exported.push_back(name);
        }
        EXPECT_EQ(exported, std::vector<std::string>{entry});
    }
}

// The helper's library is bound to nothing of the C library's private interface, which changes
// with every build of the C library: only to its public, versioned functions.
TEST(StartUp, TheHelperLibraryNeedsOnlyThePublicCLibrary) {
    if (!std::filesystem::exists("/usr/bin/readelf")) GTEST_SKIP() << "readelf is missing";
    const auto library = std::filesystem::path(ULVO_EXECUTABLE).parent_path() / "libulvo-ddc-helper.so";
    const auto versions = runCommand({"/usr/bin/readelf", "--version-info", "--dynamic", library.string()});
    ASSERT_EQ(versions.exitStatus, 0) << versions.standardError;
    EXPECT_NE(versions.standardOutput.find("GLIBC_2.2.5"), std::string::npos) << versions.standardOutput;
    EXPECT_EQ(versions.standardOutput.find("GLIBC_PRIVATE"), std::string::npos) << versions.standardOutput;
    EXPECT_EQ(versions.standardOutput.find("libulvo-cli.so"), std::string::npos) << versions.standardOutput;
}

// An executable without its mode libraries beside it (a copy on its own, an installation missing
// files) says which file is missing and what to do, with the status each mode ends with when it
// cannot do its work: the helper's "no platform" (69), the command line's "did not complete" (3).
TEST(StartUp, AMissingModeLibraryIsReportedWithItsName) {
    struct MissingLibraryCase {
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string said;
    };
    test::TempDir dir;
    const auto lonely = dir / "ulvo";
    std::filesystem::copy_file(ULVO_EXECUTABLE, lonely);
    const MissingLibraryCase cases[] = {
        {{"ddc-transport-helper"},
         R"({"operation":"resolve","displayID":2})",
         69,
         "ulvo: the DDC helper could not be loaded (" + (dir / "libulvo-ddc-helper.so").string()},
        {{"cli", "list", "displays", "--json"},
         "",
         3,
         "ulvo: the command line could not be loaded (" + (dir / "libulvo-cli.so").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> argv{lonely.string()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto result = runCommand(argv, isolatedEnvironment(dir), c.input);
        EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_NE(result.standardError.find(c.said), std::string::npos) << result.standardError;
        EXPECT_NE(result.standardError.find("install Ulvo again"), std::string::npos) << result.standardError;
    }
}

// On a server of its own that picked a free display number and said so once it took
// connections, so no other server on the machine can take the number first.
TEST(StartUp, InterfaceOpensItsWindowUnderXvfb) {
    std::string problem;
    const auto xvfb = test::XvfbKeyboardServer::start(&problem);
    if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;
    test::TempDir dir;
    const auto result = runCommand({ULVO_EXECUTABLE}, isolatedEnvironment(dir, {{"DISPLAY", xvfb->display()},
                                                                                {"QT_QPA_PLATFORM", "xcb"},
                                                                                {"ULVO_INTERFACE_SMOKE_TEST", "1"}}));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

// Qt ends a process whose window system cannot start with abort() (exit 134, a core dump); the
// interface says why and what to check instead, whichever window system failed.
TEST(StartUp, AWindowSystemThatCannotStartIsReportedNotAborted) {
    struct WindowSystemCase {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string named;
    };
    test::TempDir dir;
    const auto nobodyListens = (dir / "wayland-nobody").string();
    const WindowSystemCase cases[] = {
        {"a Wayland session whose compositor does not answer, no X11",
         {{"WAYLAND_DISPLAY", nobodyListens}},
         "WAYLAND_DISPLAY=" + nobodyListens},
        {"Qt's Wayland platform asked for, no compositor",
         {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", dir.path().string()}},
         "QT_QPA_PLATFORM=wayland"},
        {"a platform plugin that does not exist",
         {{"QT_QPA_PLATFORM", "no-such-window-system"}},
         "no-such-window-system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = runCommand({ULVO_EXECUTABLE}, isolatedEnvironment(dir, c.environment));
        EXPECT_EQ(result.exitStatus, 1) << result.standardError;
        EXPECT_NE(result.standardError.find("ulvo: the interface cannot open a window"), std::string::npos)
            << result.standardError;
        EXPECT_NE(result.standardError.find(c.named), std::string::npos) << result.standardError;
        EXPECT_NE(result.standardError.find("qt6-wayland"), std::string::npos) << result.standardError;
    }
}

} // namespace
} // namespace ulvo
