#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Simulated/SimulatedWorldFileWrites.h"
#include "Support/TempDir.h"

namespace ulvo::platform::sim::test {
namespace {

class SimulatedWorldFileWritesTest : public ::testing::Test {
protected:
    ulvo::test::TempDir dir;
    std::filesystem::path filePath = dir / "world.json";
    SimulatedWorldFileWrites& writes = SimulatedWorldFileWrites::shared();

    void SetUp() override { writeFile(filePath, "{\"name\" : \"Left\"}\n"); }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    SimulatedWorldFileWrites::Watch watchFile() {
        auto watch = writes.watch(filePath);
        EXPECT_TRUE(watch) << "inotify is there on every Linux this runs on";
        return watch.value_or(SimulatedWorldFileWrites::Watch{});
    }
};

// Every way the file changes in place, or leaves its place, ends the quiet; until then the watch
// stays quiet however often it is asked.
TEST_F(SimulatedWorldFileWritesTest, AWatchIsQuietUntilTheFileChanges) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
    };
    const Case cases[] = {
        {"the same bytes written again in place",
         [](const std::filesystem::path& path) { writeFile(path, "{\"name\" : \"Left\"}\n"); }},
        {"bytes of the same length written in place",
         [](const std::filesystem::path& path) { writeFile(path, "{\"name\" : \"Kind\"}\n"); }},
        {"cut short", [](const std::filesystem::path& path) { ASSERT_EQ(::truncate(path.c_str(), 3), 0); }},
        {"its times set back",
         [](const std::filesystem::path& path) {
             const timespec times[2] = {{0, 0}, {0, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
        {"its permissions changed",
         [](const std::filesystem::path& path) { ASSERT_EQ(::chmod(path.c_str(), 0400), 0); }},
        {"moved away",
         [](const std::filesystem::path& path) {
             ASSERT_EQ(std::rename(path.c_str(), (path.string() + ".moved").c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(filePath.c_str(), 0600);
        writeFile(filePath, "{\"name\" : \"Left\"}\n");
        const auto watch = watchFile();
        EXPECT_TRUE(writes.quietSince(watch));
        EXPECT_TRUE(writes.quietSince(watch)) << "asking does not end the quiet";
        c.change(filePath);
        EXPECT_FALSE(writes.quietSince(watch));
        writes.release(watch);
        std::filesystem::remove(filePath.string() + ".moved");
    }
}

// A child forked from the process shares its inotify instance: it must neither vouch for a file
// nor take the events that tell the parent of a change.
TEST_F(SimulatedWorldFileWritesTest, AForkedChildLeavesTheParentsEventsAlone) {
    const auto watch = watchFile();
    writeFile(filePath, "{\"name\" : \"Kind\"}\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto& inherited = SimulatedWorldFileWrites::shared();
        const bool vouched = inherited.quietSince(watch) || inherited.watch(filePath).has_value();
        ::_exit(vouched ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0) << "the child vouched for a file it cannot know";
    EXPECT_FALSE(writes.quietSince(watch));
    writes.release(watch);
}

// The watch is set on a path before the file is opened: it is the opened file's only when nothing
// was put in its place in between.
TEST_F(SimulatedWorldFileWritesTest, AWatchIsTheOpenedFilesOnlyWhenNothingReplacedItBetween) {
    const auto watch = watchFile();
    {
        const OpenFile opened(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_TRUE(writes.watches(watch, opened));
    }
    const auto replacement = dir / "replacement.json";
    writeFile(replacement, "{\"name\" : \"Kind\"}\n");
    ASSERT_EQ(std::rename(replacement.c_str(), filePath.c_str()), 0);
    const OpenFile opened(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(writes.watches(watch, opened));
    writes.release(watch);
}

// Two holders of the same file share one watch: the first to let go leaves the other watching.
TEST_F(SimulatedWorldFileWritesTest, ReleasingOneHolderLeavesTheOtherWatching) {
    const auto first = watchFile();
    const auto second = watchFile();
    writes.release(first);
    EXPECT_TRUE(writes.quietSince(second));
    writeFile(filePath, "{\"name\" : \"Kind\"}\n");
    EXPECT_FALSE(writes.quietSince(second));
    writes.release(second);
}

} // namespace
} // namespace ulvo::platform::sim::test
