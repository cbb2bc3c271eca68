/*
 * Runs the launch-at-login controller over real XDG autostart entries in temporary folders, so the
 * user's own configuration is not touched. The first fixture covers reading, writing, overriding
 * and removing an entry, including writes that the file system refuses. The second lays out an
 * installed program with links in bin folders and checks which command goes into the entry and how
 * entries in an earlier form are treated. Status comes from the files on disk, so tests change a
 * file and then ask the controller again. The order of steps within a test matters, because each
 * step starts from the files the last one left.
 */
#include "Services/LaunchAtLogin/AutostartLaunchAtLoginController.h"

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

#include "Models/Language.h"
#include "Platform/Linux/XdgAutostartService.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using AutostartCase = LaunchAtLoginStatus::Case;

// Creates missing parent folders first and replaces old content. Binary mode keeps line endings
// such as \r\n exactly as the test gives them.
void writeAutostartTestFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, so absence is checked separately with
// exists().
std::string readAutostartTestFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists names so that a test can also notice leftover temporary files. A missing folder counts as
// empty, and sorting is needed because directory_iterator has no fixed order.
std::vector<std::string> autostartFolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Launch at login over XDG autostart entries.
class XdgAutostartTest : public ::testing::Test {
protected:
    test::TempDir configHome;
    // Members are initialised in declaration order, so configHome has to stay above this line.
    std::filesystem::path entry = platform::XdgAutostartService::entryPathIn(configHome.path());
    // Only a path to be written into entries; no program exists there. A test may change it before
    // calling controller().
    std::filesystem::path executable = "/opt/ulvo/bin/ulvo";

    // Builds a new service on each call, so it picks up the current entry and executable, and
    // nothing remembered from an earlier call can hide a change on disk.
    AutostartLaunchAtLoginController controller() {
        return AutostartLaunchAtLoginController(std::make_shared<platform::XdgAutostartService>(entry, executable));
    }
};

// A package may install a system-wide entry: without an entry of the user's own it starts the
// program, and switching off must override it rather than merely remove the user's entry.
TEST_F(XdgAutostartTest, ASystemEntryCountsUntilTheUserOverridesIt) {
    // A second temporary folder keeps the system entries apart from the user's configHome.
    test::TempDir system;
    const auto firstSystem = platform::XdgAutostartService::entryPathIn(system / "first");
    const auto secondSystem = platform::XdgAutostartService::entryPathIn(system / "second");
    // The vector lists the system entries in order of importance, firstSystem before secondSystem.
    // The user's own entry comes before both.
    const auto launchAtLogin = [&] {
        return AutostartLaunchAtLoginController(std::make_shared<platform::XdgAutostartService>(
            entry, executable, std::vector<std::filesystem::path>{firstSystem, secondSystem}));
    };
    // No entry exists at any of the three places yet.
    EXPECT_EQ(launchAtLogin().currentStatus().kind, AutostartCase::disabled);
    writeAutostartTestFile(secondSystem, "[Desktop Entry]\nExec=ulvo\n");
    EXPECT_EQ(launchAtLogin().currentStatus().kind, AutostartCase::enabled);
    // The more important system folder wins.
    writeAutostartTestFile(firstSystem, "[Desktop Entry]\nHidden=true\n");
    // The hidden first entry masks the enabled second one; the search does not go on to find one
    // that is on.
    EXPECT_EQ(launchAtLogin().currentStatus().kind, AutostartCase::disabled);
    // Makes the enabled second entry count again, so that switching off below has something to
    // override.
    std::filesystem::remove(firstSystem);

    const auto off = launchAtLogin().setEnabled(false);
    EXPECT_EQ(off.status.kind, AutostartCase::disabled);
    // Removing nothing would leave the system entry in force, so switching off writes a user entry
    // that is itself switched off. The system file must keep its text.
    EXPECT_TRUE(platform::XdgAutostartService::desktopEntryIsSwitchedOff(readAutostartTestFile(entry)));
    EXPECT_EQ(readAutostartTestFile(secondSystem), "[Desktop Entry]\nExec=ulvo\n");

    const auto on = launchAtLogin().setEnabled(true);
    EXPECT_EQ(on.status.kind, AutostartCase::enabled);
    // Switching on has to undo the override just written; a switched-off user entry would
    // otherwise still win over the system one.
    EXPECT_FALSE(platform::XdgAutostartService::desktopEntryIsSwitchedOff(readAutostartTestFile(entry)));

    // A hidden system entry leaves nothing to override: switching off removes the user's entry.
    writeAutostartTestFile(secondSystem, "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(launchAtLogin().setEnabled(false).status.kind, AutostartCase::disabled);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(XdgAutostartTest, StatusFollowsTheEntryOnDisk) {
    // Hidden counts only as an active key of the [Desktop Entry] group, in exactly that letter
    // case. Spaces around the equals sign and a trailing carriage return do not matter, so "Hidden
    // = true \r\n" still switches the entry off.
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
        EXPECT_EQ(controller().currentStatus(), LaunchAtLoginStatus::of(testCase.status));
    }
    // Now the path itself varies: no file means simply off, while a folder in the file's place is
    // something that cannot be read, and so unavailable.
    std::filesystem::remove(entry);
    EXPECT_EQ(controller().currentStatus().kind, AutostartCase::disabled);
    std::filesystem::create_directories(entry);
    EXPECT_EQ(controller().currentStatus().kind, AutostartCase::unavailable);
    // Without any known entry path the service answers notFound rather than notRegistered.
    platform::XdgAutostartService withoutFolder(std::nullopt, executable);
    EXPECT_EQ(withoutFolder.status(), platform::AutostartRecordStatus::notFound);
}

