#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Support/OffscreenInterfaceEnvironment.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

std::string packagedFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> packageTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The usage lines the command line prints for `ulvo cli help`, without their "  ulvo cli " lead.
std::vector<std::string> cliUsageLines(const std::string& help) {
    std::vector<std::string> lines;
    for (const auto& line : packageTextLines(help))
        if (line.starts_with("  ulvo cli ")) lines.push_back(line.substr(std::string("  ulvo cli ").size()));
    return lines;
}

// The package is built once for the suite, from the build tree the tests run in, and unpacked
// beside it: each case checks one thing about the same package.
class DebianPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists("/usr/bin/dpkg-deb")) return;
        folder = std::make_unique<test::TempDir>();
        const auto buildFolder = std::filesystem::path(ULVO_EXECUTABLE).parent_path();
        packOutcome = test::runCommand({"/usr/bin/env", "cpack", "--config",
                                        (buildFolder / "CPackConfig.cmake").string(), "-B", folder->path().string()});
        for (const auto& entry : std::filesystem::directory_iterator(folder->path()))
            if (entry.path().extension() == ".deb") package = entry.path();
        if (package.empty()) return;
        root = folder->path() / "root";
        unpackOutcome = test::runCommand({"/usr/bin/dpkg-deb", "-x", package.string(), root.string()});
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/dpkg-deb")) GTEST_SKIP() << "not a Debian system (no dpkg-deb)";
        ASSERT_FALSE(package.empty()) << "cpack made no package:\n"
                                      << packOutcome.standardOutput << packOutcome.standardError;
        ASSERT_EQ(unpackOutcome.exitStatus, 0) << unpackOutcome.standardError;
    }

    static std::string controlField(const std::string& field) {
        return test::runCommand({"/usr/bin/dpkg-deb", "-f", package.string(), field}).standardOutput;
    }

    static std::filesystem::path sourceFile(const std::string& relative) {
        return std::filesystem::path(ULVO_SOURCE_DIR) / relative;
    }

    static inline std::unique_ptr<test::TempDir> folder;
    static inline test::CommandResult packOutcome;
    static inline test::CommandResult unpackOutcome;
    static inline std::filesystem::path package;
    static inline std::filesystem::path root;
};

TEST_F(DebianPackageTest, HoldsEveryFileWhereTheSystemLooksForIt) {
    EXPECT_TRUE(std::regex_match(package.filename().string(), std::regex(R"(ulvo_[0-9][0-9.]*_[a-z0-9]+\.deb)")))
        << package.filename();
    const auto listed = test::runCommand({"/usr/bin/dpkg-deb", "-c", package.string()});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    std::set<std::string> paths;
    for (const auto& line : packageTextLines(listed.standardOutput)) {
        // "-rwxr-xr-x root/root 123 2026-12-14 07:00 ./usr/lib/ulvo/ulvo", a link followed by " -> target".
        const auto start = line.find(" ./");
        if (start == std::string::npos) continue;
        paths.insert(line.substr(start + 2, line.find(" -> ") == std::string::npos ? std::string::npos
                                                                                   : line.find(" -> ") - start - 2));
    }
    for (const char* expected : {
             "/usr/bin/ulvo",
             "/usr/lib/ulvo/ulvo",
             "/usr/lib/ulvo/libulvo-interface.so",
             "/usr/share/applications/org.ulvo.Ulvo.desktop",
             "/usr/share/icons/hicolor/scalable/apps/ulvo.svg",
             "/usr/lib/udev/rules.d/60-ulvo-i2c.rules",
             "/usr/lib/modules-load.d/ulvo-i2c-dev.conf",
             "/usr/share/metainfo/org.ulvo.Ulvo.metainfo.xml",
             "/usr/share/man/man1/ulvo.1.gz",
             "/usr/share/bash-completion/completions/ulvo",
             "/usr/share/doc/ulvo/copyright",
             "/usr/share/doc/ulvo/changelog.gz",
         })
        EXPECT_TRUE(paths.contains(expected)) << expected << " is not in the package:\n" << listed.standardOutput;
    // Nothing of the build's own: no tests, simulator or benchmarks.
    for (const auto& path : paths) EXPECT_TRUE(path.starts_with("/usr/")) << path;
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [](const std::string& path) {
                                return path.find("test") != std::string::npos ||
                                       path.find("ulvo-sim") != std::string::npos ||
                                       path.find("benchmark") != std::string::npos;
                            }),
              0)
        << listed.standardOutput;
    EXPECT_TRUE(std::filesystem::is_symlink(root / "usr/bin/ulvo"));
    EXPECT_EQ(std::filesystem::read_symlink(root / "usr/bin/ulvo"), "../lib/ulvo/ulvo");
}

