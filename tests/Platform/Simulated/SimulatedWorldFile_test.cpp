#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Foundation/ManualClock.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/NamedPipeSafetyNet.h"

namespace ulvo::platform::sim::test {
namespace {

// How many times the world is parsed while `work` runs.
template <typename Work>
std::uint64_t parsesDuring(Work&& work) {
    const auto before = SimulatedWorldFile::parseCount();
    work();
    return SimulatedWorldFile::parseCount() - before;
}

// How many times the world file's bytes are read while `work` runs.
template <typename Work>
std::uint64_t worldReadsDuring(Work&& work) {
    const auto before = SimulatedWorldFile::readCount();
    work();
    return SimulatedWorldFile::readCount() - before;
}

// A clock that reads `age` after the last change of the file at `path` (its modification or
// status-change time, whichever is later).
std::shared_ptr<const ulvo::Clock> clockAfterLastChangeOf(const std::filesystem::path& path,
                                                          std::chrono::milliseconds age) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    const auto stamp = [](const timespec& time) {
        return ulvo::Date(std::chrono::duration_cast<ulvo::Date::duration>(std::chrono::seconds(time.tv_sec) +
                                                                           std::chrono::nanoseconds(time.tv_nsec)));
    };
    return std::make_shared<ulvo::ManualClock>(std::max(stamp(status.st_mtim), stamp(status.st_ctim)) + age);
}

class SimulatedWorldFileTest : public SimulatedWorldTest {
protected:
    void SetUp() override { world.read(); } // creates the file

