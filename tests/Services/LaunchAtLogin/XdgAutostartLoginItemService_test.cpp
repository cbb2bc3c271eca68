/*
 * Checks how starting at login is switched on, switched off and reported through a desktop entry
 * in a session's autostart folder. Most tests wrap an XdgAutostartLoginItemService in a
 * LoginItemLaunchAtLoginController and point it at an entry inside a temporary configuration
 * folder, while the static helpers for folders and entry text are called directly. Controllers are
 * mostly built afresh for each step, so what one step hands to the next is the file on disk: a
 * test arranges that file, asks for a status or a change, then reads the file back.
 */
#include "Services/LaunchAtLogin/XdgAutostartLoginItemService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Services/LaunchAtLogin/LoginItemLaunchAtLoginController.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using AutostartCase = QuillaneLaunchAtLoginStatus::Case;

// Makes the parent folder first, so a test can place an entry before any autostart folder exists.
// An existing file is replaced, and binary mode keeps line ends such as \r\n as given. The stream
// closes on return, so the text can be read back at once.
void writeAutostartTestFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that is missing or cannot be opened gives an empty string rather than an exception, so a
// comparison with expected text simply fails.
std::string readAutostartTestFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists folders as well as files, so a temporary file left beside the entry would show up. A
// missing folder counts as an empty one.
std::vector<std::string> autostartFolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order, so the names are sorted to compare equal on every
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

class XdgAutostartTest : public ::testing::Test {
protected:
    // Must stay declared before entry, whose initialiser calls configHome.path(): members are
    // initialised in the order of their declaration.
    test::TempDir configHome;
    std::filesystem::path entry = XdgAutostartLoginItemService::entryPathIn(configHome.path());
    // Matters here as the text that ends up in the Exec line. A test that wants another path
    // assigns this field before it calls controller().
    std::filesystem::path executable = "/opt/ulvo/bin/ulvo";

    // Builds a new service and controller from the fields' present values on each call, with no
    // system-wide entries passed, so the status then depends on the user's own entry alone.
    LoginItemLaunchAtLoginController controller() {
        return LoginItemLaunchAtLoginController(std::make_shared<XdgAutostartLoginItemService>(entry, executable));
    }
};

TEST_F(XdgAutostartTest, TheEntryLivesInTheAutostartFolderOfTheSessionsConfigurationFolder) {
    EXPECT_EQ(entry, configHome.path() / "autostart" / "ulvo.desktop");
    // Null in either variable stands for an unset one, and a null result means that no
    // configuration folder can be named. A relative XDG_CONFIG_HOME such as "config" is passed
    // over in favour of .config under HOME, but a relative HOME has nothing left to fall back on.
    const struct {
        const char* name;
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"XDG_CONFIG_HOME set", "/srv/config", "/home/me", std::filesystem::path("/srv/config")},
        {"XDG_CONFIG_HOME relative", "config", "/home/me", std::filesystem::path("/home/me/.config")},
        {"XDG_CONFIG_HOME empty", "", "/home/me", std::filesystem::path("/home/me/.config")},
        {"only HOME", std::nullopt, "/home/me", std::filesystem::path("/home/me/.config")},
        {"HOME relative", std::nullopt, "me", std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The lookup is handed in as a function, so the cases run without changing the environment
        // of the test process.
        const auto folder = XdgAutostartLoginItemService::configHome([&](const char* name) {
            return std::string(name) == "XDG_CONFIG_HOME" ? testCase.configHome
                   : std::string(name) == "HOME"          ? testCase.home
                                                          : std::nullopt;
        });
        EXPECT_EQ(folder, testCase.expected);
    }
}