// Dependencies come from the binaries (the interface library's Qt), with the libraries opened by
// name at run time beside them.
TEST_F(DebianPackageTest, DependsOnWhatItsBinariesLinkAndOpen) {
    const auto depends = controlField("Depends");
    for (const char* dependency : {"libc6", "libqt6widgets6", "libqt6dbus6", "libsystemd0", "libwayland-client0",
                                   "libx11-6", "libxrandr2", "liblcms2-2", "qt6-qpa-plugins"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " missing from " << depends;
}

// The changelog's latest entry is the version packed: a release that forgot it would carry an
// older version's notes.
TEST_F(DebianPackageTest, ItsChangelogNamesThePackagedVersion) {
    const auto version = packageTextLines(controlField("Version"));
    ASSERT_EQ(version.size(), 1u);
    const auto changelog =
        test::runCommand({"/bin/sh", "-c", "gzip -dc \"$0\"", (root / "usr/share/doc/ulvo/changelog.gz").string()});
    ASSERT_EQ(changelog.exitStatus, 0) << changelog.standardError;
    const auto lines = packageTextLines(changelog.standardOutput);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("ulvo (" + version.front() + ") ")) << lines.front();
}

// Installing tells a running udev to read the rule, loads i2c-dev and applies the rule to the
// buses already there; removal makes udev forget the rule. Inside a chroot, or where no udev
// runs, the scripts do nothing, and a module that cannot be loaded fails nothing. The scripts run
// against stand-ins for udevadm, modprobe and systemd-detect-virt that note what they were asked,
// in a mount namespace whose /run/udev is a folder of the test's own (root only).
TEST_F(DebianPackageTest, MaintainerScriptsApplyTheAccessFilesOnlyWhereUdevRuns) {
    test::TempDir dir;
    const auto extracted = test::runCommand({"/usr/bin/dpkg-deb", "-e", package.string(), (dir / "control").string()});
    ASSERT_EQ(extracted.exitStatus, 0) << extracted.standardError;
    for (const char* script : {"postinst", "postrm"}) {
        EXPECT_EQ(std::filesystem::status(dir / "control" / script).permissions() & std::filesystem::perms::owner_exec,
                  std::filesystem::perms::owner_exec)
            << script;
        const auto checked = test::runCommand({"/bin/sh", "-n", (dir / "control" / script).string()});
        EXPECT_EQ(checked.exitStatus, 0) << script << ": " << checked.standardError;
    }
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/unshare") ||
        !std::filesystem::is_directory("/run/udev") || !std::filesystem::exists("/usr/bin/perl"))
        GTEST_SKIP() << "running the scripts against a udev folder of the test's own needs root, unshare, perl "
                        "and /run/udev";

    const auto stubs = dir / "stubs";
    std::filesystem::create_directories(stubs);
    const auto log = dir / "calls.log";
    for (const auto& [name, status] : std::vector<std::pair<std::string, std::string>>{
             {"udevadm", "${UDEVADM_STATUS:-0}"}, {"modprobe", "${MODPROBE_STATUS:-0}"}}) {
        std::ofstream(stubs / name) << "#!/bin/sh\necho \"" << name << " $*\" >> \"$CALLS\"\nexit " << status << "\n";
        std::filesystem::permissions(stubs / name, std::filesystem::perms::owner_all);
    }
    // Says "in a chroot" (0) or not (1), as asked.
    std::ofstream(stubs / "systemd-detect-virt") << "#!/bin/sh\nexit ${CHROOT_STATUS:-1}\n";
    std::filesystem::permissions(stubs / "systemd-detect-virt", std::filesystem::perms::owner_all);

    const std::string reload = "udevadm control --reload-rules";
    const std::string load = "modprobe i2c-dev";
    const std::string trigger = "udevadm trigger --subsystem-match=i2c-dev --action=change";
    struct ScriptCase {
        const char* name;
        const char* script;
        const char* argument;
        bool udevRuns;
        bool chroot;
        bool commandsFail;
        std::vector<std::string> calls;
    };
    const ScriptCase cases[] = {
        {"installed", "postinst", "configure", true, false, false, {reload, load, trigger}},
        {"installed; nothing can be loaded or reloaded",
         "postinst",
         "configure",
         true,
         false,
         true,
         {reload, load, trigger}},
        {"installed in a chroot", "postinst", "configure", true, true, false, {}},
        {"installed where no udev runs", "postinst", "configure", false, false, false, {}},
        {"an upgrade undone", "postinst", "abort-upgrade", true, false, false, {}},
        {"removed", "postrm", "remove", true, false, false, {reload, trigger}},
        {"purged", "postrm", "purge", true, false, false, {reload, trigger}},
        {"removed in a chroot", "postrm", "remove", true, true, false, {}},
        {"replaced by a newer version", "postrm", "upgrade", true, false, false, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(log);
        // udevd's control socket is what tells a running udev.
        const std::string socket =
            testCase.udevRuns ? "perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"/run/udev/control\", "
                                "Listen => 1) or die $!' && "
                              : "";
        const auto ran =
            test::runCommand({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                              "mount -t tmpfs tmpfs /run/udev && " + socket + "PATH=\"$0:$PATH\" /bin/sh \"$1\" \"$2\"",
                              stubs.string(), (dir / "control" / testCase.script).string(), testCase.argument},
                             {{"CALLS", log.string()},
                              {"CHROOT_STATUS", testCase.chroot ? "0" : "1"},
                              {"UDEVADM_STATUS", testCase.commandsFail ? "1" : "0"},
                              {"MODPROBE_STATUS", testCase.commandsFail ? "1" : "0"}});
        EXPECT_EQ(ran.exitStatus, 0) << ran.standardOutput << ran.standardError;
        std::vector<std::string> calls;
        if (std::filesystem::exists(log)) calls = packageTextLines(packagedFileText(log));
        EXPECT_EQ(calls, testCase.calls);
    }
}

// lintian finds no error; every warning it still gives is one the packaging code explains. Two jobs,
// as the build's budget allows (lintian takes one per processor otherwise).
TEST_F(DebianPackageTest, LintianFindsNoErrorAndEveryWarningIsExplained) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/lintian")) << "lintian is missing: run scripts/setup";
    const auto checked = test::runCommand(
        {"/usr/bin/lintian", "--no-cfg", "--jobs", "2", "--display-level", ">=warning", package.string()});
    const auto explanations = packagedFileText(sourceFile("cmake/UlvoDebianPackage.cmake"));
    for (const auto& line : packageTextLines(checked.standardOutput)) {
        EXPECT_FALSE(line.starts_with("E: ")) << line;
        std::smatch tag;
        if (std::regex_search(line, tag, std::regex(R"(^W: ulvo[^:]*: ([a-z0-9-]+))"))) {
            EXPECT_NE(explanations.find(tag[1].str()), std::string::npos)
                << "a warning the packaging code does not explain: " << line;
        }
    }
    EXPECT_EQ(checked.exitStatus, 0) << checked.standardOutput << checked.standardError;
}

