/*
 * Checks the life of colour profiles generated from a monitor's advanced colour values: editing
 * the values, writing a profile and making it the default, and later deleting files. start() gives
 * the store its displays and a factory profile and lets it read the profile state; fileFor() then
 * plants generated files whose names carry the identity of the monitor they were made for.
 * Ownership is judged from that name, and deletion also from the profiles that displays list or
 * use. Fakes record what was made, removed and listed, and the status line tells which path was
 * taken.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/GeneratedColorProfiles.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"

namespace ulvo::test {
namespace {

constexpr DisplayID advancedMonitorID = 3;
using AdvancedValues = AdvancedColorAdjustment;
using GeneratedFileDisposition = GeneratedColorProfiles::GeneratedColorProfileFileDisposition;
using GeneratedFileOwner = GeneratedColorProfiles::GeneratedColorProfileFileOwner;

// Two look-alikes (one identity) beside the uniquely identified monitor, and one that is unplugged.
DisplaySnapshot advancedLookAlike(DisplayID id) {
    return ddcTestMonitor(id, 700);
}
// This monitor is never passed to start(), so the store does not know it. It serves only to give a
// file the name of a monitor that is not connected.
DisplaySnapshot unpluggedMonitor() {
    return ddcTestMonitor(6, 111);
}

// Current, default and factory at once: the state of a display on which no generated profile has
// been applied. Its path matches no generated file.
DisplayColorProfile factoryProfileOfRegistry() {
    DisplayColorProfile profile;
    profile.id = "factory";
    profile.name = "Factory";
    profile.url = "/profiles/factory.icc";
    profile.isCurrent = profile.isDefault = profile.isFactory = true;
    return profile;
}

class GeneratedProfilesTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    // The displays, the profile list and the language have to be set before the store is made,
    // because it picks them up while starting.
    void start(std::vector<DisplaySnapshot> displays = {ddcTestMonitor(advancedMonitorID)},
               Language language = Language::korean) {
        displayManager->displays = std::move(displays);
        colorProfileManager->profiles = {factoryProfileOfRegistry()};
        preferencesStore->stored.language = language;
        store = makeStore();
        queue->runUntilIdle();
        // The start-up refresh leaves its full read pending; read the profiles as it would.
        for (const auto& display : store->state().displays.value())
            store->colorProfiles().syncColorProfileState(display.id);
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // The values are in the order saturation, vibrance, hue, grayscale, and neutral is 1, 0, 0, 0.
    // The default differs from neutral, as a real generated file would. Other values give the same
    // monitor a second file under another name.
    GeneratedColorProfileFile fileFor(const DisplaySnapshot& display, AdvancedValues values = {1.2, 0, 0, 0}) {
        return generatedProfileManager->addFile(GeneratedColorProfileNaming::fileName(values, display));
    }
};

TEST_F(GeneratedProfilesTest, EditsAreClampedSavedAndANeutralResultIsRemoved) {
    start();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(AdvancedValues&)> change;
        AdvancedValues expected;
    };
    // The cases build on each other, because each edit starts from the values the one before it
    // saved. Saturation 2.5 becomes 2, hue -200 becomes -180 beside it, and vibrance -1 and
    // grayscale 3 become 0 and 1. The last case then resets saturation alone to 1, so the order of
    // the rows must stay.
    const std::vector<Case> cases = {
        {"saturation above range", [](AdvancedValues& v) { v.saturation = 2.5; }, {2, 0, 0, 0}},
        {"hue below range", [](AdvancedValues& v) { v.hueRotationDegrees = -200; }, {2, 0, -180, 0}},
        {"vibrance and grayscale below and above",
         [](AdvancedValues& v) {
             v.vibranceAmount = -1;
             v.grayscaleAmount = 3;
         },
         {2, 0, -180, 1}},
        {"a value that is not a number is neutral", [nan](AdvancedValues& v) { v.saturation = nan; }, {1, 0, -180, 1}},
    };
    // The values are filed under the monitor's identity and not under its display id.
    const auto key = DisplayIdentity::of(ddcTestMonitor(advancedMonitorID)).rawValue;
    for (const auto& testCase : cases) {
        store->generatedColorProfiles().updateAdvancedColorAdjustment(advancedMonitorID, testCase.change);
        EXPECT_EQ(store->generatedColorProfiles().advancedColorAdjustment(advancedMonitorID), testCase.expected)
            << testCase.name;
        EXPECT_EQ(preferencesStore->stored.advancedColorAdjustmentsByDisplayIdentity.at(key), testCase.expected)
            << testCase.name;
        EXPECT_EQ(status(), "고급 색상 조정값 저장됨 — 프로파일 생성·적용을 누르면 화면에 반영됩니다");
    }

    // Moving every value back by hand is the same as the reset: the entry goes.
    store->generatedColorProfiles().updateAdvancedColorAdjustment(advancedMonitorID, [](AdvancedValues& v) {
        v.hueRotationDegrees = 0;
        // A grayscale this close to 0 counts as neutral. Saturation and vibrance are already
        // neutral from the cases above, so with the hue at 0 nothing is left to save.
        v.grayscaleAmount = 0.0000001;
    });
    EXPECT_EQ(status(), "고급 색상 조정값 초기화됨");
    EXPECT_TRUE(store->state().advancedColorAdjustmentsByDisplayIdentity.value().empty());
    EXPECT_TRUE(preferencesStore->stored.advancedColorAdjustmentsByDisplayIdentity.empty());
    EXPECT_EQ(store->generatedColorProfiles().advancedColorAdjustment(advancedMonitorID), AdvancedValues::neutral());

    // An edit for an unknown display must not create an entry; it ends with the error in the
    // status line.
    store->generatedColorProfiles().updateAdvancedColorAdjustment(42, [](AdvancedValues& v) { v.saturation = 2; });
    EXPECT_EQ(status(), DisplayControlError::displayNotFound(42).description());
    EXPECT_TRUE(store->state().advancedColorAdjustmentsByDisplayIdentity.value().empty());
}

TEST_F(GeneratedProfilesTest, GeneratingWritesTheFileMakesItTheDefaultAndConfirmsIt) {
    start({ddcTestMonitor(advancedMonitorID)}, Language::english);
    store->generatedColorProfiles().updateAdvancedColorAdjustment(advancedMonitorID,
                                                                  [](AdvancedValues& v) { v.saturation = 1.2; });
    store->generatedColorProfiles().applyGeneratedAdvancedColorProfile(advancedMonitorID);

    ASSERT_EQ(generatedProfileManager->made.size(), 1u);
    EXPECT_EQ(generatedProfileManager->made[0].adjustment, (AdvancedValues{1.2, 0, 0, 0}));
    EXPECT_EQ(generatedProfileManager->made[0].language, Language::english)
        << "the profile's description follows the interface language";
    ASSERT_EQ(colorProfileManager->changes().size(), 1u);
    // The fake recorded which profile it was asked to make the default. Its name is compared with
    // the status, which shows that the profile just generated is the one that was applied.
    const auto generated = *colorProfileManager->changes()[0].profile;
    EXPECT_EQ(status(), "Generated color profile applied: " + generated.name);
    EXPECT_EQ(store->state().generatedColorProfileFiles.value(), generatedProfileManager->files);
}

// The registry lists the written file under an id of its own: the file path confirms it.
TEST_F(GeneratedProfilesTest, ACurrentProfileWithAnotherIdButTheSameFileConfirmsTheGeneratedOne) {
    start();
    store->generatedColorProfiles().updateAdvancedColorAdjustment(advancedMonitorID,
                                                                  [](AdvancedValues& v) { v.vibranceAmount = 0.3; });
    // The fake no longer changes its own list when a profile is set. The hook below decides
    // instead what the registry shows afterwards.
    colorProfileManager->appliesChanges = false;
    auto manager = colorProfileManager;
    manager->duringChange = [manager] {
        DisplayColorProfile listed;
        listed.id = "CustomProfile";
        listed.name = "Listed";
        // The extra dot folder spells the same path differently, so the match has to compare
        // normalised paths and not plain text.
        listed.url = manager->changes().back().profile->url->parent_path() / "." /
                     manager->changes().back().profile->url->filename();
        listed.isCurrent = listed.isDefault = true;
        manager->profiles = {listed};
    };
    store->generatedColorProfiles().applyGeneratedAdvancedColorProfile(advancedMonitorID);
    const auto generated = *colorProfileManager->changes()[0].profile;
    EXPECT_EQ(status(), "생성한 색상 프로파일 적용됨: " + generated.name);

    // Another file current: not confirmed, and both names are redacted.
    manager->duringChange = nullptr;
    manager->profiles = {factoryProfileOfRegistry()};
    store->generatedColorProfiles().applyGeneratedAdvancedColorProfile(advancedMonitorID);
    EXPECT_EQ(status(), "생성한 색상 프로파일을 적용했지만 현재 프로파일로 확인하지 못했습니다: Factory");
    // Profile names can end up in reports, so both the generated name and the one found in its
    // place must be among the tokens to be hidden.
    const auto& tokens = store->diagnosticReports().diagnosticPrivacyTokens();
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), generated.name), tokens.end());
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "Factory"), tokens.end());
}

TEST_F(GeneratedProfilesTest, NeutralValuesAreRefusedByTheManagerAndTheListIsStillRefreshed) {
    start();
    // Start-up has already listed files, so only the difference from this count belongs to the
    // test.
    const auto listingsBefore = generatedProfileManager->listings;
    // No edit was made, so the values are neutral and the manager finds nothing to generate. No
    // default is changed, but the file list is read once more.
    store->generatedColorProfiles().applyGeneratedAdvancedColorProfile(advancedMonitorID);
    EXPECT_EQ(status(), "채도·색감 강화·색조·흑백이 기본값이라 만들 프로파일이 없습니다.");
    EXPECT_TRUE(colorProfileManager->changes().empty());
    EXPECT_TRUE(generatedProfileManager->files.empty());
    EXPECT_EQ(generatedProfileManager->listings, listingsBefore + 1);

    // An unknown display generates nothing and lists nothing.
    store->generatedColorProfiles().applyGeneratedAdvancedColorProfile(42);
    EXPECT_EQ(status(), DisplayControlError::displayNotFound(42).description());
    EXPECT_EQ(generatedProfileManager->listings, listingsBefore + 1);
}

TEST_F(GeneratedProfilesTest, OwnersAndDispositionsFollowTheIdentityInTheName) {
    // Displays 4 and 5 share one identity, so a file name bearing it cannot tell which of the two
    // it belongs to. The monitor with id 3 is the only one with its identity.
    start({ddcTestMonitor(advancedMonitorID), advancedLookAlike(4), advancedLookAlike(5)});
    struct Case {
        const char* name;
        GeneratedColorProfileFile file;
        GeneratedFileOwner owner;
        GeneratedFileDisposition disposition;
    };
    // Only a file whose name leads to exactly one connected monitor is removable, and only while
    // nothing uses it. In the other three rows the owner cannot be settled, so the file is
    // undetermined, which the bulk clean-up treats as one to keep.
    const std::vector<Case> cases = {
        {"connected and unique", fileFor(ddcTestMonitor(advancedMonitorID)),
         GeneratedFileOwner::connected(store->displayLabel(advancedMonitorID)), GeneratedFileDisposition::removable},
        {"look-alikes", fileFor(advancedLookAlike(4)), GeneratedFileOwner::unidentifiable(),
         GeneratedFileDisposition::undetermined},
        {"unplugged", fileFor(unpluggedMonitor()), GeneratedFileOwner::notConnected(),
         GeneratedFileDisposition::undetermined},
        {"not a generated name",
         {"other.icc", "/generated-profiles/other.icc", 1, std::nullopt},
         GeneratedFileOwner::notConnected(),
         GeneratedFileDisposition::undetermined},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(store->generatedColorProfiles().generatedColorProfileFileOwner(testCase.file), testCase.owner)
            << testCase.name;
        EXPECT_EQ(store->generatedColorProfiles().generatedColorProfileFileDisposition(testCase.file),
                  testCase.disposition)
            << testCase.name;
    }

    // Listed among any display's recorded profiles: in use, whoever it was made for.
    auto listed = factoryProfileOfRegistry();
    listed.id = "x";
    listed.url = cases[2].file.url;
    // Being listed is enough to count as in use. The profile does not have to be current or the
    // default.
    listed.isCurrent = listed.isDefault = listed.isFactory = false;
    colorProfileManager->profiles.push_back(listed);
    store->colorProfiles().refreshColorProfile(advancedMonitorID);
    EXPECT_EQ(store->generatedColorProfiles().generatedColorProfileFileDisposition(cases[2].file),
              GeneratedFileDisposition::inUse);
    // A display whose profiles cannot be read keeps its files.
    colorProfileManager->profiles = {};
    store->colorProfiles().refreshColorProfile(advancedMonitorID);
    EXPECT_EQ(store->generatedColorProfiles().generatedColorProfileFileDisposition(cases[0].file),
              GeneratedFileDisposition::undetermined);
}

TEST_F(GeneratedProfilesTest, ASingleDeleteRefusesFilesInUseAndDefaultsOfUnpluggedMonitors) {
    start({ddcTestMonitor(advancedMonitorID), advancedLookAlike(4), advancedLookAlike(5)});
    const auto used = fileFor(ddcTestMonitor(advancedMonitorID), {2, 0, 0, 0});
    const auto unpluggedDefault = fileFor(unpluggedMonitor());
    const auto lookAlike = fileFor(advancedLookAlike(4));
    auto listed = factoryProfileOfRegistry();
    listed.id = "used";
    listed.url = used.url;
    // The file is merely listed for the display, which already blocks its deletion.
    listed.isCurrent = listed.isDefault = listed.isFactory = false;
    colorProfileManager->profiles.push_back(listed);
    // The unplugged monitor is not among the store's displays, so its default can only be learned
    // from this separate list.
    colorProfileManager->defaultProfileFilesOfOtherDisplays = {unpluggedDefault.url};
    const auto listingsBefore = generatedProfileManager->listings;

    store->generatedColorProfiles().deleteGeneratedColorProfileFile(used);
    EXPECT_EQ(status(), "현재 사용 중인 생성 프로파일 파일은 삭제하지 않았습니다. 먼저 기본 프로파일로 복원하세요.");
    store->generatedColorProfiles().deleteGeneratedColorProfileFile(unpluggedDefault);
    EXPECT_EQ(status(), "연결되지 않은 모니터의 기본 프로파일로 쓰이는 생성 프로파일 파일은 삭제하지 않았습니다. "
                        "그 모니터를 연결한 뒤 기본 프로파일로 복원하세요.");
    EXPECT_TRUE(generatedProfileManager->removed.empty());
    EXPECT_EQ(generatedProfileManager->listings, listingsBefore) << "a refusal leaves the list alone";

    // A file the bulk clean-up would keep is still the user's to delete.
    store->generatedColorProfiles().deleteGeneratedColorProfileFile(lookAlike);
    EXPECT_EQ(status(), "생성한 색상 프로파일 파일을 삭제했습니다");
    EXPECT_EQ(generatedProfileManager->removed, std::vector<std::string>{lookAlike.fileName});
    EXPECT_EQ(store->state().generatedColorProfileFiles.value(), generatedProfileManager->files);

    // The file is gone by now, so the same request again ends in the not-found message.
    store->generatedColorProfiles().deleteGeneratedColorProfileFile(lookAlike);
    EXPECT_EQ(status(), "삭제할 생성 색상 프로파일 파일을 찾지 못했습니다.");
}

TEST_F(GeneratedProfilesTest, ASingleDeleteReadsTheStatesAgainBeforeDeciding) {
    start();
    const auto file = fileFor(ddcTestMonitor(advancedMonitorID));
    // The profile was made current by another program after the last read.
    auto listed = factoryProfileOfRegistry();
    listed.id = "CustomProfile";
    listed.url = file.url;
    // No refresh follows, so the store still has the factory profile on record. Deciding from that
    // record would delete a file that is in use; the refusal shows that the profiles are read
    // again first.
    colorProfileManager->profiles = {listed};
    store->generatedColorProfiles().deleteGeneratedColorProfileFile(file);
    EXPECT_EQ(status(), "현재 사용 중인 생성 프로파일 파일은 삭제하지 않았습니다. 먼저 기본 프로파일로 복원하세요.");
    EXPECT_TRUE(generatedProfileManager->removed.empty());
}

TEST_F(GeneratedProfilesTest, TheBulkCleanUpDeletesOnlyRemovableFilesAndCountsTheRest) {
    start({ddcTestMonitor(advancedMonitorID), advancedLookAlike(4), advancedLookAlike(5)});
    const auto monitor = ddcTestMonitor(advancedMonitorID);
    // Three saturations give three file names for one monitor. All three are removable, and the
    // unplugged monitor's file is the one that is kept.
    fileFor(monitor, {1.1, 0, 0, 0});
    fileFor(monitor, {1.2, 0, 0, 0});
    fileFor(monitor, {1.3, 0, 0, 0});
    const auto unplugged = fileFor(unpluggedMonitor());
    store->generatedColorProfiles().deleteUnusedGeneratedColorProfileFiles();
    EXPECT_EQ(status(), "생성한 색상 프로파일 파일 정리됨: 삭제 3개 · 유지 1개");
    EXPECT_EQ(store->state().generatedColorProfileFiles.value(), std::vector{unplugged});

    // Look-alike files are kept; a failed removal is counted, not shown.
    const auto lookAlike = fileFor(advancedLookAlike(5));
    const auto failing = fileFor(monitor, {1.4, 0, 0, 0});
    generatedProfileManager->failingRemovals.emplace(
        failing.fileName,
        GeneratedAdvancedColorProfileError::of(GeneratedAdvancedColorProfileError::Case::profileFileRemovalFailed));
    store->generatedColorProfiles().deleteUnusedGeneratedColorProfileFiles();
    // The two kept files are the unplugged monitor's, left from the first run, and the
    // look-alike's. The file whose removal fails is counted apart from them, so the figures add up
    // to the three files present.
    EXPECT_EQ(status(), "생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 2개 · 실패 1개");
}

TEST_F(GeneratedProfilesTest, TheBulkCleanUpKeepsAFileThatAnUnpluggedMonitorUsesAsItsDefault) {
    start();
    // The name belongs to the connected monitor, so by its owner alone the file would be
    // removable. Its use as another monitor's default outweighs that.
    const auto file = fileFor(ddcTestMonitor(advancedMonitorID));
    colorProfileManager->defaultProfileFilesOfOtherDisplays = {file.url};
    store->generatedColorProfiles().deleteUnusedGeneratedColorProfileFiles();
    EXPECT_EQ(status(), "생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 1개");
    EXPECT_TRUE(generatedProfileManager->removed.empty());
}

TEST_F(GeneratedProfilesTest, WithNoGeneratedFilesTheBulkCleanUpReadsNothing) {
    start();
    int reads = 0;
    // The counter is attached after start(), which reads profiles itself. With no file to judge,
    // the clean-up has no reason to ask any display for its profiles.
    colorProfileManager->beforeRead = [&reads](int) { ++reads; };
    store->generatedColorProfiles().deleteUnusedGeneratedColorProfileFiles();
    EXPECT_EQ(status(), "삭제할 생성 색상 프로파일 파일이 없습니다");
    EXPECT_EQ(reads, 0);
}

} // namespace
} // namespace ulvo::test