    // Replaces the file's bytes in place, as an editor or a careless script would.
    void overwrite(const std::string& bytes) {
        std::ofstream out(worldPath, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string displayName(DisplayID display) {
        return stringField(*findDisplay(world.read(), display), "name").value_or("");
    }

    // Another process renames display 2 through the lock (replacing the file); whether it did.
    ::testing::AssertionResult nameDisplay2InAnotherProcess(const std::string& name) {
        const pid_t child = ::fork();
        if (child < 0) return ::testing::AssertionFailure() << "fork failed";
        if (child == 0) {
            int status = 1;
            try {
                SimulatedWorldFile(worldPath).modify([&](nlohmann::json& w) { (*findDisplay(w, 2))["name"] = name; });
                status = 0;
            } catch (...) {
            }
            ::_exit(status);
        }
        int status = -1;
        if (::waitpid(child, &status, 0) != child || status != 0)
            return ::testing::AssertionFailure() << "the other process did not rename the display";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SimulatedWorldFileTest, AnUnchangedWorldIsParsedOnceForEveryLookOfEveryPlatform) {
    overwrite(worldBytes() + " "); // as if another process had written it: this process has not seen it
    SimulatedDisplayPlatform displays{SimulatedWorldFile(worldPath)};
    SimulatedGammaPlatform gamma{SimulatedWorldFile(worldPath)};
    const auto parses = parsesDuring([&] {
        const auto list = displays.activeDisplayList();
        ASSERT_EQ(list.displays.size(), 3u);
        for (const auto display : list.displays) {
            EXPECT_NE(displays.bounds(display).width, 0);
            displays.currentMode(display);
            displays.displayUUID(display);
            gamma.gammaTableCapacity(display);
        }
        EXPECT_EQ(displays.screens().size(), 3u);
    });
    EXPECT_EQ(parses, 1u);
}

TEST_F(SimulatedWorldFileTest, OwnChangesAreSeenWithoutParsingAgain) {
    const auto parses = parsesDuring([&] {
        world.modify([](nlohmann::json& w) { (*findDisplay(w, 2))["name"] = "Left"; });
        EXPECT_EQ(displayName(2), "Left");
        // Another object of the same file in this process sees it as well.
        EXPECT_EQ(stringField(*findDisplay(SimulatedWorldFile(worldPath).read(), 2), "name"), "Left");
    });
    EXPECT_EQ(parses, 0u);
}

TEST_F(SimulatedWorldFileTest, ChangesFromOutsideAreSeenOnTheNextLook) {
    // Another process writes through the lock.
    ASSERT_TRUE(nameDisplay2InAnotherProcess("Child"));
    EXPECT_EQ(displayName(2), "Child");

    // An edit in place that keeps the size, the inode and (within one clock tick) the time.
    auto bytes = worldBytes();
    const auto at = bytes.find("\"Child\"");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 7, "\"Kinds\"");
    overwrite(bytes);
    EXPECT_EQ(displayName(2), "Kinds");
}

// A world is read once and then vouched for without reading it again, whether it last changed long
// before (stat alone tells) or just before (a watch on the file, set before it was read, tells that
// nothing wrote to it since), and it is parsed only when its bytes differ from the ones parsed.
TEST_F(SimulatedWorldFileTest, AnUnwrittenWorldIsReadOnceHoweverRecentlyItChanged) {
    struct Case {
        const char* name;
        std::chrono::milliseconds age;
    };
    constexpr int looks = 12;
    const Case cases[] = {
        {"changed a minute before", std::chrono::minutes(1)},
        {"changed just before", std::chrono::milliseconds(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.modify([](nlohmann::json& w) { (*findDisplay(w, 2))["name"] = "Left"; });
        SimulatedDisplayPlatform displays{SimulatedWorldFile(worldPath, clockAfterLastChangeOf(worldPath, c.age))};
        std::uint64_t reads = 0;
        const auto parses = parsesDuring([&] {
            reads = worldReadsDuring([&] {
                for (int look = 0; look < looks; ++look) EXPECT_EQ(displays.activeDisplayList().displays.size(), 3u);
            });
        });
        EXPECT_EQ(reads, 1u);
        EXPECT_EQ(parses, 0u);
    }
}

// A world that changed just before it was read cannot be vouched for by stat: an edit in place
// that keeps its size and inode may keep its times as well. Whatever else happens around the edit,
// the next look reads the file again and sees it.
TEST_F(SimulatedWorldFileTest, AYoungWorldEditedInPlaceIsSeenOnTheNextLook) {
    struct Case {
        const char* name;
        // Runs after the edit, before the look.
        std::function<void(const timespec& modifiedBefore)> after;
    };
    const Case cases[] = {
        {"nothing else", [](const timespec&) {}},
        {"the old modification time put back",
         [&](const timespec& modifiedBefore) {
             const timespec times[2] = {modifiedBefore, modifiedBefore};
             ASSERT_EQ(::utimensat(AT_FDCWD, worldPath.c_str(), times, 0), 0);
         }},
        {"a child process forked from this one looking at the world first",
         [&](const timespec&) {
             const pid_t child = ::fork();
             ASSERT_GE(child, 0);
             if (child == 0) {
                 int status = 1;
                 try {
                     status = displayEntries(*SimulatedWorldFile(worldPath).snapshot()).size() == 3 ? 0 : 1;
                 } catch (...) {
                 }
                 ::_exit(status);
             }
             int status = -1;
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             ASSERT_EQ(status, 0);
         }},
    };
    const std::string names[] = {"Kinds", "Lands", "Minds"};
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.name);
        world.modify([](nlohmann::json& w) { (*findDisplay(w, 2))["name"] = "Child"; });
        const SimulatedWorldFile young(worldPath, clockAfterLastChangeOf(worldPath, std::chrono::milliseconds(10)));
        const auto nameSeen = [&] { return stringField(*findDisplay(young.read(), 2), "name").value_or(""); };
        ASSERT_EQ(nameSeen(), "Child");
        ASSERT_EQ(worldReadsDuring(nameSeen), 0u) << "an unwritten world is read again";

        struct stat before {};
        ASSERT_EQ(::stat(worldPath.c_str(), &before), 0);
        auto bytes = worldBytes();
        const auto at = bytes.find("\"Child\"");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 7, "\"" + names[index] + "\"");
        overwrite(bytes);
        c.after(before.st_mtim);
        EXPECT_EQ(worldReadsDuring([&] { EXPECT_EQ(nameSeen(), names[index]); }), 1u);
    }
}

TEST_F(SimulatedWorldFileTest, ASettledWorldStillSeesEveryChangeOnTheNextLook) {
    const SimulatedWorldFile settled(worldPath, clockAfterLastChangeOf(worldPath, std::chrono::minutes(1)));
    const auto nameSeen = [&] { return stringField(*findDisplay(settled.read(), 2), "name").value_or(""); };
    const auto original = nameSeen();
    ASSERT_EQ(worldReadsDuring(nameSeen), 0u) << "the settled world is read again without a change";

    // Another process replaces the file.
    ASSERT_TRUE(nameDisplay2InAnotherProcess("Child"));
    EXPECT_EQ(nameSeen(), "Child");

    // An edit in place that keeps the size and the inode and puts the old modification time back.
    struct stat before {};
    ASSERT_EQ(::stat(worldPath.c_str(), &before), 0);
    auto bytes = worldBytes();
    const auto at = bytes.find("\"Child\"");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 7, "\"Kinds\"");
    overwrite(bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, worldPath.c_str(), times, 0), 0);
    EXPECT_EQ(nameSeen(), "Kinds");
    EXPECT_NE(original, "Kinds");
}

