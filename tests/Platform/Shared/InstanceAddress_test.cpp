/*
 * Checks how an instance address, a socket path and a lock path side by side, follows from
 * environment variables and a user number. The environment is passed in as a lookup function, so
 * the tests neither read nor change the real one. The first test asks when two environments lead
 * to the same address, the second which folder the address is placed in.
 */
#include "Platform/Shared/InstanceAddress.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace ulvo::test {
namespace {

// An environment of the given variables only.
InstanceAddress::EnvironmentLookup instanceEnvironment(std::map<std::string, std::string> variables) {
    // The lambda owns the map, so the lookup stays valid after the caller's temporary is gone. An
    // unset variable gives nullopt, which differs from one set to an empty string.
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(InstanceAddress, OneSettingsFolderOfOneUserIsOneAddressInThePrivateFolder) {
    const auto base = InstanceAddress::resolve(
        instanceEnvironment({{"ULVO_DEFAULTS_DIR", "/home/a/ulvo"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}), 1000);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->socketPath.parent_path(), "/run/user/1000");
    EXPECT_EQ(base->lockPath.parent_path(), "/run/user/1000");
    EXPECT_TRUE(base->socketPath.filename().string().starts_with("ulvo-1000-")) << base->socketPath;
    EXPECT_EQ(base->socketPath.extension(), ".socket");
    // Socket and lock share a stem, so the two files of one address can be matched by name.
    EXPECT_EQ(base->lockPath.stem(), base->socketPath.stem());

    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        uid_t uid;
        bool sameAddress;
    };
    // Each case varies the base environment or the user number, with the runtime folder unchanged,
    // so a differing path must come from the file name. For example, "/home/a//ulvo/" must be
    // reduced to "/home/a/ulvo" before it counts, while user 1001 gets another name for the same
    // folder.
    const Case cases[] = {
        {"the same folder written another way",
         {{"ULVO_DEFAULTS_DIR", "/home/a//ulvo/"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         1000,
         true},
        {"the folder the settings use without ULVO_DEFAULTS_DIR",
         {{"XDG_CONFIG_HOME", "/home/a"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         1000,
         false},
        {"another folder", {{"ULVO_DEFAULTS_DIR", "/tmp/test-1"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, 1000, false},
        {"another user", {{"ULVO_DEFAULTS_DIR", "/home/a/ulvo"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, 1001, false},
        {"an explicit instance name",
         {{"ULVO_DEFAULTS_DIR", "/home/a/ulvo"}, {"ULVO_INSTANCE_NAME", "x"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         1000,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto address = InstanceAddress::resolve(instanceEnvironment(c.environment), c.uid);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->socketPath == base->socketPath, c.sameAddress) << address->socketPath;
    }

    // An explicit name decides alone: the settings folder then does not matter.
    const auto named = [](const char* folder) {
        return InstanceAddress::resolve(
            instanceEnvironment({{"ULVO_DEFAULTS_DIR", folder}, {"ULVO_INSTANCE_NAME", "demo"}}), 1000);
    };
    EXPECT_EQ(named("/a")->socketPath, named("/b")->socketPath);
}

TEST(InstanceAddress, WithoutARuntimeFolderItIsAFolderOfTheUsersOwnInTheTemporaryFolder) {
    using Folder = InstanceAddress::Folder;
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string folder;
        Folder origin;
    };
    // This path has 95 characters. A slash, "ulvo-7-" and ".socket" bring it to at least 110, more
    // than the 108 bytes Linux has for a socket address path.
    const std::string deep = "/tmp/" + std::string(90, 'd');
    // The runtime folder is used as it stands, while a temporary folder gets a subfolder named
    // after the user, here ulvo-7. A folder that is relative or too deep is passed over, down to
    // /tmp as the last choice.
    const Case cases[] = {
        {"the session's runtime folder", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/run/user/7", Folder::provided},
        {"no runtime folder", {{"TMPDIR", "/var/tmp"}}, "/var/tmp/ulvo-7", Folder::privateTemporary},
        {"relative folders are ignored",
         {{"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "tmp"}},
         "/tmp/ulvo-7",
         Folder::privateTemporary},
        {"nothing set", {}, "/tmp/ulvo-7", Folder::privateTemporary},
        {"a folder too deep for a socket path", {{"XDG_RUNTIME_DIR", deep}}, "/tmp/ulvo-7", Folder::privateTemporary},
        {"a temporary folder too deep", {{"TMPDIR", deep}}, "/tmp/ulvo-7", Folder::privateTemporary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto environment = c.environment;
        // The settings folder is the same for all cases, so only the runtime and temporary folder
        // variables decide the outcome.
        environment["ULVO_DEFAULTS_DIR"] = "/home/a/ulvo";
        const auto address = InstanceAddress::resolve(instanceEnvironment(environment), 7);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->socketPath.parent_path(), c.folder);
        EXPECT_EQ(address->lockPath.parent_path(), c.folder);
        EXPECT_EQ(address->folderPath(), c.folder);
        EXPECT_EQ(address->folder, c.origin);
    }
}

} // namespace
} // namespace ulvo::test
