/*
 * Runs the atomic file writer against a real temporary folder and checks both its answer and what
 * is on disk afterwards. A write answers with an empty optional on success and with a reason text
 * on failure. Each test ends with a look at the folder itself, since a leftover temporary file
 * would not show in the answer.
 */
#include "Platform/Shared/FileSystemAtomicFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Binary mode keeps every byte as written. A file that cannot be opened also gives "", so an empty
// result alone does not prove that the file exists.
std::string writtenFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

long entriesInFolder(const std::filesystem::path& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

TEST(FileSystemAtomicFileWriter, WritesAndReplacesTheWholeFileLeavingNoTemporaryFile) {
    const ulvo::test::TempDir folder;
    platform::FileSystemAtomicFileWriter writer;

    EXPECT_EQ(writer.writeAtomically(folder / "dump.json", "{\n  \"version\" : 1\n}"), std::nullopt);
    EXPECT_EQ(writtenFileText(folder / "dump.json"), "{\n  \"version\" : 1\n}");
    // The new text is shorter (2 bytes after 19), so a write that failed to truncate would leave a
    // tail behind.
    EXPECT_EQ(writer.writeAtomically(folder / "dump.json", "{}"), std::nullopt);
    EXPECT_EQ(writtenFileText(folder / "dump.json"), "{}");
    EXPECT_EQ(writer.writeAtomically(folder / "empty.json", ""), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "empty.json"));
    EXPECT_EQ(std::filesystem::file_size(folder / "empty.json"), 0u);
    EXPECT_EQ(entriesInFolder(folder.path()), 2);
}

TEST(FileSystemAtomicFileWriter, AFailedWriteSaysWhyAndLeavesThePathAsItWas) {
    const ulvo::test::TempDir folder;
    platform::FileSystemAtomicFileWriter writer;

    // A folder that does not exist: it is not made, and the reason names it.
    const auto missing = writer.writeAtomically(folder / "no-such-folder" / "dump.json", "{}");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("no-such-folder"), std::string::npos) << *missing;
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));

    // A target that cannot be replaced (a folder) keeps what it holds, and no temporary file stays.
    const auto occupied = folder / "occupied.json";
    std::filesystem::create_directory(occupied);
    std::ofstream(occupied / "keep.txt") << "previous";
    const auto refused = writer.writeAtomically(occupied, "{\"new\" : true}");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->empty());
    EXPECT_EQ(writtenFileText(occupied / "keep.txt"), "previous");
    // The one entry is occupied.json itself; keep.txt lies a level deeper and is not counted.
    EXPECT_EQ(entriesInFolder(folder.path()), 1);
}

} // namespace
} // namespace ulvo::test