TEST_F(SimulatedWorldFileTest, ADamagedWorldFailsEveryLookNamingTheFileUntilItIsMended) {
    const auto good = worldBytes();
    for (const std::string& damaged : {std::string("{\"displays\": ["), std::string("[]"),
                                       std::string("{\"n\": 1e400}"), good.substr(0, good.size() / 2)}) {
        SCOPED_TRACE(damaged.substr(0, 20));
        overwrite(damaged);
        try {
            world.snapshot();
            ADD_FAILURE() << "a damaged world was read";
        } catch (const SimulatedWorldError& error) {
            EXPECT_NE(std::string(error.what()).find(worldPath.string()), std::string::npos) << error.what();
        }
        // The platforms report a failure, not an empty world.
        SimulatedDisplayPlatform displays{SimulatedWorldFile(worldPath)};
        EXPECT_NE(displays.activeDisplayList().error, 0);
    }
    overwrite(good);
    EXPECT_EQ(displayEntries(*world.snapshot()).size(), 3u);
}

TEST_F(SimulatedWorldFileTest, SomethingOtherThanAFileInPlaceOfTheWorldFailsAtOnceSayingWhatToDo) {
    const auto linkToDevice = [](const std::filesystem::path& path) {
        std::error_code error;
        std::filesystem::create_symlink("/dev/zero", path, error);
        return !error;
    };
    const std::vector<std::tuple<std::string, std::function<bool(const std::filesystem::path&)>, std::string>> cases = {
        {"a named pipe", ulvo::test::makeNamedPipe, "is a named pipe, not a world file"},
        {"a link to an endless device", linkToDevice, "is a device, not a world file"},
    };
    for (const auto& [name, plant, described] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove(worldPath);
        ASSERT_TRUE(plant(worldPath));
        const auto message = ulvo::test::resultWithoutHanging<std::string>(
            [this] {
                try {
                    world.snapshot();
                    return std::string("a world was read");
                } catch (const SimulatedWorldError& error) {
                    return std::string(error.what());
                }
            },
            {worldPath});
        ASSERT_TRUE(message.has_value()) << "the look at the world waited for a writer";
        EXPECT_NE(message->find(worldPath.string() + " " + described), std::string::npos) << *message;
        EXPECT_NE(message->find("ulvo-sim reset"), std::string::npos) << *message;

        // What the message offers mends it.
        world.reset();
        EXPECT_EQ(displayEntries(*world.snapshot()).size(), 3u);
    }
}

