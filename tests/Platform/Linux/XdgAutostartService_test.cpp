/*
 * Checks how the autostart entry of a Linux session is placed and written: the folder it goes in,
 * the system folders searched beside it, and the quoting of its Exec line. The folder rules are
 * given their variables as a lookup or a plain value, so the rows do not depend on the environment
 * the tests run in. The expected strings are the exact text of the desktop file, since a session
 * parses that text to find the program to start.
 */
#include "Platform/Linux/XdgAutostartService.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

class XdgAutostartEntryTest : public ::testing::Test {
protected:
    ulvo::test::TempDir configHome;
    // Built from configHome, so it has to stay declared after it: members are initialised in the
    // order they are declared.
    std::filesystem::path entry = XdgAutostartService::entryPathIn(configHome.path());
};

TEST_F(XdgAutostartEntryTest, TheEntryLivesInTheAutostartFolderOfTheSessionsConfigurationFolder) {
    EXPECT_EQ(entry, configHome.path() / "autostart" / "ulvo.desktop");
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
        // Relative values are refused, not resolved: "config" falls through to HOME and gives
        // /home/me/.config, while a relative HOME leaves no folder at all.
        const auto folder = XdgAutostartService::configHome([&](const char* name) {
            return std::string(name) == "XDG_CONFIG_HOME" ? testCase.configHome
                   : std::string(name) == "HOME"          ? testCase.home
                                                          : std::nullopt;
        });
        EXPECT_EQ(folder, testCase.expected);
    }
}

TEST_F(XdgAutostartEntryTest, SystemFoldersComeFromXdgConfigDirsOrTheDefault) {
    using Folders = std::vector<std::filesystem::path>;
    EXPECT_EQ(XdgAutostartService::systemConfigFolders("/a:/b"), (Folders{"/a", "/b"}));
    // Splitting at the colons gives "relative", "", "/b" and "". The relative part and the empty
    // ones are dropped, which leaves only /b.
    EXPECT_EQ(XdgAutostartService::systemConfigFolders("relative::/b:"), (Folders{"/b"}));
    EXPECT_EQ(XdgAutostartService::systemConfigFolders(""), (Folders{"/etc/xdg"}));
    EXPECT_EQ(XdgAutostartService::systemConfigFolders(std::nullopt), (Folders{"/etc/xdg"}));
}

TEST_F(XdgAutostartEntryTest, ExecutablePathsAreQuotedSoTheSessionStartsExactlyThatFile) {
    const struct {
        const char* path;
        // Two layers of escaping are stacked here. Quoting puts a backslash before $, ", ` and the
        // backslash itself, and the desktop file's string rule then doubles each backslash. So a$b
        // is written with two backslashes before the $, and a single backslash in the path ends up
        // as four. A percent sign would start a field code, so it is doubled instead.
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
        const auto text = XdgAutostartService::desktopEntryText(testCase.path);
        ASSERT_TRUE(text.has_value());
        // The expected text ends in a newline, so the match also shows that nothing follows the
        // closing quote.
        EXPECT_NE(text->find(testCase.exec), std::string::npos) << *text;
    }
}

} // namespace
} // namespace ulvo::platform
