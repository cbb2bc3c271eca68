#include "Services/DesiredState/DisplayDesiredStateFileReader.h"

#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Services/DesiredState/DisplayDesiredStateParser.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream stream(path, std::ios::binary);
    stream << bytes;
}

std::string readBytes(const std::filesystem::path& path) {
    auto result = readDisplayDesiredStateFile(path);
    if (const auto* error = std::get_if<DisplayDesiredStateFileReadError>(&result)) {
        ADD_FAILURE() << error->description();
        return {};
    }
    return std::get<std::string>(result);
}

std::string parsedOutcome(const std::string& bytes) {
    const auto result = DisplayDesiredStateParser::production().parseData(bytes);
    if (const auto* error = std::get_if<DisplayDesiredStateParserError>(&result)) {
        return error->description();
    }
    return "parsed";
}

TEST(DisplayDesiredStateFileReader, ReadsFilesUpToTheLimitWhole) {
    const test::TempDir folder;
    const std::string head = "[[display]]\nname = \"A\"\ngamma = 1.2\n#";
    const std::string atLimit = head + std::string(65536 - head.size(), 'x');
    writeFile(folder / "display.toml", atLimit);
    EXPECT_EQ(readBytes(folder / "display.toml"), atLimit);
    EXPECT_EQ(parsedOutcome(readBytes(folder / "display.toml")), "parsed");

    writeFile(folder / "empty.toml", "");
    EXPECT_EQ(readBytes(folder / "empty.toml"), "");
}

TEST(DisplayDesiredStateFileReader, StopsOneByteAfterTheLimit) {
    const test::TempDir folder;
    writeFile(folder / "one-over.toml", std::string(65537, '#'));
    writeFile(folder / "large.toml", std::string(2 * 1024 * 1024, '#'));
    for (const auto* path : {"one-over.toml", "large.toml"}) {
        const auto bytes = readBytes(folder / path);
        EXPECT_EQ(bytes.size(), 65537U) << path;
        EXPECT_EQ(parsedOutcome(bytes), "display.toml is too large; maximum is 65536 bytes.") << path;
    }
    // An endless device ends the same way instead of filling memory.
    EXPECT_EQ(readBytes("/dev/zero").size(), 65537U);
}

// Nothing wrote to it: that is what is said, not "display.toml is empty.".
TEST(DisplayDesiredStateFileReader, NamedPipeWithoutWriterIsAnErrorNotAnEmptyFile) {
    const test::TempDir folder;
    const auto pipe = folder / "display.toml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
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
    test::NamedPipeWithSilentWriter pipe(folder / "display.toml");
    ASSERT_TRUE(pipe.ready());
    const auto read = test::resultOrRelease<DisplayDesiredStateFileReadResult>(
        [&pipe] { return readDisplayDesiredStateFile(pipe.path(), std::chrono::milliseconds(0)); },
        [&pipe] { pipe.release(); });
    ASSERT_TRUE(read.has_value()) << "the read waited for the writer";
    const auto* error = std::get_if<DisplayDesiredStateFileReadError>(&*read);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->description(), pipe.path().string() +
                                        ": it gave no data in time: nothing more came from it within 0 seconds (is it "
                                        "a named pipe that nothing writes to?)");
}

TEST(DisplayDesiredStateFileReader, ReportsWhatCannotBeRead) {
    const test::TempDir folder;
    const auto missing = folder / "missing.toml";
    EXPECT_EQ(readDisplayDesiredStateFile(missing), DisplayDesiredStateFileReadResult(DisplayDesiredStateFileReadError{
                                                        missing.string(), "No such file or directory"}));
    EXPECT_EQ(
        readDisplayDesiredStateFile(folder.path()),
        DisplayDesiredStateFileReadResult(DisplayDesiredStateFileReadError{folder.path().string(), "Is a directory"}));
    const DisplayDesiredStateFileReadError denied{"x/display.toml", "Permission denied"};
    EXPECT_EQ(denied.description(), "x/display.toml: Permission denied");
}

} // namespace
} // namespace ulvo
