/*
 * Checks that reading a path which is no regular file ends with a reason, where a plain open of a
 * named pipe would block until someone writes to it. Reads that might block run inside
 * resultWithoutHanging, and the tests take an empty optional from it as a hang.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

TEST(RegularFileRead, ReadsOnlyARegularFileAndNeverWaitsForAWriter) {
    ulvo::test::TempDir folder;
    const auto pipe = folder / "pipe";
    ASSERT_TRUE(ulvo::test::makeNamedPipe(pipe));
    const auto file = folder / "file";
    ASSERT_TRUE(writeFileAtomically(file, "bytes"));

    struct Case {
        std::string name;
        std::filesystem::path path;
        std::size_t maximum;
        RegularFileReadStatus status;
        std::string foundInstead;
    };
    // The limit is inclusive: the file holds five bytes, so a maximum of 5 reads it and a maximum
    // of 4 gives tooLarge.
    const std::vector<Case> cases = {
        {"a regular file", file, 5, RegularFileReadStatus::read, ""},
        {"a regular file over the limit", file, 4, RegularFileReadStatus::tooLarge, ""},
        {"nothing", folder / "missing", 5, RegularFileReadStatus::missing, ""},
        {"a folder", folder.path(), 5, RegularFileReadStatus::folder, "a folder"},
        {"a named pipe", pipe, 5, RegularFileReadStatus::notRegularFile, "a named pipe"},
        {"an endless device", "/dev/zero", 5, RegularFileReadStatus::notRegularFile, "a device"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto read = ulvo::test::resultWithoutHanging<std::pair<RegularFileReadStatus, std::string>>(
            [&] {
                auto result = readRegularFile(testCase.path, testCase.maximum);
                // One string carries the bytes after a successful read and foundInstead otherwise,
                // so a single comparison covers both outcomes. For tooLarge and missing it must be
                // empty.
                return std::make_pair(
                    result.status, result.status == RegularFileReadStatus::read ? result.bytes : result.foundInstead);
            },
            {pipe});
        ASSERT_TRUE(read.has_value()) << "the read waited for a writer";
        EXPECT_EQ(read->first, testCase.status);
        EXPECT_EQ(read->second, testCase.status == RegularFileReadStatus::read ? "bytes" : testCase.foundInstead);
    }
}

TEST(RegularFileRead, ReadersOfSmallRecordsAndProfilesRefuseANamedPipeAtOnce) {
    ulvo::test::TempDir folder;
    const auto pipe = folder / "record.icc";
    ASSERT_TRUE(ulvo::test::makeNamedPipe(pipe));
    const std::vector<std::pair<std::string, std::function<bool()>>> readers = {
        {"whole file", [&] { return readWholeFile(pipe).has_value(); }},
        {"profile description", [&] { return iccProfileFileDescription(pipe).has_value(); }},
    };
    for (const auto& [name, reader] : readers) {
        SCOPED_TRACE(name);
        const auto read = ulvo::test::resultWithoutHanging<bool>(reader, {pipe});
        ASSERT_TRUE(read.has_value()) << "the read waited for a writer";
        EXPECT_FALSE(*read);
    }
    std::string error;
    // This call has no guard against hanging. It relies on the loop above, whose ASSERT has
    // already ended the test if readWholeFile waits on the pipe.
    EXPECT_FALSE(readWholeFile(pipe, &error).has_value());
    EXPECT_NE(error.find("it is a named pipe, not a file"), std::string::npos) << error;
}

} // namespace
} // namespace ulvo::platform
