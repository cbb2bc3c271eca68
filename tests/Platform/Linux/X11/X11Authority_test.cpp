#include "Platform/Linux/X11/X11Authority.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

struct Entry {
    std::uint16_t family;
    std::string address;
    std::string number;
    std::string name;
    std::string data;
};

// Writes entries in the authority file's layout: the family, then each field as a two-byte length
// (most significant first) and its bytes.
void writeAuthority(const std::filesystem::path& file, const std::vector<Entry>& entries, std::size_t cutAt = 0) {
    std::string bytes;
    const auto number = [&bytes](std::uint16_t value) {
        bytes += static_cast<char>(value >> 8);
        bytes += static_cast<char>(value & 0xFF);
    };
    for (const auto& entry : entries) {
        number(entry.family);
        for (const auto* field : {&entry.address, &entry.number, &entry.name, &entry.data}) {
            number(static_cast<std::uint16_t>(field->size()));
            bytes += *field;
        }
    }
    if (cutAt) bytes.resize(cutAt);
    std::ofstream(file, std::ios::binary) << bytes;
}

constexpr std::uint16_t local = 256, internet = 0, wild = 65535;
const std::string cookie = "MIT-MAGIC-COOKIE-1";

TEST(X11AuthorityTest, ChoosesTheFirstEntryForTheHostAndDisplayAsTheClientLibraryDoes) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        X11AuthorityFamily family;
        std::string address;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"this host's entry for the display",
         {{local, "other", "7", cookie, "wrong"},
          {local, "desk", "3", cookie, "wrong"},
          {local, "desk", "7", cookie, "right"}},
         X11AuthorityFamily::local,
         "desk",
         "right"},
        {"an entry without a display number serves every display",
         {{local, "desk", "", cookie, "any"}},
         X11AuthorityFamily::local,
         "desk",
         "any"},
        {"a wildcard entry serves every host",
         {{wild, "", "7", cookie, "wild"}},
         X11AuthorityFamily::internet,
         std::string("\x0A\x00\x00\x05", 4),
         "wild"},
        {"a TCP server by its address bytes",
         {{local, "desk", "7", cookie, "local"}, {internet, std::string("\x0A\x00\x00\x05", 4), "7", cookie, "remote"}},
         X11AuthorityFamily::internet,
         std::string("\x0A\x00\x00\x05", 4),
         "remote"},
        {"a scheme that is not read is passed over",
         {{local, "desk", "7", "XDM-AUTHORIZATION-1", "des"}, {local, "desk", "7", cookie, "cookie"}},
         X11AuthorityFamily::local,
         "desk",
         "cookie"},
        {"no entry for this host",
         {{local, "other", "7", cookie, "theirs"}},
         X11AuthorityFamily::local,
         "desk",
         std::nullopt},
    };
    test::TempDir dir;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        writeAuthority(dir / "authority", testCase.entries);
        const auto found = readX11Authorisation(dir / "authority", testCase.family, testCase.address, 7);
        if (!testCase.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, cookie);
        EXPECT_EQ(std::string(found->data.begin(), found->data.end()), *testCase.expected);
    }
}

TEST(X11AuthorityTest, AMissingOrTruncatedFileGivesNoCookieAndNoCrash) {
    test::TempDir dir;
    EXPECT_FALSE(readX11Authorisation(dir / "absent", X11AuthorityFamily::local, "desk", 0));
    // Cut inside the second entry's data length: the first entry, which does not match, was read
    // whole; the second is not trusted.
    const std::vector<Entry> entries = {{local, "other", "0", cookie, "theirs"}, {local, "desk", "0", cookie, "mine"}};
    for (std::size_t cut = 1; cut < 70; cut += 7) {
        writeAuthority(dir / "authority", entries, cut);
        EXPECT_FALSE(readX11Authorisation(dir / "authority", X11AuthorityFamily::local, "desk", 0)) << cut;
    }
}

} // namespace
} // namespace ulvo::platform
