#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "Support/OffscreenInterfaceEnvironment.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The settings file's bytes, which file it is (a save replaces it with a new one) and when it was
// last written, to the nanosecond.
struct SavedSuite {
    std::string bytes;
    ino_t file = 0;
    timespec modified{};
};

SavedSuite savedSuiteAt(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    std::ifstream stream(path, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(stream), {}), status.st_ino, status.st_mtim};
}

// A start that has nothing to change leaves the settings file (which other Ulvo processes read and
// write) as it was, not rewritten. The first start saves the display it selected and, when it
// ends, the main window's frame; the offscreen screen is narrower than the window's default size,
// so the second start brings the window onto it and saves that. From then on nothing changes.
TEST(InterfaceStartUp, AStartThatChangesNothingWritesNothing) {
    ulvo::test::TempDir dir;
    const auto suiteFile = dir / "defaults" / "com.pelloran.ulvo.json";
    const auto start = [&] {
        const auto run =
            ulvo::test::runCommand({ULVO_EXECUTABLE}, ulvo::test::offscreenInterfaceEnvironment(dir.path()));
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    };
    start();
    ASSERT_TRUE(std::filesystem::exists(suiteFile)) << "the first start saves the selected display";
    start();
    const auto before = savedSuiteAt(suiteFile);
    ASSERT_FALSE(before.bytes.empty());

    start();
    const auto after = savedSuiteAt(suiteFile);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.file, before.file) << "the settings file was replaced";
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << "the settings file was written again";
}

} // namespace
} // namespace ulvo
