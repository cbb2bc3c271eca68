/*
 * Checks the colour profile registry against fakes that hold profile entries, map display numbers
 * to UUIDs and record every write. An operation goes from a display number to its UUID and from
 * there to the registry's entries or a write, and the tests look at both the returned value and
 * the recorded writes. Guarded changes also compare the UUID and the current profile with what the
 * caller saw earlier. One static write lock covers these checks and writes, while reading goes on
 * without it.
 */
#include "Services/ColorProfiles/ColorProfileRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Support/Fakes/FakeColorProfilePlatform.h"
#include "Support/Fakes/FakeDisplayPlatform.h"

namespace ulvo {
namespace {

using test::ProfileRegistryConstant;
using test::ProfileRegistryDictionary;
using Entry = test::FakeProfileEntry;
using test::FakeColorProfilePlatform;
using test::FakeDisplayPlatform;
using test::keyOf;
using Write = FakeColorProfilePlatform::Write;

// Upper case here, lower case in the display platform's map below: the two must still be matched,
// and the state read back carries this spelling.
const std::string displayUUID = "6B29FC40-CA47-4E9C-B4E9-6F1E2D3C4B5A";
constexpr DisplayID displayNumber = 7;
constexpr DisplayID unknownDisplay = 99;

// Only the number is filled in, so the UUID has to come from the display platform and not from the
// snapshot.
DisplaySnapshot snapshot(DisplayID id) {
    DisplaySnapshot display;
    display.id = id;
    return display;
}

// The name is "Studio" whatever the id and file, so the Alpha profile below bears it too. Tests
// that compare profiles have to tell them apart by id or file.
DisplayColorProfile profileWithFile(std::string id, std::optional<std::filesystem::path> url) {
    DisplayColorProfile profile;
    profile.id = std::move(id);
    profile.name = "Studio";
    profile.url = std::move(url);
    return profile;
}

// Whether another thread could take the write lock at this moment.
bool writeLockIsFree() {
    // The attempt needs a thread of its own: the caller may hold the lock itself, and try_lock on
    // a std::mutex by its owner is undefined. The join comes before the result is read, so the
    // flag needs no further synchronisation.
    bool free = false;
    std::thread probe([&free] {
        free = ColorProfileRegistry::writeLock().try_lock();
        if (free) ColorProfileRegistry::writeLock().unlock();
    });
    probe.join();
    return free;
}

// GoogleTest builds a new fixture for each test, so a test may change the entries or the fakes'
// switches without undoing it.
class ColorProfileRegistryTest : public ::testing::Test {
protected:
    ColorProfileRegistryTest() {
        displays->uuids[displayNumber] = "6b29fc40-ca47-4e9c-b4e9-6f1e2d3c4b5a";
        // Only two files have a description. The other two profiles have to take their names from
        // their files: "Alpha" from Alpha.icc and "zeta" from zeta.icc.
        registry->descriptions = {{"/profiles/Studio.icc", "Studio Calibrated"}, {"/profiles/factory.icc", "Factory"}};
        // The entries stand in the reverse of the expected list order, so passing them on unsorted
        // would fail the order test.
        registry->entries = {
            Entry{.displayUUID = displayUUID, .id = std::string("20"), .url = "/profiles/zeta.icc"}.dictionary(),
            Entry{.displayUUID = displayUUID, .id = std::string("21"), .url = "/profiles/Alpha.icc"}.dictionary(),
            Entry{
                .displayUUID = displayUUID, .id = std::string("10"), .url = "/profiles/factory.icc", .isFactory = true}
                .dictionary(),
            Entry{.displayUUID = displayUUID,
                  .id = std::string("12"),
                  .url = "/profiles/Studio.icc",
                  .isCurrent = true,
                  .isDefault = true}
                .dictionary(),
        };
    }

    // Each call gives a new object over the same two fakes. The write lock is static, so these
    // objects still exclude one another.
    ColorProfileRegistry manager() const { return ColorProfileRegistry(registry, displays); }