TEST_F(XdgAutostartTest, EnablingWritesAnEntryThatStartsTheProgramAndDisablingRemovesIt) {
    // One controller serves both changes, so the second request must see the entry written by the
    // first.
    auto launchAtLogin = controller();
    const auto enabled = launchAtLogin.setEnabled(true);
    EXPECT_EQ(enabled.status.kind, AutostartCase::enabled);
    // Compares the full text, so key order counts too. The path is quoted in Exec but bare in
    // TryExec.
    EXPECT_EQ(readAutostartTestFile(entry),
              "[Desktop Entry]\nType=Application\nName=Ulvo\nTryExec=/opt/ulvo/bin/ulvo\n"
              "Exec=\"/opt/ulvo/bin/ulvo\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    // Only the finished entry may remain; a leftover temporary file would show up here.
    EXPECT_EQ(autostartFolderEntries(entry.parent_path()), std::vector<std::string>{"ulvo.desktop"});

    const auto disabled = launchAtLogin.setEnabled(false);
    EXPECT_EQ(disabled.status.kind, AutostartCase::disabled);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(XdgAutostartTest, EnablingReplacesAHiddenEntryAndDisablingLeavesItAlone) {
    // This entry is already off, so disabling must not delete or rewrite it, while enabling has to
    // replace it.
    const std::string hidden = "[Desktop Entry]\nHidden=true\n";
    writeAutostartTestFile(entry, hidden);
    // Nothing to switch off: the user's own hidden entry stays as it is.
    EXPECT_EQ(controller().setEnabled(false).status.kind, AutostartCase::disabled);
    EXPECT_EQ(readAutostartTestFile(entry), hidden);

    EXPECT_EQ(controller().setEnabled(true).status.kind, AutostartCase::enabled);
    EXPECT_FALSE(platform::XdgAutostartService::desktopEntryIsSwitchedOff(readAutostartTestFile(entry)));
}

TEST_F(XdgAutostartTest, AFailedWriteLeavesNoPartOfAnEntryAndReportsTheFailure) {
    // Root ignores folder permissions, so the failures here are ones that bind every user: the
    // autostart folder's name taken by a file, and the entry's name taken by a folder.
    writeAutostartTestFile(entry.parent_path(), "not a folder");
    // The autostart folder cannot be created because a plain file holds its name.
    const auto noFolder = controller().setEnabled(true);
    EXPECT_EQ(noFolder.status, LaunchAtLoginStatus::failed(true, false));
    EXPECT_EQ(noFolder.message, "자동 실행을 켜지 못했습니다. 데스크톱 시작 프로그램(자동 시작)을 확인하세요.");
    // The file in the way belongs to the user, so a failed attempt must leave it untouched.
    EXPECT_EQ(readAutostartTestFile(entry.parent_path()), "not a folder");

    // Clears the first obstacle, then puts a folder where the entry should go. The "inside" folder
    // keeps it from being empty, so it cannot be removed as an empty folder could.
    std::filesystem::remove(entry.parent_path());
    std::filesystem::create_directories(entry / "inside");
    const auto blocked = controller().setEnabled(true);
    // The status is a failure, yet the message is the one for an unreadable entry, as it tells the
    // user what to move.
    EXPECT_EQ(blocked.status.kind, AutostartCase::failed);
    EXPECT_TRUE(blocked.status.requestedEnabled);
    // The message names the entry the session cannot read, in both languages, and what to do.
    EXPECT_EQ(blocked.message,
              "자동 시작 항목 ~/.config/autostart/ulvo.desktop을 읽을 수 없습니다. 그 자리에 있는 폴더나 읽을 수 없는 "
              "파일을 다른 곳으로 옮기거나 읽을 수 있게 고친 뒤 다시 시도하세요.");
    EXPECT_EQ(localizedString(Language::english, blocked.message),
              "The autostart entry ~/.config/autostart/ulvo.desktop cannot be read. Move the folder or unreadable "
              "file in its place elsewhere, or make it readable, then try again.");
    // The temporary file the entry was written into is gone again.
    EXPECT_EQ(autostartFolderEntries(entry.parent_path()), std::vector<std::string>{"ulvo.desktop"});
    // The user's folder must survive the failed attempt.
    EXPECT_TRUE(std::filesystem::is_directory(entry));
}

TEST_F(XdgAutostartTest, AReadOnlyAutostartFolderFailsBothWaysAndKeepsTheEntry) {
    // This test rests on a folder without write permission, which would not stop root.
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    const std::string existing = "[Desktop Entry]\nExec=ulvo\n";
    writeAutostartTestFile(entry, existing);
    // Read and search permission still let the entry be found and read, but adding or removing a
    // name in the folder needs write permission, so the entry cannot be deleted.
    std::filesystem::permissions(entry.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto disable = controller().setEnabled(false);
    // Disabling was requested and the entry is still on, hence failed(false, true).
    EXPECT_EQ(disable.status, LaunchAtLoginStatus::failed(false, true));
    EXPECT_EQ(readAutostartTestFile(entry), existing);

    // Write access comes back only long enough to delete the entry. The folder is then locked
    // again, so enabling starts from no entry.
    std::filesystem::permissions(entry.parent_path(), std::filesystem::perms::owner_all);
    std::filesystem::remove(entry);
    std::filesystem::permissions(entry.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto enable = controller().setEnabled(true);
    EXPECT_EQ(enable.status, LaunchAtLoginStatus::failed(true, false));
    // Restored before the listing, and so that the temporary folder can be removed afterwards. The
    // checks above are EXPECT, which do not leave the test early, so this line is still reached if
    // one of them fails.
    std::filesystem::permissions(entry.parent_path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(autostartFolderEntries(entry.parent_path()).empty());
}

TEST_F(XdgAutostartTest, APathThatCannotBeWrittenIntoAnEntryIsRefusedWithoutWritingOne) {
    // The line break would end the Exec line and turn the rest of the path into a key of its own,
    // Hidden=false/ulvo.
    executable = "/opt/ulvo\nHidden=false/ulvo";
    // No text is produced for such a path, so enabling fails before any file is made.
    EXPECT_EQ(platform::XdgAutostartService::desktopEntryText(executable), std::nullopt);
    const auto result = controller().setEnabled(true);
    EXPECT_EQ(result.status, LaunchAtLoginStatus::failed(true, false));
    EXPECT_FALSE(std::filesystem::exists(entry));

    // A service that does not know its program has nothing to start. The value returned by
    // registerItem is the error, so has_value() means it refused.
    platform::XdgAutostartService unknownProgram(entry, std::nullopt);
    EXPECT_TRUE(unknownProgram.registerItem().has_value());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

// An installed program as the session finds it: the private file the package or `cmake --install`
// puts under lib/ulvo, the `ulvo` link in a bin folder, and a bin folder the session's PATH also
// holds (the package's /usr/bin).
class XdgAutostartCommandTest : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it. They copy the shape of a real
    // installation under a temporary root.
    test::TempDir root;
    std::filesystem::path program = root / "usr/lib/ulvo/ulvo";
    std::filesystem::path sessionBin = root / "usr/bin";
    std::filesystem::path localBin = root / "usr/local/bin";
    // Holds an unrelated program that is also named ulvo.
    std::filesystem::path otherBin = root / "opt/other/bin";
    std::filesystem::path entry = platform::XdgAutostartService::entryPathIn(root / "config");

    void SetUp() override {
        writeAutostartTestFile(program, "#!/bin/sh\n");
        // A newly written file has no execute permission, which a program to be started needs.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(sessionBin);
        std::filesystem::create_directories(localBin);
        // Both links lead to the same private file, so either one is this program once the link is
        // followed.
        std::filesystem::create_symlink(program, sessionBin / "ulvo");
        std::filesystem::create_symlink(program, localBin / "ulvo");
        // Has the same text as the private program but is a separate file. The tests treat it as
        // another program, so neither its name nor its content may count as a match.
        writeAutostartTestFile(otherBin / "ulvo", "#!/bin/sh\n");
        std::filesystem::permissions(otherBin / "ulvo", std::filesystem::perms::owner_all);
    }

    // Only sessionBin is passed as a folder the session also searches. That is why a link there
    // may be shortened to the bare name, while one in localBin needs its full path.
    std::filesystem::path commandFor(const std::optional<std::string>& searchPath) const {
        return platform::XdgAutostartService::loginCommand(program, searchPath, {sessionBin});
    }

    // There are no system entries here. The last argument is the private program, given apart from
    // the command so that an entry naming the file directly can be recognised as this program's.
    std::shared_ptr<platform::XdgAutostartService> service(const std::optional<std::string>& searchPath) {
        return std::make_shared<platform::XdgAutostartService>(entry, commandFor(searchPath),
                                                               std::vector<std::filesystem::path>{}, program);
    }
};

TEST_F(XdgAutostartCommandTest, TheCommandIsTheOneAUserWouldTypeNeverThePrivateFile) {
    // Joins folders with colons as PATH does, without a leading one.
    const auto path = [](std::initializer_list<std::filesystem::path> folders) {
        std::string text;
        for (const auto& folder : folders) text += (text.empty() ? "" : ":") + folder.string();
        return text;
    };
    // The first ulvo on PATH decides. With localBin ahead of sessionBin the answer is the full
    // localBin link; with otherBin ahead, typing ulvo would start something else, so the program's
    // own path is used. That path is also the answer when PATH is missing or holds no ulvo: the
    // fifth case lists opt/other, whose ulvo is one level down in bin.
    const struct {
        const char* name;
        std::optional<std::string> searchPath;
        std::filesystem::path command;
    } cases[] = {
        {"the package's ulvo", path({sessionBin}), "ulvo"},
        {"a source build installed under /usr/local", path({localBin, sessionBin}), localBin / "ulvo"},
        {"another program named ulvo comes first", path({otherBin, sessionBin}), program},
        {"a relative folder is skipped", "usr/bin:" + sessionBin.string(), "ulvo"},
        {"no ulvo on PATH: a build that was never installed", path({otherBin.parent_path()}), program},
        {"no PATH", std::nullopt, program},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(commandFor(testCase.searchPath), testCase.command);
    }
}

TEST_F(XdgAutostartCommandTest, TheEntryStartsTheCommandAndIsSkippedOnceTheProgramIsGone) {
    // A bare name is written as it is, while a full path is quoted in Exec. TryExec names the same
    // command, and the desktop ignores an entry whose TryExec cannot be found.
    const struct {
        const char* name;
        std::string searchPath;
        std::string lines;
    } cases[] = {
        {"package", sessionBin.string(), "TryExec=ulvo\nExec=ulvo\n"},
        {"source build", localBin.string() + ":" + sessionBin.string(),
         "TryExec=" + (localBin / "ulvo").string() + "\nExec=\"" + (localBin / "ulvo").string() + "\"\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AutostartLaunchAtLoginController launchAtLogin(service(testCase.searchPath));
        EXPECT_EQ(launchAtLogin.setEnabled(true).status.kind, AutostartCase::enabled);
        const auto text = readAutostartTestFile(entry);
        EXPECT_NE(text.find(testCase.lines), std::string::npos) << text;
        // The private folder must not appear in the entry, since a link to the program is on PATH
        // in both cases.
        EXPECT_EQ(text.find((root / "usr/lib").string()), std::string::npos) << text;
        EXPECT_EQ(launchAtLogin.currentStatus().kind, AutostartCase::enabled);
        // Starts the next case from no entry; enabling while already on would leave the old text
        // in place.
        std::filesystem::remove(entry);
    }
}

TEST_F(XdgAutostartCommandTest, AnEntryOfAnEarlierVersionStaysOnAndIsWrittenAgainWhenItIsThisPrograms) {
    // The earlier form has no TryExec line and names the program by its full path.
    const auto earlierEntry = [](const std::filesystem::path& started) {
        return "[Desktop Entry]\nType=Application\nName=Ulvo\nExec=\"" + started.string() +
               "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    };
    EXPECT_EQ(platform::XdgAutostartService::earlierVersionEntryProgram(earlierEntry(program)), program);
    // Undoes the escaping of Exec in steps: %% becomes %, the two backslashes before $ become one,
    // and that one then only escapes the $ inside the quotes. The result is /opt/100%/a$b/ulvo.
    EXPECT_EQ(platform::XdgAutostartService::earlierVersionEntryProgram(
                  "[Desktop Entry]\nType=Application\nName=Ulvo\nExec=\"/opt/100%%/a\\\\$b/ulvo\"\n"
                  "Terminal=false\nX-GNOME-Autostart-enabled=true\n"),
              std::filesystem::path("/opt/100%/a$b/ulvo"));

    // This program's earlier entry: still on, and now written in today's form.
    writeAutostartTestFile(entry, earlierEntry(program));
    AutostartLaunchAtLoginController launchAtLogin(service(sessionBin.string()));
    // Reading the status is what rewrites the entry; no call to setEnabled comes before the next
    // check.
    EXPECT_EQ(launchAtLogin.currentStatus().kind, AutostartCase::enabled);
    // The command for this search path is the bare name, so the private path is gone from the
    // entry.
    EXPECT_EQ(readAutostartTestFile(entry), platform::XdgAutostartService::desktopEntryText("ulvo"));

    // Another installation's entry, and one the user edited, are theirs: on, and left as they are.
    const std::string edited = earlierEntry(program) + "X-KDE-autostart-after=panel\n";
    for (const auto& kept : {earlierEntry(otherBin / "ulvo"), edited}) {
        SCOPED_TRACE(kept);
        // Overwrites the entry while the same controller stays in use, so its answer must come
        // from the new text.
        writeAutostartTestFile(entry, kept);
        EXPECT_EQ(launchAtLogin.currentStatus().kind, AutostartCase::enabled);
        EXPECT_EQ(readAutostartTestFile(entry), kept);
    }
    // Switching it off still works on an earlier entry.
    writeAutostartTestFile(entry, earlierEntry(otherBin / "ulvo"));
    // Leaving a foreign entry as it is applies to reading only. An explicit request to switch off
    // removes even another installation's entry.
    EXPECT_EQ(launchAtLogin.setEnabled(false).status.kind, AutostartCase::disabled);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

} // namespace
} // namespace ulvo
