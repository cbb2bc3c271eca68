/*
 * Checks what the reader returns for regular files, pipes, a device, a directory and a missing
 * path. The result is one of three things: the bytes, a read error that names the path, or the
 * parser's own error when the input is too large. The tests pick out the alternative they expect
 * and compare its exact text. Reads that could block get a wait of zero and, for named pipes, a
 * helper that keeps a stuck read from hanging the test.
 */
#include "Services/DesiredState/DisplayDesiredStateFileReader.h"

#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Services/DesiredState/DisplayDesiredStateParser.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// Binary mode keeps the bytes as given, and the stream closes on return, so the file is complete
// before it is read.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream stream(path, std::ios::binary);
    stream << bytes;
}

// For reads that should succeed. Either error is recorded as a test failure and gives an empty
// string, so an unreadable file fails the test even where empty bytes are expected.
std::string readBytes(const std::filesystem::path& path) {
    auto result = readDisplayDesiredStateFile(path);
    if (const auto* error = std::get_if<DisplayDesiredStateFileReadError>(&result)) {
        ADD_FAILURE() << error->description();
        return {};
    }
    if (const auto* refused = std::get_if<DisplayDesiredStateParserError>(&result)) {
        ADD_FAILURE() << refused->description();
        return {};
    }
    return std::get<std::string>(result);
}

// Gives the parser's message in place of "parsed", so a failed comparison shows the reason.
std::string parsedOutcome(const std::string& bytes) {
    const auto result = DisplayDesiredStateParser::production().parseData(bytes);
    if (const auto* error = std::get_if<DisplayDesiredStateParserError>(&result)) {
        return error->description();
    }
    return "parsed";
}

TEST(DisplayDesiredStateFileReader, ReadsFilesUpToTheLimitWhole) {
    const test::TempDir folder;
    // The last "#" opens a TOML comment, so the padding after it leaves the document valid.
    const std::string head = "[[display]]\nname = \"A\"\ngamma = 1.2\n#";
    // The head is 36 bytes, so 65500 bytes of padding bring the file to exactly 65536, the largest
    // size accepted.
    const std::string atLimit = head + std::string(65536 - head.size(), 'x');
    writeFile(folder / "display.toml", atLimit);
    EXPECT_EQ(readBytes(folder / "display.toml"), atLimit);
    EXPECT_EQ(parsedOutcome(readBytes(folder / "display.toml")), "parsed");

    writeFile(folder / "empty.toml", "");
    // The reader accepts an empty file as a success with no bytes.
    EXPECT_EQ(readBytes(folder / "empty.toml"), "");
}

// A file over the limit is refused by the reader, which never reads more than one byte past the
// limit, and says the count it read, whatever the file's real size: a regular file of any size, a
// pipe and an endless device alike.
TEST(DisplayDesiredStateFileReader, RefusesAFileOverTheLimitCarryingTheBoundItRead) {
    const test::TempDir folder;
    // One byte over, the smallest size refused. The larger files below must give the same count,
    // not their own.
    writeFile(folder / "one-over.toml", std::string(65537, '#'));
    writeFile(folder / "large.toml", std::string(206057, '#'));
    writeFile(folder / "two-megabytes.toml", std::string(2 * 1024 * 1024, '#'));
    // A pipe that holds more than the limit, its writer gone, as a shell's process substitution.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A Linux pipe normally holds 65536 bytes, so without more room the write of 70000 below would
    // block, as nothing reads yet. The call returns the capacity actually set.
    ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 128 * 1024), 70000);
    const std::string streamed(70000, '#');
    ASSERT_EQ(::write(ends[1], streamed.data(), streamed.size()), static_cast<ssize_t>(streamed.size()));
    ::close(ends[1]);
    // Lets a reader that takes a path open the pipe. The read end must stay open until the loop is
    // done, or the buffered data would be lost.
    const std::string pipe = "/proc/self/fd/" + std::to_string(ends[0]);

    // 65537 is the limit plus the one byte that shows there is more. The 70000 byte pipe and the
    // endless device report it too.
    const std::string refusal = "display.toml is too large (65537 bytes); maximum is 65536 bytes.";
    const std::vector<std::pair<std::string, std::string>> cases{
        {(folder / "one-over.toml").string(), refusal},
        {(folder / "large.toml").string(), refusal},
        {(folder / "two-megabytes.toml").string(), refusal},
        {"/dev/zero", refusal},
        {pipe, refusal},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        // No waiting is needed even at zero: each of these sources has its data ready.
        const auto result = readDisplayDesiredStateFile(path, std::chrono::milliseconds(0));
        const auto* error = std::get_if<DisplayDesiredStateParserError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->description(), text);
    }
    ::close(ends[0]);
}

