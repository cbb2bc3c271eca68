/*
 * Checks the two halves of how a second start reaches a running program: the text of a request and
 * the place it is sent to. A request is encoded as one line with a version word in front, and
 * decoding sorts received bytes into complete, incomplete or malformed. The address tests turn
 * environment variables and a user id into the paths of a socket and a lock. They pass the
 * environment in as a lookup function, so the real one plays no part. Most tests are tables of
 * cases, with the failing input named through SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "App/Interface/QuillaneInstanceAddress.h"
#include "App/Interface/QuillaneInstanceMessage.h"

namespace ulvo::test {
namespace {

using InstanceStatus = QuillaneInstanceMessage::Decoded::Status;

TEST(QuillaneInstanceMessage, RequestsTravelAsOneLineAndComeBackUnchanged) {
    const QuillaneInstanceRequest requests[] = {
        QuillaneInstanceRequest::activate(),
        QuillaneInstanceRequest::openURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"),
        QuillaneInstanceRequest::openURL("QUILLANE:open"),
        // Non-ASCII text is the store's to judge, not the transport's.
        QuillaneInstanceRequest::openURL("ulvo://apply-safe-scene?scene=작업&display=2"),
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.url);
        const auto line = QuillaneInstanceMessage::encode(request);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->back(), '\n');
        // The first newline is also the last byte, so the line holds exactly one and the receiver
        // can take it as the end.
        EXPECT_EQ(line->find('\n'), line->size() - 1);
        const auto decoded = QuillaneInstanceMessage::decode(*line);
        ASSERT_EQ(decoded.status, InstanceStatus::complete);
        EXPECT_EQ(*decoded.request, request);
        // Arriving in pieces, it is incomplete until the newline.
        EXPECT_EQ(QuillaneInstanceMessage::decode(line->substr(0, line->size() - 1)).status,
                  InstanceStatus::incomplete);
    }
}

TEST(QuillaneInstanceMessage, RequestsThatCannotBeSentAreRefusedBeforeWriting) {
    // 32 characters before the run, 8200 in it and 18 after make 8250, in an otherwise acceptable
    // URL, so length is the one reason to refuse it.
    const std::string tooLong = "ulvo://apply-safe-preset?preset=" + std::string(8200, 'a') + "&scope=all-visible";
    // A URL with a newline inside would reach the receiver as two requests, here the second being
    // an activate. The entry with a null byte gives its length, 11 + 1 + 1 = 13, because a string
    // built from the bare literal would stop at the null.
    const std::string refused[] = {
        "",
        "https://example.com/",
        "ulvo",
        "ulvo://open\nULVO1 activate",
        "ulvo://open\r",
        std::string("ulvo://open\0x", 13),
        "ulvo://open\x7f",
        tooLong,
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url.substr(0, 60));
        EXPECT_FALSE(QuillaneInstanceMessage::encode(QuillaneInstanceRequest::openURL(url)));
    }
}

TEST(QuillaneInstanceMessage, ReceivedBytesThatAreNotOneRequestAreMalformed) {
    struct Case {
        std::string received;
        InstanceStatus status;
    };
    // Exactly as long as a request may be, with no newline. One byte less may still be completed
    // by a newline and is incomplete; at the full length there is no room left for one, so it is
    // malformed.
    const std::string limitWithoutNewline(QuillaneInstanceMessage::maximumRequestBytes, 'x');
    // 22 + 8200 + 1 = 8223 bytes with a proper end, so it is turned down for its length and not
    // for a missing newline.
    const std::string longLine = "ULVO1 url ulvo://open?" + std::string(8200, 'a') + "\n";
    // Without a newline and below the limit, the answer is to wait for more. Once a newline is
    // there, anything but one whole request is malformed: a second request or a stray byte after
    // it, no version word or another one, a foreign scheme, an empty URL, a carriage return or an
    // extra word.
    const Case cases[] = {
        {"", InstanceStatus::incomplete},
        {"ULVO1 url ulvo://open", InstanceStatus::incomplete},
        {limitWithoutNewline.substr(1), InstanceStatus::incomplete},
        {limitWithoutNewline, InstanceStatus::malformed},
        {longLine, InstanceStatus::malformed},
        {"ULVO1 activate\nULVO1 activate\n", InstanceStatus::malformed},
        {"ULVO1 activate\nx", InstanceStatus::malformed},
        {"ulvo://open\n", InstanceStatus::malformed},
        {"ULVO1 url https://example.com/\n", InstanceStatus::malformed},
        {"ULVO1 url \n", InstanceStatus::malformed},
        {"ULVO1 url ulvo://open\r\n", InstanceStatus::malformed},
        {"ULVO2 activate\n", InstanceStatus::malformed},
        {"ULVO1 activate now\n", InstanceStatus::malformed},
        {std::string("\0\0\0\n", 4), InstanceStatus::malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received.substr(0, 60));
        const auto decoded = QuillaneInstanceMessage::decode(c.received);
        EXPECT_EQ(decoded.status, c.status);
        // Holds for incomplete input as well, so a caller cannot act on half a request.
        EXPECT_FALSE(decoded.request);
    }
}

TEST(QuillaneInstanceMessage, OnlyTheApplicationsOwnSchemesCountAsURLArguments) {
    const std::map<std::string, bool> arguments{
        {"ulvo://open", true},
        {"ULVO://open", true},
        {"Quillane:open", true},
        {"ulvo:", true},
        {"ulvox://open", false},
        {"http://ulvo/", false},
        {"--ulvo://open", false},
        {":ulvo", false},
        {"ulvo", false},
        {"cli", false},
        {"", false},
    };
    for (const auto& [argument, expected] : arguments)
        EXPECT_EQ(isAutomationURLArgument(argument), expected) << argument;
}

// An environment of the given variables only.
QuillaneInstanceAddress::EnvironmentLookup instanceEnvironment(std::map<std::string, std::string> variables) {
    // The lookup owns its map, so it stays valid after the braces the caller wrote it in are gone.
    // A variable that is not listed gives nullopt, which differs from one set to an empty text.
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(QuillaneInstanceAddress, OneSettingsFolderOfOneUserIsOneAddressInThePrivateFolder) {
    const auto base = QuillaneInstanceAddress::resolve(
        instanceEnvironment({{"ULVO_DEFAULTS_DIR", "/home/a/ulvo"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}), 1000);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->socketPath.parent_path(), "/run/user/1000");
    EXPECT_EQ(base->lockPath.parent_path(), "/run/user/1000");
    EXPECT_TRUE(base->socketPath.filename().string().starts_with("ulvo-1000-")) << base->socketPath;
    EXPECT_EQ(base->socketPath.extension(), ".socket");
    // Socket and lock share one name and differ in the extension, so whoever finds the same socket
    // also competes for the same lock.
    EXPECT_EQ(base->lockPath.stem(), base->socketPath.stem());

    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        uid_t uid;
        bool sameAddress;
    };
    // Each case is compared with the base address above. "/home/a//ulvo/" names the same folder as
    // "/home/a/ulvo" and must match. The case of another user keeps the runtime folder, so the
    // difference has to come from the file name.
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
        const auto address = QuillaneInstanceAddress::resolve(instanceEnvironment(c.environment), c.uid);
        ASSERT_TRUE(address);
        // Compares the answer with the expectation in both directions, so an address that wrongly
        // matches fails like one that wrongly differs.
        EXPECT_EQ(address->socketPath == base->socketPath, c.sameAddress) << address->socketPath;
    }

    // An explicit name decides alone: the settings folder then does not matter.
    const auto named = [](const char* folder) {
        return QuillaneInstanceAddress::resolve(
            instanceEnvironment({{"ULVO_DEFAULTS_DIR", folder}, {"ULVO_INSTANCE_NAME", "demo"}}), 1000);
    };
    EXPECT_EQ(named("/a")->socketPath, named("/b")->socketPath);
}

TEST(QuillaneInstanceAddress, WithoutARuntimeFolderItIsAFolderOfTheUsersOwnInTheTemporaryFolder) {
    using Folder = QuillaneInstanceAddress::Folder;
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string folder;
        Folder origin;
    };
    // 95 bytes for the folder alone. A socket path on Linux has 108 including the final null,
    // which leaves 12 for the slash and the name, and "ulvo-" with ".socket" already takes 12
    // without the slash.
    const std::string deep = "/tmp/" + std::string(90, 'd');
    // A runtime folder is used as it stands, while a temporary folder gets a subfolder named after
    // the user id, 7 here. Values that are relative or too long are passed over, down to /tmp at
    // last.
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
        // A copy, because the settings folder is added to each case; it is the same throughout, so
        // the socket's folder depends on the case alone.
        auto environment = c.environment;
        environment["ULVO_DEFAULTS_DIR"] = "/home/a/ulvo";
        const auto address = QuillaneInstanceAddress::resolve(instanceEnvironment(environment), 7);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->socketPath.parent_path(), c.folder);
        EXPECT_EQ(address->lockPath.parent_path(), c.folder);
        EXPECT_EQ(address->folderPath(), c.folder);
        EXPECT_EQ(address->folder, c.origin);
    }
}

} // namespace
} // namespace ulvo::test