// The unpacked program runs from where it was unpacked: the command line, and the interface,
// whose library it finds beside itself.
TEST_F(DebianPackageTest, TheUnpackedProgramRuns) {
    test::TempDir dir;
    const auto environment = test::offscreenInterfaceEnvironment(dir.path());
    const auto command = (root / "usr/bin/ulvo").string();
    const auto help = test::runCommand({command, "cli", "help"}, environment);
    EXPECT_EQ(help.exitStatus, 0) << help.standardError;
    EXPECT_FALSE(cliUsageLines(help.standardOutput).empty()) << help.standardOutput;
    const auto interface = test::runCommand({command}, environment);
    EXPECT_EQ(interface.exitStatus, 0) << interface.standardError;
    EXPECT_EQ(interface.standardError.find("could not be loaded"), std::string::npos) << interface.standardError;
}

// The software centre's metadata and the desktop entry pass their validators and name each other.
TEST_F(DebianPackageTest, MetadataAndDesktopEntryAreValid) {
    const auto metainfo = root / "usr/share/metainfo/org.ulvo.Ulvo.metainfo.xml";
    const auto validated = test::runCommand({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput << validated.standardError;

    const auto text = packagedFileText(metainfo);
    std::smatch id;
    ASSERT_TRUE(std::regex_search(text, id, std::regex("<id>([^<]+)</id>")));
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + id[1].str() + ".desktop</launchable>"), std::string::npos);
    const auto entry = root / "usr/share/applications" / (id[1].str() + ".desktop");
    ASSERT_TRUE(std::filesystem::exists(entry)) << entry;
    const auto entryText = packagedFileText(entry);
    EXPECT_NE(entryText.find("MimeType=x-scheme-handler/ulvo;x-scheme-handler/quillane;\n"), std::string::npos);
    for (const char* provided :
         {"<binary>ulvo</binary>", "x-scheme-handler/ulvo", "x-scheme-handler/quillane", "<content_rating"})
        EXPECT_NE(text.find(provided), std::string::npos) << provided;
    // A summary and every screenshot's caption in English and in Korean.
    const auto count = [&text](const std::string& what) {
        std::size_t found = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("<summary xml:lang=\"ko\">"), 1u);
    EXPECT_GT(count("<screenshot"), 1u);
    EXPECT_EQ(count("<caption>"), count("<screenshot") - 1);
    EXPECT_EQ(count("<caption xml:lang=\"ko\">"), count("<caption>"));

    const auto desktop = test::runCommand({"/usr/bin/desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.exitStatus, 0);
    EXPECT_EQ(desktop.standardOutput + desktop.standardError, "");
}

// man reads the page without a warning, and the page names every command the command line's own
// usage names, as it writes it.
TEST_F(DebianPackageTest, TheManualPageIsCleanAndNamesEveryCommand) {
    const auto page = root / "usr/share/man/man1/ulvo.1.gz";
    const std::map<std::string, std::string> plain{{"LC_ALL", "C.UTF-8"},
                                                   {"MANWIDTH", "1000"},
                                                   {"MANPAGER", "cat"},
                                                   {"PAGER", "cat"},
                                                   {"MAN_KEEP_FORMATTING", ""}};
    const auto read = test::runCommand({"/usr/bin/man", "--warnings", "-l", page.string()}, plain);
    EXPECT_EQ(read.exitStatus, 0);
    EXPECT_EQ(read.standardError, "");

    // Placeholders are set in italics on the page, not in angle brackets; spacing may differ.
    const auto normalised = [](std::string text) {
        text = std::regex_replace(text, std::regex("[<>]"), "");
        return std::regex_replace(text, std::regex("[ \t]+"), " ");
    };
    const auto rendered = normalised(read.standardOutput);
    const auto help = test::runCommand({(root / "usr/bin/ulvo").string(), "cli", "help"},
                                       test::offscreenInterfaceEnvironment(folder->path()));
    const auto usage = cliUsageLines(help.standardOutput);
    ASSERT_FALSE(usage.empty()) << help.standardOutput;
    for (const auto& line : usage)
        EXPECT_NE(rendered.find("ulvo cli " + normalised(line)), std::string::npos)
            << "the manual page lacks `ulvo cli " << line << "`";
    for (const char* section :
         {"ENVIRONMENT", "ULVO_PLATFORM", "ULVO_DEFAULTS_DIR", "ULVO_INSTANCE_NAME", "ULVO_SYSFS_ROOT", "EXIT STATUS",
          "FILES", "AUTOMATION URLS", "D-BUS", "org.ulvo.Ulvo.SafeAutomation", "HARDWARE ACCESS"})
        EXPECT_NE(rendered.find(section), std::string::npos) << section;
    // The footer names the version packed.
    const auto version = packageTextLines(controlField("Version"));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_NE(rendered.find("Ulvo " + version.front()), std::string::npos);
}

// bash, with the bash-completion package's loader finding the packaged file by the command's
// name, completes `ulvo cli` commands, their options, and the names of saved things, which it
// asks the unpacked program for.
TEST_F(DebianPackageTest, BashCompletesCommandsOptionsAndSavedNames) {
    ASSERT_TRUE(std::filesystem::exists("/usr/share/bash-completion/bash_completion"))
        << "bash-completion is missing: run scripts/setup";
    test::TempDir dir;
    auto environment = test::offscreenInterfaceEnvironment(dir.path());
    environment["XDG_DATA_DIRS"] = (root / "usr/share").string();
    environment["BASH_COMPLETION_USER_DIR"] = (dir / "none").string();
    environment["HOME"] = dir.path().string();
    const auto program = (root / "usr/bin/ulvo").string();
    // Completion runs in a folder holding files whose names a careless split of the usage lines
    // would expand "[--json]" to.
    std::filesystem::create_directories(dir / "here");
    for (const char* name : {"j", "s", "o", "n"}) std::ofstream(dir / "here" / name) << "\n";
    environment["COMPLETION_FOLDER"] = (dir / "here").string();
    // Prints, one a line, what completing the last word gives.
    const std::string completer = R"(
        cd "$COMPLETION_FOLDER" || exit 2
        source /usr/share/bash-completion/bash_completion
        __load_completion ulvo || { echo 'no completion for ulvo' >&2; exit 2; }
        function=$(complete -p ulvo | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        "$function" ulvo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}"
    )";
    struct CompletionCase {
        std::vector<std::string> words;
        std::set<std::string> expected;  // exactly these
        std::set<std::string> including; // at least these
    };
    const CompletionCase cases[] = {
        {{"cli", "li"}, {"list"}, {}},
        {{"cli", "list", ""}, {"presets", "scenes", "displays"}, {}},
        {{"cli", "read", "d"}, {"displays", "diagnostics"}, {}},
        {{"cli", "display-config", "plan", "--"}, {"--file", "--json"}, {}},
        {{"cli", "apply-safe-preset", "night", "--"}, {"--display", "--all-visible", "--json"}, {}},
        {{"cli", "apply-safe-preset", "night", "--json", "--"}, {"--display", "--all-visible"}, {}},
        {{"cl"}, {"cli"}, {}},
        {{"--"}, {"--version", "--help"}, {}},
        {{"cli", "--v"}, {"--version"}, {}},
        // Saved names, from the simulated world's built-in presets, scenes and displays.
        {{"cli", "apply-safe-preset", ""}, {}, {"neutral", "Neutral", "coding"}},
        {{"cli", "apply-safe-scene", "wo"}, {"work"}, {}},
        {{"cli", "apply-safe-scene", "work", "--display", ""}, {}, {"1", "2", "3"}},
        {{"cli", "display-config", "plan", "--file", (dir / "desk").string()}, {(dir / "desk.toml").string()}, {}},
    };
    std::ofstream(dir / "desk.toml") << "\n";
    for (const auto& testCase : cases) {
        std::vector<std::string> argv{"/bin/bash", "--norc", "--noprofile", "-c", completer, "complete", program};
        std::string typed;
        for (const auto& word : testCase.words) typed += " " + word;
        SCOPED_TRACE("ulvo" + typed);
        for (const auto& word : testCase.words) argv.push_back(word);
        const auto completed = test::runCommand(argv, environment);
        ASSERT_EQ(completed.exitStatus, 0) << completed.standardError;
        std::set<std::string> offered;
        for (const auto& line : packageTextLines(completed.standardOutput))
            if (!line.empty()) offered.insert(line);
        if (!testCase.expected.empty()) {
            EXPECT_EQ(offered, testCase.expected);
        }
        for (const auto& word : testCase.including)
            EXPECT_TRUE(offered.contains(word)) << word << " not offered; offered:\n" << completed.standardOutput;
    }
}

} // namespace
} // namespace ulvo
