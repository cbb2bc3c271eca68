/*
 * Checks how a cookie for an X server is looked up in an authority file. Each test builds a list
 * of entries, has writeAuthorityFile put them into a temporary folder as raw bytes, and passes the
 * path with a family, an address and a display number to readX11Authorisation. An empty result
 * stands for no usable cookie, so refusals and misses look the same to the caller. The cases cover
 * matching, cut files, the size bound and paths that are no regular file.
 */
#include "Platform/Linux/X11/X11Authority.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// The members stand in the order the file holds them, which the brace-initialised entries below
// rely on. Address and data are raw bytes kept in strings, so they may contain zeros.
struct AuthorityEntry {
    std::uint16_t family;
    std::string address;
    std::string number;
    std::string name;
    std::string data;
};

// Writes entries in the authority file's layout: the family, then each field as a two-byte length
// (most significant first) and its bytes.
void writeAuthorityFile(const std::filesystem::path& file, const std::vector<AuthorityEntry>& entries,
                        std::size_t cutAt = 0) {
    std::string bytes;
    // Appends one 16-bit value, high byte first: localFamily, 256, becomes the bytes 01 00. The
    // cast to char keeps the low eight bits of what is left after the shift.
    const auto number = [&bytes](std::uint16_t value) {
        bytes += static_cast<char>(value >> 8);
        bytes += static_cast<char>(value & 0xFF);
    };
    for (const auto& entry : entries) {
        number(entry.family);
        for (const auto* field : {&entry.address, &entry.number, &entry.name, &entry.data}) {
            // The length has to fit in 16 bits, so a field may have at most 65535 bytes. A longer
            // one would be written whole behind a wrapped length, and every entry after it would
            // be misread.
            number(static_cast<std::uint16_t>(field->size()));
            bytes += *field;
        }
    }
    // Zero means the whole file, so an empty file cannot be asked for this way. A cut larger than
    // the content would pad it with zero bytes instead of shortening it.
    if (cutAt) bytes.resize(cutAt);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller reads it. Opening it also empties an earlier file, which lets the cases
    // share one path.
    std::ofstream(file, std::ios::binary) << bytes;
}

// The family numbers as the file stores them. Lookups name the family by X11AuthorityFamily
// instead, which has to agree with these for an entry to match.
constexpr std::uint16_t localFamily = 256, internetFamily = 0, wildFamily = 65535;
const std::string cookieScheme = "MIT-MAGIC-COOKIE-1";

TEST(X11AuthorityTest, ChoosesTheFirstEntryForTheHostAndDisplayAsTheClientLibraryDoes) {
    struct Case {
        const char* what;
        std::vector<AuthorityEntry> entries;
        X11AuthorityFamily family;
        // For a TCP server this holds the four address bytes, not text. The cases give the length
        // 4 explicitly because the literal contains zeros and would otherwise end after its first
        // byte.
        std::string address;
        // Empty where no entry may be found. Every case asks for display 7, so an entry numbered 3
        // has to be passed over.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"this host's entry for the display",
         {{localFamily, "other", "7", cookieScheme, "wrong"},
          {localFamily, "desk", "3", cookieScheme, "wrong"},
          {localFamily, "desk", "7", cookieScheme, "right"}},
         X11AuthorityFamily::local,
         "desk",
         "right"},
        {"an entry without a display number serves every display",
         {{localFamily, "desk", "", cookieScheme, "any"}},
         X11AuthorityFamily::local,
         "desk",
         "any"},
        {"a wildcard entry serves every host",
         {{wildFamily, "", "7", cookieScheme, "wild"}},
         X11AuthorityFamily::internet,
         std::string("\x0A\x00\x00\x05", 4),
         "wild"},
        {"a TCP server by its address bytes",
         {{localFamily, "desk", "7", cookieScheme, "local"},
          {internetFamily, std::string("\x0A\x00\x00\x05", 4), "7", cookieScheme, "remote"}},
         X11AuthorityFamily::internet,
         std::string("\x0A\x00\x00\x05", 4),
         "remote"},
        {"a scheme that is not read is passed over",
         {{localFamily, "desk", "7", "XDM-AUTHORIZATION-1", "des"}, {localFamily, "desk", "7", cookieScheme, "cookie"}},
         X11AuthorityFamily::local,
         "desk",
         "cookie"},
        {"no entry for this host",
         {{localFamily, "other", "7", cookieScheme, "theirs"}},
         X11AuthorityFamily::local,
         "desk",
         std::nullopt},
    };
    ulvo::test::TempDir dir;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        writeAuthorityFile(dir / "authority", testCase.entries);
        const auto found = readX11Authorisation(dir / "authority", testCase.family, testCase.address, 7);
        if (!testCase.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        // Stops the test here, since the next lines dereference the result.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, cookieScheme);
        // Compares the cookie byte for byte. The data alone tells which entry was chosen, as the
        // matching scheme name is the same in every case.
        EXPECT_EQ(std::string(found->data.begin(), found->data.end()), *testCase.expected);
    }
}

