#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using BoundedRead = std::variant<std::string, int>;

// The read of `path` on a thread of its own, so that a read that waits for ever fails the test:
// past the safety limit the pipe's writer is closed, which ends the read.
std::optional<BoundedRead> boundedReadWithoutHanging(ulvo::test::NamedPipeWithSilentWriter& pipe,
                                                     std::chrono::milliseconds timeout) {
    return ulvo::test::resultOrRelease<BoundedRead>(
        [&pipe, timeout] { return readFileBounded(pipe.path(), 100, timeout); }, [&pipe] { pipe.release(); });
}

TEST(BoundedFileRead, APipeWhoseWriterSendsNothingMoreFailsOnceItsTimeIsUp) {
    struct Case {
        std::string name;
        // Put in the pipe before the read; the writer stays open, silent.
        std::string written;
    };
    const std::vector<Case> cases = {
        {"nothing written", ""},
        // Some bytes and then silence are not the whole file.
        {"part written", "[[display]]\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir folder;
        ulvo::test::NamedPipeWithSilentWriter pipe(folder / "display.toml");
        ASSERT_TRUE(pipe.ready());
        ASSERT_TRUE(pipe.write(testCase.written));
        const auto read = boundedReadWithoutHanging(pipe, std::chrono::milliseconds(0));
        ASSERT_TRUE(read.has_value()) << "the read waited for the writer";
        EXPECT_EQ(*read, BoundedRead(ETIMEDOUT));
    }
}

TEST(BoundedFileRead, WhatEndsInTimeIsReadWholeWithoutWaiting) {
    ulvo::test::TempDir folder;
    std::ofstream(folder / "file") << "regular";
    // A pipe filled and closed by another program (a shell's process substitution).
    int filled[2];
    ASSERT_EQ(::pipe(filled), 0);
    ASSERT_EQ(::write(filled[1], "piped", 5), 5);
    ::close(filled[1]);

    struct Case {
        std::string name;
        std::filesystem::path path;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a regular file", folder / "file", "regular"},
        {"a pipe whose writer has closed", "/proc/self/fd/" + std::to_string(filled[0]), "piped"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // No time to wait at all: none of these needs any.
        const auto read = ulvo::test::resultWithoutHanging<BoundedRead>(
            [&] { return readFileBounded(testCase.path, 100, std::chrono::milliseconds(0)); }, {});
        ASSERT_TRUE(read.has_value()) << "the read waited";
        EXPECT_EQ(*read, BoundedRead(testCase.bytes));
    }
    ::close(filled[0]);
}

// A named pipe that no program writes to is not an empty file: nothing was read from it, and
// the read says it waited for data in vain rather than handing back "" for the caller to call the
// file empty. No time to wait gives that answer at once.
TEST(BoundedFileRead, ANamedPipeNobodyWritesToRunsOutOfTimeInsteadOfReadingAsEmpty) {
    ulvo::test::TempDir folder;
    ASSERT_TRUE(ulvo::test::makeNamedPipe(folder / "orphan"));
    const auto read = ulvo::test::resultWithoutHanging<BoundedRead>(
        [&] { return readFileBounded(folder / "orphan", 100, std::chrono::milliseconds(0)); }, {folder / "orphan"});
    ASSERT_TRUE(read.has_value()) << "the read waited past its time";
    EXPECT_EQ(*read, BoundedRead(ETIMEDOUT));
}

// A writer that opens the pipe and closes it without writing made it empty: that is read as
// empty, within the time, not as a wait that ran out.
TEST(BoundedFileRead, ANamedPipeWhoseWriterClosedWithoutWritingIsEmpty) {
    ulvo::test::TempDir folder;
    const auto path = folder / "closed";
    ASSERT_TRUE(ulvo::test::makeNamedPipe(path));
    std::thread writer([&path] {
        // Blocks until the reader has opened its end, then leaves at once.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor >= 0) ::close(descriptor);
    });
    const auto read = readFileBounded(path, 100, ulvo::test::safety);
    writer.join();
    EXPECT_EQ(read, BoundedRead(std::string()));
}

TEST(BoundedFileRead, APipeStillBeingFilledIsReadToItsEndWithinItsTime) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&ends] {
        // Written while the read waits (or before it starts): either way the read ends at the
        // writer's end, with everything it wrote.
        EXPECT_EQ(::write(ends[1], "late ", 5), 5);
        EXPECT_EQ(::write(ends[1], "bytes", 5), 5);
        ::close(ends[1]);
    });
    const auto read = readFileBounded("/proc/self/fd/" + std::to_string(ends[0]), 100, ulvo::test::safety);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(read, BoundedRead(std::string("late bytes")));
}

TEST(BoundedFileRead, TheTimedOutReasonSaysHowLongItWaited) {
    const std::vector<std::pair<std::chrono::milliseconds, std::string>> cases = {
        {defaultFileReadTimeout, "10 seconds"},
        {std::chrono::milliseconds(1000), "1 second"},
        {std::chrono::milliseconds(2500), "2.5 seconds"},
        {std::chrono::milliseconds(0), "0 seconds"},
    };
    for (const auto& [timeout, seconds] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(fileReadTimedOutReason(timeout), "it gave no data in time: nothing more came from it within " +
                                                       seconds + " (is it a named pipe that nothing writes to?)");
    }
}

} // namespace
} // namespace ulvo::platform