    std::shared_ptr<FakeColorProfilePlatform> registry = std::make_shared<FakeColorProfilePlatform>();
    std::shared_ptr<FakeDisplayPlatform> displays = std::make_shared<FakeDisplayPlatform>();
    const DisplayColorProfile studio = profileWithFile("12", "/profiles/Studio.icc");
    const DisplayColorProfile alpha = profileWithFile("21", "/profiles/Alpha.icc");
};

TEST_F(ColorProfileRegistryTest, ReadsTheDisplaysProfilesInListOrder) {
    const auto result = manager().profileState(snapshot(displayNumber));

    const auto* state = std::get_if<DisplayColorProfileState>(&result);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->displayID, displayNumber);
    EXPECT_EQ(state->displayUUID, displayUUID);
    EXPECT_EQ(state->availability, DisplayColorProfileState::Availability::available);
    EXPECT_EQ(state->currentProfileID, "12");
    EXPECT_EQ(state->message, std::nullopt);
    std::vector<std::string> names;
    for (const auto& profile : state->profiles) names.push_back(profile.name);
    // The profile in use comes first, then the factory one, then the others by name.
    EXPECT_EQ(names, (std::vector<std::string>{"Studio Calibrated", "Factory", "Alpha", "zeta"}));
}

TEST_F(ColorProfileRegistryTest, DisplayWithoutProfilesIsUnavailableNotAnError) {
    // This display has a UUID but no entry in the registry, which separates "no profiles" from the
    // missing UUID tested next.
    displays->uuids[3] = "0F0F0F0F-0000-4000-8000-000000000003";

    const auto result = manager().profileState(snapshot(3));

    const auto* state = std::get_if<DisplayColorProfileState>(&result);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->availability, DisplayColorProfileState::Availability::unavailable);
    EXPECT_EQ(state->displayUUID, "0F0F0F0F-0000-4000-8000-000000000003");
    EXPECT_TRUE(state->profiles.empty());
    EXPECT_EQ(state->currentProfileID, std::nullopt);
    EXPECT_TRUE(state->noProfileSet);
    EXPECT_EQ(state->message, DisplayColorProfileState::noProfileSetMessage());
}

// Without a UUID there is nothing to address in the registry, so reading, setting and restoring
// give the same error, and the changes stop before a write.
TEST_F(ColorProfileRegistryTest, DisplayWithoutUUIDFailsEveryOperation) {
    const auto expected = ColorProfileChangeError{ColorProfileError::displayUUIDUnavailable(unknownDisplay)};
    const auto state = manager().profileState(snapshot(unknownDisplay));
    EXPECT_EQ(state, ColorProfileStateResult(ColorProfileError::displayUUIDUnavailable(unknownDisplay)));
    EXPECT_EQ(manager().setDefaultProfile(alpha, snapshot(unknownDisplay)), expected);
    EXPECT_EQ(manager().restoreFactoryProfile(snapshot(unknownDisplay)), expected);
    EXPECT_EQ(expected.errorDescription(), "이 디스플레이의 시스템 색상 프로파일 식별자를 찾지 못했습니다.");
    EXPECT_TRUE(registry->writes().empty());
}

TEST_F(ColorProfileRegistryTest, SetsTheProfilesFileAsTheCustomDefault) {
    EXPECT_EQ(manager().setDefaultProfile(alpha, snapshot(displayNumber)), std::nullopt);

    const ProfileRegistryDictionary expected{{keyOf(ProfileRegistryConstant::deviceDefaultProfileID),
                                              platform::ProfileRegistryFilePath{"/profiles/Alpha.icc"}}};
    // The whole list of writes is compared, so a second write, another device class or an extra
    // key in the dictionary would fail too.
    EXPECT_EQ(registry->writes(), (std::vector<Write>{{"mntr", platform::ProfileRegistryUUID(displayUUID), expected}}));
}

// Restoring goes through the same key as setting. The null value in place of a file path is what
// makes it a restore.
TEST_F(ColorProfileRegistryTest, RestoresTheFactoryProfileWithTheNullValue) {
    EXPECT_EQ(manager().restoreFactoryProfile(snapshot(displayNumber)), std::nullopt);

    const ProfileRegistryDictionary expected{
        {keyOf(ProfileRegistryConstant::deviceDefaultProfileID), platform::ProfileRegistryNull{}}};
    EXPECT_EQ(registry->writes(), (std::vector<Write>{{"mntr", platform::ProfileRegistryUUID(displayUUID), expected}}));
}

TEST_F(ColorProfileRegistryTest, ProfileWithoutFileIsRefusedBeforeTheRegistryIsAsked) {
    DisplayColorProfile fileless = profileWithFile("30", std::nullopt);
    // The error names the profile for the user. A name of spaces counts as no name, so the mode
    // description takes its place.
    fileless.name = "   ";
    fileless.modeDescription = "Reference Mode";

    const auto error = manager().setDefaultProfile(fileless, snapshot(displayNumber));

    EXPECT_EQ(error, ColorProfileChangeError{ColorProfileError::profileURLUnavailable("Reference Mode")});
    EXPECT_TRUE(registry->writes().empty());
    // An early return must not leave the lock held, or the next change would wait for ever.
    EXPECT_TRUE(writeLockIsFree());
}