TEST(X11AuthorityTest, AMissingOrTruncatedFileGivesNoCookieAndNoCrash) {
    ulvo::test::TempDir dir;
    EXPECT_FALSE(readX11Authorisation(dir / "absent", X11AuthorityFamily::local, "desk", 0));
    // Cut inside the second entry's data length: the first entry, which does not match, was read
    // whole; the second is not trusted.
    const std::vector<AuthorityEntry> entries = {{localFamily, "other", "0", cookieScheme, "theirs"},
                                                 {localFamily, "desk", "0", cookieScheme, "mine"}};
    // The first entry takes 2 + 7 + 3 + 20 + 8 = 40 bytes and the second 37, so the whole file has
    // 77. The cuts run 1, 8, 15 and so on to 64: up to 36 they end inside the first entry, from 43
    // on inside the second. Starting at 0 would write the file uncut.
    for (std::size_t cut = 1; cut < 70; cut += 7) {
        writeAuthorityFile(dir / "authority", entries, cut);
        EXPECT_FALSE(readX11Authorisation(dir / "authority", X11AuthorityFamily::local, "desk", 0)) << cut;
    }
}

TEST(X11AuthorityTest, AFileOverTheBoundIsNotReadEvenWhereItsEntriesMatch) {
    ulvo::test::TempDir dir;
    // Entries of other hosts fill the file up to the bound or past it; this host's comes last.
    const AuthorityEntry filler{localFamily, "other", "7", cookieScheme, std::string(60000, 'x')};
    const AuthorityEntry mine{localFamily, "desk", "7", cookieScheme, "mine"};
    // Repeats the layout's arithmetic: 2 bytes of family, four 2-byte lengths, then the fields. A
    // filler takes 10 + 5 + 1 + 18 + 60000 = 60034 bytes and this host's entry 10 + 4 + 1 + 18 + 4
    // = 37.
    const auto entrySize = [](const AuthorityEntry& entry) {
        return 2 + 4 * 2 + entry.address.size() + entry.number.size() + entry.name.size() + entry.data.size();
    };
    struct Case {
        const char* what;
        std::size_t fillers;
        bool read;
    };
    // Rounds down, so this many fillers and the last entry stay at or under the bound, while one
    // more filler goes over it. The first case may therefore end up to 60033 bytes short of the
    // bound.
    const std::size_t fitting = (maximumX11AuthorityFileBytes - entrySize(mine)) / entrySize(filler);
    const Case cases[] = {
        {"at the bound", fitting, true},
        {"past the bound", fitting + 1, false},
        {"far past the bound", 4 * fitting, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        std::vector<AuthorityEntry> entries(testCase.fillers, filler);
        // Last, so that the entry is found only if everything before it was read as well.
        entries.push_back(mine);
        writeAuthorityFile(dir / "authority", entries);
        const auto found = readX11Authorisation(dir / "authority", X11AuthorityFamily::local, "desk", 7);
        EXPECT_EQ(found.has_value(), testCase.read) << std::filesystem::file_size(dir / "authority");
    }
}

TEST(X11AuthorityTest, WhatIsNoRegularFileIsNotReadAndNeverWaitedOn) {
    ulvo::test::TempDir dir;
    // A named pipe nobody writes to would block a reader for ever; a device such as /dev/zero never
    // ends; a folder is no file.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    // The pipe's mode 0600 lets its owner read it, so a refusal comes from the kind of file and
    // not from its permissions. A reader that did wait would hang the test here rather than fail
    // it.
    for (const auto& path : {dir / "pipe", std::filesystem::path("/dev/zero"), dir / "folder"}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(readX11Authorisation(path, X11AuthorityFamily::local, "desk", 0));
    }
}

} // namespace
} // namespace ulvo::platform