// Nothing wrote to it: that is what is said, not "display.toml is empty.".
TEST(DisplayDesiredStateFileReader, NamedPipeWithoutWriterIsAnErrorNotAnEmptyFile) {
    const test::TempDir folder;
    const auto pipe = folder / "display.toml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // An ordinary open of a named pipe for reading blocks until a writer appears. The helper gives
    // no value if the read does not come back.
    const auto read = test::resultWithoutHanging<DisplayDesiredStateFileReadResult>(
        [&pipe] { return readDisplayDesiredStateFile(pipe, std::chrono::milliseconds(0)); }, {pipe});
    ASSERT_TRUE(read.has_value()) << "the read waited past its time";
    const auto* error = std::get_if<DisplayDesiredStateFileReadError>(&*read);
    ASSERT_NE(error, nullptr) << "read as a file of " << std::get<std::string>(*read).size() << " bytes";
    EXPECT_EQ(error->description(), pipe.string() +
                                        ": it gave no data in time: nothing more came from it within 0 seconds (is it "
                                        "a named pipe that nothing writes to?)");
}

TEST(DisplayDesiredStateFileReader, ANamedPipeThatGivesNoDataInTimeIsAnErrorNamingIt) {
    const test::TempDir folder;
    // Here the pipe has a writer that stays silent, so there is neither data nor an end of file,
    // and only the time limit can end the read.
    test::NamedPipeWithSilentWriter pipe(folder / "display.toml");
    ASSERT_TRUE(pipe.ready());
    const auto read = test::resultOrRelease<DisplayDesiredStateFileReadResult>(
        [&pipe] { return readDisplayDesiredStateFile(pipe.path(), std::chrono::milliseconds(0)); },
        [&pipe] { pipe.release(); });
    ASSERT_TRUE(read.has_value()) << "the read waited for the writer";
    const auto* error = std::get_if<DisplayDesiredStateFileReadError>(&*read);
    ASSERT_NE(error, nullptr);
    // The same words as for a pipe without a writer: both cases end as no data in time.
    EXPECT_EQ(error->description(), pipe.path().string() +
                                        ": it gave no data in time: nothing more came from it within 0 seconds (is it "
                                        "a named pipe that nothing writes to?)");
}

TEST(DisplayDesiredStateFileReader, ReportsWhatCannotBeRead) {
    const test::TempDir folder;
    const auto missing = folder / "missing.toml";
    EXPECT_EQ(readDisplayDesiredStateFile(missing), DisplayDesiredStateFileReadResult(DisplayDesiredStateFileReadError{
                                                        missing.string(), "No such file or directory"}));
    // Linux lets a directory be opened for reading and fails only the read itself, so this error
    // can come from a later step than the one for a missing file.
    EXPECT_EQ(
        readDisplayDesiredStateFile(folder.path()),
        DisplayDesiredStateFileReadResult(DisplayDesiredStateFileReadError{folder.path().string(), "Is a directory"}));
    // Built by hand: only the joining of path and reason is checked, and no file is read.
    const DisplayDesiredStateFileReadError denied{"x/display.toml", "Permission denied"};
    EXPECT_EQ(denied.description(), "x/display.toml: Permission denied");
}

} // namespace
} // namespace ulvo