TEST_F(XdgAutostartTest, SystemFoldersComeFromXdgConfigDirsOrTheDefault) {
    using Folders = std::vector<std::filesystem::path>;
    EXPECT_EQ(XdgAutostartLoginItemService::systemConfigFolders("/a:/b"), (Folders{"/a", "/b"}));
    // Splitting at the colons gives "relative", an empty part, "/b" and another empty part; only
    // the absolute one is kept, and the order of the list is its order of importance.
    EXPECT_EQ(XdgAutostartLoginItemService::systemConfigFolders("relative::/b:"), (Folders{"/b"}));
    EXPECT_EQ(XdgAutostartLoginItemService::systemConfigFolders(""), (Folders{"/etc/xdg"}));
    EXPECT_EQ(XdgAutostartLoginItemService::systemConfigFolders(std::nullopt), (Folders{"/etc/xdg"}));
}

// A package may install a system-wide entry: without an entry of the user's own it starts the
// program, and switching off must override it rather than merely remove the user's entry.
TEST_F(XdgAutostartTest, ASystemEntryCountsUntilTheUserOverridesIt) {
    test::TempDir system;
    // These entries are told apart only by their place in the list given to the service: the first
    // outranks the second.
    const auto firstSystem = XdgAutostartLoginItemService::entryPathIn(system / "first");
    const auto secondSystem = XdgAutostartLoginItemService::entryPathIn(system / "second");
    const auto launchAtLogin = [&] {
        return LoginItemLaunchAtLoginController(std::make_shared<XdgAutostartLoginItemService>(
            entry, executable, std::vector<std::filesystem::path>{firstSystem, secondSystem}));
    };
    EXPECT_EQ(launchAtLogin().currentStatus().kind, AutostartCase::disabled);
    // Only the less important system folder has an entry now, which is enough to count as enabled.
    writeAutostartTestFile(secondSystem, "[Desktop Entry]\nExec=ulvo\n");
    EXPECT_EQ(launchAtLogin().currentStatus().kind, AutostartCase::enabled);
    // The more important system folder wins.
    writeAutostartTestFile(firstSystem, "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(launchAtLogin().currentStatus().kind, AutostartCase::disabled);
    // With the hiding entry gone, the second system entry decides again, so the program would
    // start at login when the next step switches it off.
    std::filesystem::remove(firstSystem);

    // Removing the user's entry could not switch this off, because the system entry would still
    // start the program. An entry that says it is switched off has to be written instead, and the
    // system file must keep its exact text.
    const auto off = launchAtLogin().setEnabled(false);
    EXPECT_EQ(off.status.kind, AutostartCase::disabled);
    EXPECT_TRUE(XdgAutostartLoginItemService::desktopEntryIsSwitchedOff(readAutostartTestFile(entry)));
    EXPECT_EQ(readAutostartTestFile(secondSystem), "[Desktop Entry]\nExec=ulvo\n");

    // The user's entry is now the one switched off, so enabling has to replace its content; an
    // entry that merely exists is not enough.
    const auto on = launchAtLogin().setEnabled(true);
    EXPECT_EQ(on.status.kind, AutostartCase::enabled);
    EXPECT_FALSE(XdgAutostartLoginItemService::desktopEntryIsSwitchedOff(readAutostartTestFile(entry)));

    // A hidden system entry leaves nothing to override: switching off removes the user's entry.
    writeAutostartTestFile(secondSystem, "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(launchAtLogin().setEnabled(false).status.kind, AutostartCase::disabled);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(XdgAutostartTest, StatusFollowsTheEntryOnDisk) {
    // The Hidden key counts only inside the [Desktop Entry] group, outside comments and in its
    // exact letter case, while spaces around the equals sign and a trailing carriage return do no
    // harm.
    const struct {
        const char* name;
        const char* text;
        AutostartCase status;
    } cases[] = {
        {"plain entry", "[Desktop Entry]\nType=Application\nExec=ulvo\n", AutostartCase::enabled},
        {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\nExec=ulvo\n", AutostartCase::disabled},
        {"hidden with spaces", "[Desktop Entry]\nHidden = true \r\n", AutostartCase::disabled},
        {"hidden false", "[Desktop Entry]\nHidden=false\n", AutostartCase::enabled},
        {"switched off the GNOME way", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", AutostartCase::disabled},
        {"hidden only in another group", "[Desktop Entry]\nExec=ulvo\n[Desktop Action x]\nHidden=true\n",
         AutostartCase::enabled},
        {"hidden only commented out", "[Desktop Entry]\n# Hidden=true\n", AutostartCase::enabled},
        {"hidden in another letter case", "[Desktop Entry]\nhidden=true\n", AutostartCase::enabled},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        writeAutostartTestFile(entry, testCase.text);
        EXPECT_EQ(controller().currentStatus(), QuillaneLaunchAtLoginStatus::of(testCase.status));
    }
    // With neither a user entry nor a system entry, the answer is disabled, not an error.
    std::filesystem::remove(entry);
    EXPECT_EQ(controller().currentStatus().kind, AutostartCase::disabled);
    // A folder where the entry file belongs can be read neither as on nor as off, so it has a
    // status of its own.
    std::filesystem::create_directories(entry);
    EXPECT_EQ(controller().currentStatus().kind, AutostartCase::unavailable);
    XdgAutostartLoginItemService withoutFolder(std::nullopt, executable);
    EXPECT_EQ(withoutFolder.status(), LoginItemRecordStatus::notFound);
}

TEST_F(XdgAutostartTest, EnablingWritesAnEntryThatStartsTheProgramAndDisablingRemovesIt) {
    auto launchAtLogin = controller();
    const auto enabled = launchAtLogin.setEnabled(true);
    EXPECT_EQ(enabled.status.kind, AutostartCase::enabled);
    // Compared as a whole, so any change to a key, its order or the final newline has to be made
    // here too.
    EXPECT_EQ(readAutostartTestFile(entry),
              "[Desktop Entry]\nType=Application\nName=Ulvo\nExec=\"/opt/ulvo/bin/ulvo\"\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(autostartFolderEntries(entry.parent_path()), std::vector<std::string>{"ulvo.desktop"});

    // No system entry needs overriding here, so the file is removed rather than rewritten as
    // hidden.
    const auto disabled = launchAtLogin.setEnabled(false);
    EXPECT_EQ(disabled.status.kind, AutostartCase::disabled);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(XdgAutostartTest, EnablingReplacesAHiddenEntryAndDisablingLeavesItAlone) {
    const std::string hidden = "[Desktop Entry]\nHidden=true\n";
    writeAutostartTestFile(entry, hidden);
    // Nothing to switch off: the user's own hidden entry stays as it is.
    EXPECT_EQ(controller().setEnabled(false).status.kind, AutostartCase::disabled);
    EXPECT_EQ(readAutostartTestFile(entry), hidden);

    EXPECT_EQ(controller().setEnabled(true).status.kind, AutostartCase::enabled);
    EXPECT_FALSE(XdgAutostartLoginItemService::desktopEntryIsSwitchedOff(readAutostartTestFile(entry)));
}

TEST_F(XdgAutostartTest, AFailedWriteLeavesNoPartOfAnEntryAndReportsTheFailure) {
    // Root ignores folder permissions, so the failures here are ones that bind every user: the
    // autostart folder's name taken by a file, and the entry's name taken by a folder.
    writeAutostartTestFile(entry.parent_path(), "not a folder");
    // Asking to enable with no entry in force is failed(true, false); the read-only test below
    // meets the mirror image, failed(false, true).
    const auto noFolder = controller().setEnabled(true);
    EXPECT_EQ(noFolder.status, QuillaneLaunchAtLoginStatus::failed(true, false));
    EXPECT_EQ(noFolder.message, "자동 실행을 켜지 못했습니다. macOS 로그인 항목을 확인하세요.");
    EXPECT_EQ(readAutostartTestFile(entry.parent_path()), "not a folder");

    std::filesystem::remove(entry.parent_path());
    // The child makes the folder at the entry's path non-empty, so a plain remove could not clear
    // it out of the way either.
    std::filesystem::create_directories(entry / "inside");
    const auto blocked = controller().setEnabled(true);
    EXPECT_EQ(blocked.status.kind, AutostartCase::failed);
    EXPECT_TRUE(blocked.status.requestedEnabled);
    // The temporary file the entry was written into is gone again.
    EXPECT_EQ(autostartFolderEntries(entry.parent_path()), std::vector<std::string>{"ulvo.desktop"});
    EXPECT_TRUE(std::filesystem::is_directory(entry));
}

TEST_F(XdgAutostartTest, AReadOnlyAutostartFolderFailsBothWaysAndKeepsTheEntry) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    const std::string existing = "[Desktop Entry]\nExec=ulvo\n";
    writeAutostartTestFile(entry, existing);
    // Read and search permission still let the entry be found and read, but nothing can be created
    // or removed in the folder.
    std::filesystem::permissions(entry.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto disable = controller().setEnabled(false);
    EXPECT_EQ(disable.status, QuillaneLaunchAtLoginStatus::failed(false, true));
    EXPECT_EQ(readAutostartTestFile(entry), existing);

    // Write permission has to come back for the test's own removal of the entry, and is then taken
    // away again for the enabling half.
    std::filesystem::permissions(entry.parent_path(), std::filesystem::perms::owner_all);
    std::filesystem::remove(entry);
    std::filesystem::permissions(entry.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto enable = controller().setEnabled(true);
    EXPECT_EQ(enable.status, QuillaneLaunchAtLoginStatus::failed(true, false));
    // The checks above are expectations that do not end the test, so this line is still reached
    // when one fails and the folder does not stay read-only.
    std::filesystem::permissions(entry.parent_path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(autostartFolderEntries(entry.parent_path()).empty());
}

TEST_F(XdgAutostartTest, ExecutablePathsAreQuotedSoTheSessionStartsExactlyThatFile) {
    // Two layers of escaping apply. In /opt/a$b the quoted argument needs \$, and the entry's
    // string value then doubles the backslash, so the file holds \\$. A single backslash becomes
    // two and then four. A percent sign is only doubled, and a space needs nothing beyond the
    // quotes.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/My Apps/ulvo", "Exec=\"/opt/My Apps/ulvo\"\n"},
        {"/opt/a$b/ulvo", "Exec=\"/opt/a\\\\$b/ulvo\"\n"},
        {"/opt/quote\"d/ulvo", "Exec=\"/opt/quote\\\\\"d/ulvo\"\n"},
        {"/opt/back\\slash/ulvo", "Exec=\"/opt/back\\\\\\\\slash/ulvo\"\n"},
        {"/opt/100%/ulvo", "Exec=\"/opt/100%%/ulvo\"\n"},
        {"/opt/tick`s/ulvo", "Exec=\"/opt/tick\\\\`s/ulvo\"\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        const auto text = XdgAutostartLoginItemService::desktopEntryText(testCase.path);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find(testCase.exec), std::string::npos) << *text;
    }
}

TEST_F(XdgAutostartTest, APathThatCannotBeWrittenIntoAnEntryIsRefusedWithoutWritingOne) {
    // The newline would end the Exec line and let the rest of the path stand as a Hidden key of
    // its own. The field is set before controller() reads it.
    executable = "/opt/ulvo\nHidden=false/ulvo";
    EXPECT_EQ(XdgAutostartLoginItemService::desktopEntryText(executable), std::nullopt);
    const auto result = controller().setEnabled(true);
    EXPECT_EQ(result.status, QuillaneLaunchAtLoginStatus::failed(true, false));
    EXPECT_FALSE(std::filesystem::exists(entry));

    XdgAutostartLoginItemService unknownProgram(entry, std::nullopt);
    // A value returned by registerItem is a failure: without a known program there is nothing to
    // put in the entry.
    EXPECT_TRUE(unknownProgram.registerItem().has_value());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

} // namespace
} // namespace ulvo