// A writer that holds the world's lock and does not let go (stopped, stuck): a change waits for it
// the bound of every lock, on the injected clock, then fails naming the lock file and its holder,
// writing nothing; later changes fail at once while it still holds it; looks go on meanwhile; and
// once it lets go, changes work again and the words are gone.
TEST_F(SimulatedWorldFileTest, AHeldLockIsWaitedForWithinTheBoundThenNamedWhileLooksGoOn) {
    const auto lockPath = worldPath.string() + ".lock";
    int holder = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const auto releaseHolder = [&holder] {
        if (holder >= 0) ::close(std::exchange(holder, -1));
    };
    auto clock = std::make_shared<ulvo::ManualClock>();
    auto sleeper = std::make_shared<ulvo::test::FakeSleeper>(*clock);
    SimulatedGammaPlatform gamma{SimulatedWorldFile(worldPath, clock, sleeper)};
    const auto half = std::vector<float>{0.0f, 0.5f};
    const auto before = worldBytes();

    // A look, also at a file changed since it was last read, needs no lock.
    overwrite(before + " ");
    const auto looked = ulvo::test::resultOrRelease<std::size_t>(
        [&] { return displayEntries(*SimulatedWorldFile(worldPath, clock, sleeper).snapshot()).size(); },
        releaseHolder);
    ASSERT_TRUE(looked.has_value()) << "a look waited for the writer";
    EXPECT_EQ(*looked, 3u);
    EXPECT_TRUE(sleeper->sleeps().empty());

    const auto written = ulvo::test::resultOrRelease<std::int32_t>(
        [&] { return gamma.setTransferTables(2, half, half, half); }, releaseHolder);
    ASSERT_TRUE(written.has_value()) << "the change waited for the writer without bound";
    EXPECT_NE(*written, 0);
    EXPECT_EQ(worldBytes(), before + " ");
    double waited = 0;
    for (const double seconds : sleeper->sleeps()) waited += seconds;
    EXPECT_NEAR(waited, 5.0, 0.05) << "polled on the clock for the bound of every lock";
    const auto reason = gamma.unavailableReason(2);
    const std::string named =
        "잠금 파일 " + lockPath + "을(를) 얻지 못했습니다: 5초가 지나도록 다른 프로그램 (프로세스 " +
        std::to_string(::getpid()) + " (";
    EXPECT_EQ(reason.rfind(named, 0), 0u) << reason;
    EXPECT_TRUE(reason.ends_with(")이(가) 잡고 있었습니다. 그 프로세스가 끝난 뒤 다시 시도하세요.")) << reason;

    // Still held: the next change does not wait a second time.
    sleeper->clearSleeps();
    EXPECT_NE(gamma.setTransferTables(3, half, half, half), 0);
    EXPECT_TRUE(sleeper->sleeps().empty());
    EXPECT_NE(gamma.unavailableReason(3).find("다시 기다리지 않았습니다"), std::string::npos);

    releaseHolder();
    EXPECT_EQ(gamma.setTransferTables(2, half, half, half), 0);
    EXPECT_EQ(gamma.unavailableReason(2), "");
    EXPECT_EQ(gamma.getTransferTables(2, 2).tables.red, half);
}

TEST_F(SimulatedWorldFileTest, AFirstWorldMakesItsFoldersPrivateAndClearsWhatKilledWritersLeft) {
    const auto folder = dir / "state" / "ulvo";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod((dir / "state").c_str(), 0700), 0);
    // What a writer killed between its temporary file and its rename leaves, and what only looks
    // like it.
    std::ofstream(folder / ".simulated-world.json.Ab3xZ9") << "{";
    std::ofstream(folder / ".simulated-world.json.notours") << "{";
    std::ofstream(folder / "notes.txt") << "mine";

    SimulatedWorldFile(folder / "simulated-world.json").read();
    EXPECT_FALSE(std::filesystem::exists(folder / ".simulated-world.json.Ab3xZ9"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".simulated-world.json.notours"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));

    // A missing state folder is made for this user alone.
    const auto fresh = dir / "home" / ".local" / "state" / "ulvo";
    SimulatedWorldFile(fresh / "simulated-world.json").read();
    for (const auto& made : {dir / "home" / ".local", dir / "home" / ".local" / "state", fresh}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
}

} // namespace
} // namespace ulvo::platform::sim::test