// Setting and restoring fail with the same kind of error but with their own messages, so the user
// can tell which of the two was refused.
TEST_F(ColorProfileRegistryTest, RefusedWritesAreWriteFailures) {
    registry->acceptsWrites = false;

    const auto set = manager().setDefaultProfile(alpha, snapshot(displayNumber));
    const auto restore = manager().restoreFactoryProfile(snapshot(displayNumber));

    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->errorDescription(), "색상 프로파일을 적용하지 못했습니다.");
    EXPECT_EQ(*set, ColorProfileChangeError{ColorProfileError::writeFailed("색상 프로파일을 적용하지 못했습니다.")});
    ASSERT_TRUE(restore.has_value());
    EXPECT_EQ(*restore,
              ColorProfileChangeError{ColorProfileError::writeFailed("기본 색상 프로파일로 복원하지 못했습니다.")});
    EXPECT_TRUE(writeLockIsFree());
}

// A constant the platform lacks does not stop the write: a key made from a fixed prefix and the
// constant's name is passed on. The size is asserted first because the first write is then
// indexed.
TEST_F(ColorProfileRegistryTest, MissingDefaultProfileConstantIsPassedOnAsItsFallbackKey) {
    registry->missingConstants = {ProfileRegistryConstant::deviceDefaultProfileID};

    EXPECT_EQ(manager().setDefaultProfile(alpha, snapshot(displayNumber)), std::nullopt);

    const auto writes = registry->writes();
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(writes[0].profiles.count("UlvoMissingProfileRegistryConstant.deviceDefaultProfileID"), 1U);
}

// One row of expectations for a guarded change: what the caller believes about the display, what
// the registry holds, and whether both then allow the write.
struct GuardCase {
    std::string name;
    std::string expectedUUID;
    DisplayColorProfile previousCurrent;
    // Replaces the registry's entries when set.
    std::optional<std::vector<ProfileRegistryDictionary>> entries;
    bool writes;

    // GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
    // failure messages instead of its raw bytes.
    friend void PrintTo(const GuardCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class ColorSyncGuardedChange : public ColorProfileRegistryTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(ColorSyncGuardedChange, WritesOnlyWhileTheDisplayIsTheOneTheCallerSaw) {
    const auto& testCase = GetParam();
    if (testCase.entries) registry->entries = *testCase.entries;
    const auto expectedError = ColorProfileChangeError{ColorProfileExperimentError::targetConnectionChanged};

    // Both calls get the same expectations. Where writing is allowed, the restore passes after the
    // set only as long as the fake records a write without changing which entry is current.
    const auto set =
        manager().setDefaultProfile(alpha, snapshot(displayNumber), testCase.expectedUUID, testCase.previousCurrent);
    std::optional<ColorProfileChangeError> restore;
    {
        // The unlocked variant leaves locking to its caller. The set above takes the lock itself,
        // so it has to stay outside this scope.
        std::lock_guard lock(ColorProfileRegistry::writeLock());
        restore = manager().restoreFactoryProfileUnlocked(snapshot(displayNumber), testCase.expectedUUID,
                                                          testCase.previousCurrent);
    }

    if (testCase.writes) {
        EXPECT_EQ(set, std::nullopt);
        EXPECT_EQ(restore, std::nullopt);
        EXPECT_EQ(registry->writes().size(), 2U);
    } else {
        EXPECT_EQ(set, expectedError);
        EXPECT_EQ(restore, expectedError);
        EXPECT_TRUE(registry->writes().empty());
        EXPECT_EQ(expectedError.errorDescription(),
                  "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험을 실행하지 않았습니다");
    }
}

// The file decides when the expected profile has one, compared after normalising:
// "/profiles/./old/../Studio.icc" is "/profiles/Studio.icc", so the id 99 does no harm. Without a
// file the id decides: 12 matches the current entry, 99 does not. Another UUID refuses even a
// matching profile, and so does a registry where no entry is marked current. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Expectations, ColorSyncGuardedChange,
    ::testing::Values(
        GuardCase{"unchanged", displayUUID, profileWithFile("12", "/profiles/Studio.icc"), std::nullopt, true},
        GuardCase{"sameFileUnderAnotherID", displayUUID, profileWithFile("99", "/profiles/./old/../Studio.icc"),
                  std::nullopt, true},
        GuardCase{"sameIDWithoutFile", displayUUID, profileWithFile("12", std::nullopt), std::nullopt, true},
        GuardCase{"reconnectedUnderAnotherUUID", "00000000-0000-4000-8000-000000000000",
                  profileWithFile("12", "/profiles/Studio.icc"), std::nullopt, false},
        GuardCase{"anotherProfileInUse", displayUUID, profileWithFile("21", "/profiles/Alpha.icc"), std::nullopt,
                  false},
        GuardCase{"anotherIDWithoutFile", displayUUID, profileWithFile("99", std::nullopt), std::nullopt, false},
        GuardCase{
            "noCurrentProfile", displayUUID, profileWithFile("12", "/profiles/Studio.icc"),
            std::vector<ProfileRegistryDictionary>{
                Entry{.displayUUID = displayUUID, .id = std::string("12"), .url = "/profiles/Studio.icc"}.dictionary()},
            false}),
    [](const auto& info) { return info.param.name; });

// With no entries there is no current profile, which a guarded change would refuse. Passing
// nullopt for both expectations skips that check, and the one write still happens.
TEST_F(ColorProfileRegistryTest, FactoryRestoreWithoutExpectationsWritesUnconditionally) {
    registry->entries.clear();
    std::lock_guard lock(ColorProfileRegistry::writeLock());
    EXPECT_EQ(manager().restoreFactoryProfileUnlocked(snapshot(displayNumber), std::nullopt, std::nullopt),
              std::nullopt);
    EXPECT_EQ(registry->writes().size(), 1U);
}

// The registry keeps the custom default of a display that is not connected: its file still
// counts as some display's default, so it must not be deleted from under it.
TEST_F(ColorProfileRegistryTest, FindsDefaultProfilesOfEveryDisplayConnectedOrNot) {
    // This UUID is not in the display platform's map, so the search has to go through the
    // registry's entries and not through the connected displays.
    const std::string unpluggedUUID = "0F0F0F0F-0000-4000-8000-00000000000F";
    registry->entries.push_back(Entry{.displayUUID = unpluggedUUID,
                                      .id = std::string("CustomProfile"),
                                      .url = "/generated/ulvo-advanced-x-s120-v0-h0-g0.icc",
                                      .isCurrent = true,
                                      .isDefault = true}
                                    .dictionary());
    auto printer =
        Entry{.displayUUID = unpluggedUUID, .id = std::string("p"), .url = "/printers/p.icc", .isDefault = true}
            .dictionary();
    // Marked as a default like the others, but of another device class, so its file must not count
    // as a display's default.
    printer[test::keyOf(ProfileRegistryConstant::deviceClass)] = std::string("prtr");
    registry->entries.push_back(printer);
    struct Case {
        std::filesystem::path file;
        bool expected;
    };
    // Paths are normalised before they are compared, so the spelling through "old/.." still
    // matches. zeta.icc is registered but is nobody's default, and the s130 file differs from the
    // registered s120 one only in its name.
    const Case cases[] = {
        {"/generated/ulvo-advanced-x-s120-v0-h0-g0.icc", true},
        {"/generated/old/../ulvo-advanced-x-s120-v0-h0-g0.icc", true},
        {"/profiles/Studio.icc", true},
        {"/profiles/zeta.icc", false},
        {"/generated/ulvo-advanced-x-s130-v0-h0-g0.icc", false},
        {"/printers/p.icc", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(manager().isDefaultProfileOfAnyDisplay(testCase.file), testCase.expected) << testCase.file;
    }
}

TEST_F(ColorProfileRegistryTest, ChecksAndWritesHappenUnderTheWriteLock) {
    std::vector<bool> lockFreeWhileRegistryUsed;
    // The hooks run inside the registry's calls, at the moment entries are walked or a write
    // arrives, and note whether another thread could have taken the lock just then.
    registry->onIterate = [&] { lockFreeWhileRegistryUsed.push_back(writeLockIsFree()); };
    registry->onWrite = [&] { lockFreeWhileRegistryUsed.push_back(writeLockIsFree()); };

    EXPECT_EQ(manager().setDefaultProfile(alpha, snapshot(displayNumber)), std::nullopt);
    EXPECT_EQ(manager().setDefaultProfile(alpha, snapshot(displayNumber), displayUUID, studio), std::nullopt);
    EXPECT_EQ(manager().restoreFactoryProfile(snapshot(displayNumber)), std::nullopt);
    // One write, one check and a write, one write: none of them while the lock was free.
    EXPECT_EQ(lockFreeWhileRegistryUsed, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(writeLockIsFree());

    // Reading takes no lock: it goes on while another caller holds the write lock.
    lockFreeWhileRegistryUsed.clear();
    const auto reader = manager();
    std::optional<ColorProfileStateResult> read;
    {
        std::lock_guard lock(ColorProfileRegistry::writeLock());
        // Were reading to take the write lock, this thread would wait for the lock held here while
        // the join waits for the thread: the test would hang, not fail. The join also makes the
        // result ready to be read below.
        std::thread readerThread([&] { read = reader.profileState(snapshot(displayNumber)); });
        readerThread.join();
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(std::holds_alternative<DisplayColorProfileState>(*read));
}

} // namespace
} // namespace ulvo
