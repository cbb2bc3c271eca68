/*
 * Exercises a store that keeps one preferences record as JSON data in a settings suite on disk. A
 * test typically puts raw values into a suite through its own handle, loads or saves through a
 * store, and then compares the whole load result or reads the raw value back; a second store on
 * the same folder plays another process. A save takes a lock file, starts from the latest stored
 * record, applies the caller's change and writes the result, and it answers nullopt when a step
 * fails. Tests that need another clock, sleeper or synchronisation change a copy of a store's
 * configuration and build a new store from it.
 */
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <utility>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Preferences/PreferencesFixtures.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Platform/Shared/FileLock.h"
#include "Foundation/ManualClock.h"
#include "Foundation/VirtualSleeper.h"
#include "Services/Preferences/PreferencesStoreFixtures.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using platform::SettingsValue;
using PreferencesStore = SettingsSuitePreferencesStore;

// Kept as std::string so that the tests can append to it, as in the names of the damaged copies.
const std::string currentKey(PreferencesStore::productionStorageKey);
const std::string legacyPreferencesKey(PreferencesStore::legacyStorageKey);

// nlohmann::json sorts object members by name, so this is the sorted encoding. The store writes
// colour adjustments in field order instead, so these bytes match a saved record only where it
// holds none. The text must be valid UTF-8, or dump() throws.
std::string storedBytes(const Preferences& preferences) {
    return nlohmann::json(preferences).dump();
}

// The store reads its record from a value of the data kind. The same bytes stored as text count as
// no record at all, so the tests must use this wrapper for a record that should be found.
SettingsValue storedData(const Preferences& preferences) {
    return SettingsValue::data(storedBytes(preferences));
}

// Differs from the defaults in one alias, so a test with several stored records can tell by the
// alias which one a load chose.
Preferences withAlias(const std::string& alias) {
    auto preferences = Preferences::defaults();
    preferences.displayAliasesByKey["D1"] = alias;
    return preferences;
}

// Gamma is the value the range tests push out of bounds: a load brings 4 down to 3 and 0 up to
// 0.2.
ColorAdjustment withGamma(double gamma) {
    ColorAdjustment adjustment;
    adjustment.gamma = gamma;
    return adjustment;
}

// The accessors open a new handle on each call instead of sharing one, so what a test puts in
// reaches a store through the files under folder, as it would between processes.
class PreferencesStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::SettingsSuite> standard() { return test::standardSuiteIn(folder / "defaults"); }
    // Lies in the same folder as the standard suite but under another suite name, and so in a file
    // of its own.
    std::shared_ptr<platform::SettingsSuite> legacySuite() {
        return test::suiteIn(folder / "defaults", PreferencesStore::legacySuiteName);
    }
    PreferencesStore store() { return test::productionStoreIn(folder.path()); }

    void put(const std::shared_ptr<platform::SettingsSuite>& suite, const std::string& key,
             const SettingsValue& value) {
        // A fatal assertion returns from this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(suite->setValue(key, value).succeeded());
    }

    // Keeps just the value from the suite's answer, nullopt when there is none, so a test can
    // compare kind and content in one step.
    std::optional<SettingsValue> read(const std::shared_ptr<platform::SettingsSuite>& suite, const std::string& key) {
        return suite->value(key).value;
    }

    test::TempDir folder;
};

// The four values are, in order, the preferences, whether damage was recovered from, the message
// for the user, and whether the caller should save the result.
const PreferencesLoadResult firstStart{Preferences::defaults(), false, std::nullopt, false};
// The last value is false: a load that fell back to the defaults does not ask to be saved, which
// would replace the unreadable record. Actual results carry a notice with paths or key names, so
// they go through splitNotice before being compared with this.
const PreferencesLoadResult unreadable{Preferences::defaults(), true,
                                       std::string("저장된 설정을 읽지 못해 기본값으로 복구했습니다."), false};

// Asks to be saved although nothing was damaged, because the record so far exists only under the
// legacy key.
PreferencesLoadResult migrated(const Preferences& preferences) {
    return {preferences, false, std::nullopt, true};
}

TEST_F(PreferencesStoreTest, AnEmptyDatabaseGivesTheDefaultsSilently) {
    EXPECT_EQ(store().loadResult(), firstStart);
}

// The result without its damage notice, and the notice.
std::pair<PreferencesLoadResult, std::string> splitNotice(PreferencesLoadResult result) {
    // Taking the notice out leaves nullopt behind, so the rest can be compared as a whole with a
    // constant that has no notice.
    auto notice = std::exchange(result.damageNotice, std::nullopt);
    // A placeholder for a missing notice lets the text searches in the tests fail with a readable
    // value, with no empty optional to dereference.
    return {std::move(result), notice.value_or("<none>")};
}

// A damaged current record ends the search. Falling through to the legacy record would quietly
// bring back settings older than the ones that were damaged.
TEST_F(PreferencesStoreTest, UnreadableCurrentDataGivesDefaultsAndIgnoresLegacyData) {
    put(standard(), currentKey, SettingsValue::data("{not json"));
    put(standard(), legacyPreferencesKey, storedData(withAlias("legacy")));
    const auto [loaded, notice] = splitNotice(store().loadResult());
    EXPECT_EQ(loaded, unreadable);
    EXPECT_NE(notice.find("\"" + currentKey + "\""), std::string::npos) << notice;
    EXPECT_NE(notice.find(currentKey + ".damaged-"), std::string::npos) << notice;
    // Korean throughout, as the heads it follows; English readers get the words it always had.
    EXPECT_FALSE(std::regex_search(notice, std::regex("[A-Za-z]{2,} [A-Za-z]{2,} [A-Za-z]{2,}"))) << notice;
    EXPECT_EQ(EnglishRuntimeLocalization::translate(notice),
              "The preferences record \"" + currentKey + "\" in the settings suite " + standard()->suiteName() +
                  " cannot be read; the defaults are used. It stays as it is, and before anything replaces it a copy "
                  "is kept beside it as \"" +
                  currentKey + ".damaged-<UTC date>\".");
    // The unreadable record stays until a save replaces it.
    EXPECT_EQ(read(standard(), currentKey), SettingsValue::data("{not json"));
}

TEST_F(PreferencesStoreTest, ADamagedRecordIsKeptBesideItselfBeforeASaveReplacesIt) {
    const std::string valid = storedBytes(withAlias("kept"));
    // Each row fails for a reason of its own: 1e400 exceeds what a double can hold, half a record
    // is cut off mid-way, and in \xC3\x28 the second byte cannot continue the sequence the first
    // one starts. The last row holds valid JSON, but as text and not as data.
    const std::vector<std::pair<std::string, SettingsValue>> cases = {
        {"a number beyond a double", SettingsValue::data(R"({"autoApplyEnabled":1e400})")},
        {"truncated", SettingsValue::data(valid.substr(0, valid.size() / 2))},
        {"not UTF-8", SettingsValue::data("{\"displayAliasesByKey\":{\"D1\":\"\xC3\x28\"}}")},
        {"100000 nested arrays", SettingsValue::data(std::string(100000, '[') + std::string(100000, ']'))},
        {"a value of another kind", SettingsValue(valid)},
    };
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        test::TempDir caseFolder;
        std::filesystem::create_directories(caseFolder / "tmp");
        const auto defaults = test::standardSuiteIn(caseFolder / "defaults");
        // Starting from the production configuration keeps everything but the temporary directory
        // and the clock as it is in real use. The fixed clock makes the name of the copy
        // predictable.
        auto configuration = PreferencesStore::production(defaults, nullptr).configuration();
        configuration.temporaryDirectory = caseFolder / "tmp";
        // 2026-12-12T11:55:00Z
        configuration.clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
        PreferencesStore preferences(configuration);
        put(defaults, currentKey, damaged);

        // The row stored as text is left out, because a value of another kind counts as absent and
        // loads without a notice. The save below must still keep it aside.
        if (damaged.getIf<platform::SettingsData>() != nullptr) {
            const auto [loaded, notice] = splitNotice(preferences.loadResult());
            EXPECT_EQ(loaded, unreadable);
            EXPECT_NE(notice, "<none>");
        }
        // Two saves in a row: the first replaces the damaged value and has to copy it, while the
        // second finds a readable record and must not copy anything.
        ASSERT_TRUE(preferences.mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
        ASSERT_TRUE(preferences.mutateLatest([](Preferences& p) { p.textSize = TextSize::large; }));

        // Compares the whole value, kind included, so the row stored as text must be kept as text.
        EXPECT_EQ(read(defaults, currentKey + ".damaged-20261212T115500Z"), damaged);
        // Only the unreadable record was copied; the saved one replaced it.
        EXPECT_EQ(read(defaults, currentKey + ".damaged-20261212T115500Z-2"), std::nullopt);
        const auto loaded = preferences.loadResult();
        // The second save changed only the text size, so this also shows that it started from the
        // record the first one wrote.
        EXPECT_FALSE(loaded.preferences.autoApplyEnabled);
        EXPECT_EQ(loaded.damageNotice, std::nullopt);
    }
}

// Replacing a damaged record depends on keeping a copy first. When no name is free for the copy,
// the save must fail and leave the record alone.
TEST_F(PreferencesStoreTest, ARecordThatCannotBeKeptIsNotReplaced) {
    put(standard(), currentKey, SettingsValue::data("{not json"));
    // Something that is no copy already sits under every name a copy could take.
    const auto now = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    const std::string base = currentKey + ".damaged-20261212T115500Z";
    put(standard(), base, SettingsValue(std::int64_t{0}));
    // Numbering starts at 2 because the first copy in a second has no suffix. The plain name and
    // the numbers 2 to the maximum together fill as many names as that maximum allows.
    for (int number = 2; number <= PreferencesStore::maximumRecordCopiesPerSecond; ++number)
        put(standard(), base + "-" + std::to_string(number), SettingsValue(std::int64_t{0}));
    auto configuration = store().configuration();
    configuration.clock = now;
    PreferencesStore preferences(configuration);

    // The clock stands still at the second whose names are taken, so the store cannot move on to a
    // free timestamp.
    EXPECT_EQ(preferences.mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }), std::nullopt);
    EXPECT_EQ(read(standard(), currentKey), SettingsValue::data("{not json"));
    // The value that was in the way is also untouched: a taken name is not overwritten to make
    // room.
    EXPECT_EQ(read(standard(), base), SettingsValue(std::int64_t{0}));
}

// The text under the current key would decode to a usable record, yet its kind alone rules it out.
// The search goes on to the legacy key, unlike for data that cannot be decoded.
TEST_F(PreferencesStoreTest, AValueOfAnotherKindUnderTheKeyCountsAsAbsent) {
    put(standard(), currentKey, SettingsValue(storedBytes(withAlias("text"))));
    put(standard(), legacyPreferencesKey, storedData(withAlias("legacy")));
    EXPECT_EQ(store().loadResult(), migrated(withAlias("legacy")));
}

// Both legacy records are readable, so only the order of the search decides between them.
TEST_F(PreferencesStoreTest, LegacyCandidatesAreTriedStandardSuiteFirst) {
    put(standard(), legacyPreferencesKey, storedData(withAlias("standard")));
    put(legacySuite(), legacyPreferencesKey, storedData(withAlias("suite")));
    EXPECT_EQ(store().loadResult(), migrated(withAlias("standard")));
}

// Damage in one legacy place does not end the search, in contrast to damage under the current key.
TEST_F(PreferencesStoreTest, AnUnreadableLegacyRecordFallsThroughToTheLegacySuite) {
    put(standard(), legacyPreferencesKey, SettingsValue::data("garbage"));
    put(legacySuite(), legacyPreferencesKey, storedData(withAlias("suite")));
    EXPECT_EQ(store().loadResult(), migrated(withAlias("suite")));
}

TEST_F(PreferencesStoreTest, OnlyUnreadableLegacyRecordsGiveDefaultsAndTheMessage) {
    put(standard(), legacyPreferencesKey, SettingsValue::data("garbage"));
    // An empty array is valid JSON but not an object, so it counts as an unreadable record just as
    // garbage does.
    put(legacySuite(), legacyPreferencesKey, SettingsValue::data("[]"));
    EXPECT_EQ(store().loadResult(), unreadable);
}

TEST_F(PreferencesStoreTest, AnUnreadableSuiteIsReportedAndKeptAside) {
    std::filesystem::create_directories(folder / "defaults");
    // The helper returns the general suite type; the cast reaches the JSON implementation, which
    // knows the path of its file.
    const auto suiteFile = std::dynamic_pointer_cast<platform::JSONFileSettingsSuite>(standard())->filePath();
    { std::ofstream(suiteFile) << "{ damaged"; }
    // A readable legacy record is at hand, yet the load below must give the defaults: a damaged
    // standard suite may have held a newer record, so the legacy one is not passed off as current.
    put(legacySuite(), legacyPreferencesKey, storedData(withAlias("suite")));

    auto preferences = store();
    const auto [loaded, notice] = splitNotice(preferences.loadResult());
    EXPECT_EQ(loaded, unreadable);
    // The notice names the damaged file and its copy, which holds what the file held.
    EXPECT_NE(notice.find(suiteFile.string() + " was damaged"), std::string::npos) << notice;
    const auto copyAt = notice.find(suiteFile.string() + ".damaged-");
    ASSERT_NE(copyAt, std::string::npos) << notice;
    // The path of the copy is cut out of the notice from where it starts to the next space, so
    // this works only while the temporary folder's path has no space in it.
    const auto copy = notice.substr(copyAt, notice.find(' ', copyAt) - copyAt);
    EXPECT_EQ(platform::readWholeFile(copy), "{ damaged");

    // Saving works again, and the copy stays as it was.
    ASSERT_TRUE(preferences.mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
    EXPECT_FALSE(preferences.loadResult().preferences.autoApplyEnabled);
    EXPECT_EQ(platform::readWholeFile(copy), "{ damaged");
}

// Opening a named pipe for reading normally blocks until someone opens it for writing. A pipe
// where a settings file belongs must therefore be recognised without such a wait, and is then
// moved aside like a damaged file.
TEST_F(PreferencesStoreTest, ANamedPipeInPlaceOfEitherSuiteIsKeptAsideAtOnce) {
    for (const std::string& suite : {std::string(platform::JSONFileSettingsSuite::standardSuiteName),
                                     std::string(PreferencesStore::legacySuiteName)}) {
        SCOPED_TRACE(suite);
        test::TempDir caseFolder;
        std::filesystem::create_directories(caseFolder / "defaults");
        std::filesystem::create_directories(caseFolder / "tmp");
        const auto suiteFile = caseFolder / "defaults" / (suite + ".json");
        ASSERT_TRUE(test::makeNamedPipe(suiteFile));
        auto preferences = test::productionStoreIn(caseFolder.path());

        // Turns a load that hangs into an empty result, so the test can fail with a message
        // instead of stopping the whole run. It is given the pipe's path along with the load.
        const auto loaded = test::resultWithoutHanging<PreferencesLoadResult>(
            [&preferences] { return preferences.loadResult(); }, {suiteFile});
        ASSERT_TRUE(loaded.has_value()) << "loading waited for a writer";
        const auto [result, notice] = splitNotice(*loaded);
        EXPECT_EQ(result, unreadable);
        EXPECT_NE(notice.find(suiteFile.string() + " was damaged (it is a named pipe"), std::string::npos) << notice;
        // Rebuilds the copy's path from the notice: 9 is the length of ".damaged-" and 16 that of
        // a timestamp such as 20261212T115500Z. What was moved must still be a pipe, so it was
        // renamed and not read.
        EXPECT_TRUE(
            test::isNamedPipe(suiteFile.string() + ".damaged-" + notice.substr(notice.find(".damaged-") + 9, 16)))
            << notice;
        ASSERT_TRUE(preferences.mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
        EXPECT_FALSE(preferences.loadResult().preferences.autoApplyEnabled);
    }
}

// Out-of-range colours are repaired instead of costing the user the whole record: the rest of the
// preferences stays, and the result asks to be saved.
TEST_F(PreferencesStoreTest, OutOfRangeColoursAreClampedReportedAndAskedToBeSaved) {
    auto stored = Preferences::defaults();
    stored.displayAdjustments["D1"] = withGamma(4);
    put(standard(), currentKey, storedData(stored));

    auto expected = stored;
    // A gamma of 4 comes back as 3, the upper limit.
    expected.displayAdjustments["D1"] = withGamma(3);
    auto preferences = store();
    const auto loaded = preferences.loadResult();
    EXPECT_EQ(loaded,
              (PreferencesLoadResult{expected, true,
                                     std::string("안전 범위를 벗어난 저장 색상값을 지원 범위로 복구했습니다."), true}));

    // The change does its own clamping, because the store writes what the callback leaves without
    // sanitising it.
    ASSERT_TRUE(
        preferences.mutateLatest([&](Preferences& p) { p = ColorAdjustmentSafety::sanitizingLocalPreferences(p); }));
    // Once the repaired record is stored, a load has nothing to report and no longer asks for a
    // save.
    EXPECT_EQ(preferences.loadResult(), (PreferencesLoadResult{expected, false, std::nullopt, false}));
}

// Covers a store that may remember what it decoded: whatever replaces the record between two
// calls, by another store or straight through the suite, must be noticed by the next load or save.
TEST_F(PreferencesStoreTest, ARecordDecodedOnceIsStillReadAfreshWhateverReplacedIt) {
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    auto configuration = store().configuration();
    configuration.clock = clock;
    PreferencesStore preferences(configuration);
    // Another process saving through a store of its own.
    PreferencesStore other = store();
    auto outOfRange = withAlias("out of range");
    outOfRange.displayAdjustments["D1"] = withGamma(4);
    auto clamped = outOfRange;
    clamped.displayAdjustments["D1"] = withGamma(3);
    const PreferencesLoadResult clampedLoad{
        clamped, true, std::string("안전 범위를 벗어난 저장 색상값을 지원 범위로 복구했습니다."), true};

    put(standard(), currentKey, storedData(withAlias("first")));
    EXPECT_EQ(preferences.loadResult().preferences, withAlias("first"));
    // The repeated load finds the same stored record and must give the same result, whether it
    // decodes again or reuses its first answer.
    EXPECT_EQ(preferences.loadResult().preferences, withAlias("first"));

    // A save in between: the next save starts from it, not from what this store read before.
    ASSERT_TRUE(other.mutateLatest([](Preferences& p) { p.displayAliasesByKey["D1"] = "second"; }));
    const auto saved = preferences.mutateLatest([](Preferences& p) { p.displayAliasesByKey["D2"] = "mine"; });
    ASSERT_TRUE(saved);
    // D1 comes from the other store's save and D2 from this one. Had the save started from what
    // was loaded earlier, D1 would still be "first".
    EXPECT_EQ(saved->displayAliasesByKey, (std::map<std::string, std::string>{{"D1", "second"}, {"D2", "mine"}}));
    EXPECT_EQ(other.loadResult().preferences.displayAliasesByKey, saved->displayAliasesByKey);

    // An out-of-range record is clamped and reported on every load, not only the first.
    put(standard(), currentKey, storedData(outOfRange));
    // Loading does not write the clamped record back, so the stored gamma is still 4 and the
    // second load has to report it again.
    EXPECT_EQ(preferences.loadResult(), clampedLoad);
    EXPECT_EQ(preferences.loadResult(), clampedLoad);

    // A damaged record after a readable one is reported, and kept aside before a save replaces it.
    put(standard(), currentKey, storedData(withAlias("first")));
    EXPECT_EQ(preferences.loadResult().preferences, withAlias("first"));
    put(standard(), currentKey, SettingsValue::data("{not json"));
    EXPECT_EQ(splitNotice(preferences.loadResult()).first, unreadable);
    ASSERT_TRUE(preferences.mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
    // The timestamp comes from the fixed clock given to this store, so the copy's name is known in
    // advance.
    EXPECT_EQ(read(standard(), currentKey + ".damaged-20261212T115500Z"), SettingsValue::data("{not json"));
    EXPECT_FALSE(preferences.loadResult().preferences.autoApplyEnabled);
}

// A load for one read gives what a load gives, whatever is stored, and before or after loads that
// remember what they read; it leaves the defaults nothing parsed to keep (their next read parses
// the file again), where a load keeps the suite for the reads that follow.
TEST_F(PreferencesStoreTest, ALoadForOneReadGivesWhatALoadGivesAndKeepsNothing) {
    auto outOfRange = withAlias("out of range");
    outOfRange.displayAdjustments["D1"] = withGamma(4);
    struct Case {
        std::string name;
        std::vector<std::tuple<bool, std::string, SettingsValue>> stored; // standard suite?, key, value
        // Whether the standard suite has a file to parse. It has none when nothing is stored or
        // when the only record is in the legacy suite, so those rows expect a count of 0.
        bool suiteParsed;
    };
    const std::vector<Case> cases = {
        {"nothing stored", {}, false},
        {"a record", {{true, currentKey, storedData(test::everyFieldSet())}}, true},
        {"an out-of-range record", {{true, currentKey, storedData(outOfRange)}}, true},
        {"a damaged record", {{true, currentKey, SettingsValue::data("{not json")}}, true},
        {"a legacy record only", {{false, legacyPreferencesKey, storedData(withAlias("legacy"))}}, false},
        {"a legacy key beside other settings",
         {{true, "other", SettingsValue("kept")}, {true, legacyPreferencesKey, storedData(withAlias("legacy"))}},
         true},
    };
    for (const auto& [name, stored, suiteParsed] : cases) {
        SCOPED_TRACE(name);
        test::TempDir caseFolder;
        for (const auto& [inStandard, key, value] : stored) {
            const auto suite = inStandard ? test::standardSuiteIn(caseFolder / "defaults")
                                          : test::suiteIn(caseFolder / "defaults", PreferencesStore::legacySuiteName);
            ASSERT_TRUE(suite->setValue(key, value).succeeded());
        }
        auto preferences = test::productionStoreIn(caseFolder.path());
        // Refers to the suite object this store reads through, so its count covers this store's
        // own parsing. The expected result comes from a second store with its own suite and adds
        // nothing to it.
        const auto& defaults =
            dynamic_cast<const platform::JSONFileSettingsSuite&>(*preferences.configuration().defaults);
        // A read parses the file only if the suite is not being kept, so the count goes up by one
        // after a one-time load and stays the same after a full load.
        const auto parsesAfterRead = [&defaults] {
            (void)defaults.value(currentKey);
            return defaults.parseCount();
        };

        const auto expected = test::productionStoreIn(caseFolder.path()).loadResult();
        EXPECT_EQ(preferences.loadResultOnce(), expected);
        const auto parsedOnce = defaults.parseCount();
        // Where the suite has a file, the one-time load parses it exactly once, however many keys
        // it looks up.
        EXPECT_EQ(parsedOnce, suiteParsed ? 1u : 0u);
        // The read inside the helper makes it 1 + 1 = 2, which shows that the one-time load kept
        // nothing parsed.
        EXPECT_EQ(parsesAfterRead(), suiteParsed ? 2u : 0u) << "the suite was kept after a load for one read";

        // Full and one-time loads alternate on one store, so neither may disturb what the other
        // relies on.
        EXPECT_EQ(preferences.loadResult(), expected);
        EXPECT_EQ(preferences.loadResultOnce(), expected);
        EXPECT_EQ(preferences.loadResult(), expected);
        const auto parsedAfterLoad = defaults.parseCount();
        // After a full load the extra read must not raise the count, because the parsed suite is
        // still held.
        EXPECT_EQ(parsesAfterRead(), parsedAfterLoad) << "a load no longer keeps the suite it read";
    }
}

// A command that shows one list of saved records gets that list and everything else as a full
// load gives it, the other lists empty; they are still checked, so a damaged element in a list
// it does not show makes the record unreadable all the same.
TEST_F(PreferencesStoreTest, ALoadOfSomeListsGivesThemAndStillChecksTheOthers) {
    auto record = test::everyFieldSet();
    // A gamma of 9 is out of range, so the list of presets also has to come back clamped as a full
    // load gives it.
    record.customPresets.push_back(DisplayPreset{"preset-2", "Too bright", withGamma(9), SavedRecordKind::custom});
    auto damagedScene = nlohmann::json::parse(storedBytes(record));
    // A number where a name is expected keeps the text valid JSON while making this one scene
    // impossible to decode.
    damagedScene.at("customScenes").at(0)["name"] = 5;
    // Builds the expected result from a full load by emptying each list except the one shown. The
    // preferences are taken by value, so the full result stays intact for the checks that follow.
    const auto withOnly = [](Preferences preferences, const std::string& shown) {
        if (shown != "customPresets") preferences.customPresets.clear();
        if (shown != "customScenes") preferences.customScenes.clear();
        preferences.customDisplayGroups.clear();
        preferences.customSetupPresets.clear();
        preferences.profileSchedules.clear();
        preferences.sdrHDRColorProfileAssignments.clear();
        return preferences;
    };
    // The last row stores text under the current key, which counts as no record, so both ways of
    // loading fall back to the defaults.
    const struct {
        const char* name;
        std::string key;
        SettingsValue stored;
    } cases[] = {
        {"a record", currentKey, storedData(record)},
        {"a legacy record", legacyPreferencesKey, storedData(record)},
        {"a record with a damaged scene", currentKey, SettingsValue::data(damagedScene.dump())},
        {"no record", currentKey, SettingsValue("no data")},
    };
    for (const auto& testCase : cases) {
        // With the damaged scene, the round that shows the presets is the telling one: the fault
        // lies in a list that was not asked for and must still make the record unreadable.
        for (const std::string shown : {"customPresets", "customScenes"}) {
            SCOPED_TRACE(std::string(testCase.name) + ", showing " + shown);
            test::TempDir caseFolder;
            ASSERT_TRUE(
                test::standardSuiteIn(caseFolder / "defaults")->setValue(testCase.key, testCase.stored).succeeded());
            // Two separate stores are used, so the partial load cannot draw on anything the full
            // load remembered.
            const auto full = test::productionStoreIn(caseFolder.path()).loadResult();
            const auto some = test::productionStoreIn(caseFolder.path()).loadListsOnce({shown});
            EXPECT_EQ(some.preferences, withOnly(full.preferences, shown));
            EXPECT_EQ(some.damageNotice, full.damageNotice);
            EXPECT_EQ(some.storedSettingsUnreadable, full.storedSettingsUnreadable);
        }
    }
}

// A process that loads for one read and then saves all the same (or another process saves in
// between) still saves over the latest stored record, and still keeps a damaged one aside.
TEST_F(PreferencesStoreTest, ASaveAfterALoadForOneReadStartsFromTheLatestRecord) {
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    auto configuration = store().configuration();
    configuration.clock = clock;
    PreferencesStore preferences(configuration);
    PreferencesStore other = store();

    put(standard(), currentKey, storedData(withAlias("first")));
    EXPECT_EQ(preferences.loadResultOnce().preferences, withAlias("first"));
    // The one-time load kept nothing, so the save must read the record itself; D1 in the result
    // shows that it did.
    auto saved = preferences.mutateLatest([](Preferences& p) { p.displayAliasesByKey["D2"] = "mine"; });
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->displayAliasesByKey, (std::map<std::string, std::string>{{"D1", "first"}, {"D2", "mine"}}));

    EXPECT_EQ(preferences.loadResultOnce().preferences, *saved);
    ASSERT_TRUE(other.mutateLatest([](Preferences& p) { p.displayAliasesByKey["D1"] = "second"; }));
    saved = preferences.mutateLatest([](Preferences& p) { p.displayAliasesByKey["D3"] = "mine too"; });
    ASSERT_TRUE(saved);
    // D1 was changed by the other store after this one's latest load and must survive, along with
    // D2 from this store's earlier save.
    EXPECT_EQ(saved->displayAliasesByKey,
              (std::map<std::string, std::string>{{"D1", "second"}, {"D2", "mine"}, {"D3", "mine too"}}));
    EXPECT_EQ(other.loadResultOnce().preferences, *saved);

    put(standard(), currentKey, SettingsValue::data("{not json"));
    EXPECT_EQ(splitNotice(preferences.loadResultOnce()).first, unreadable);
    ASSERT_TRUE(preferences.mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
    // A one-time load noticed the damage but wrote nothing, so making the copy is still up to the
    // save.
    EXPECT_EQ(read(standard(), currentKey + ".damaged-20261212T115500Z"), SettingsValue::data("{not json"));
    EXPECT_FALSE(preferences.loadResultOnce().preferences.autoApplyEnabled);
}

TEST_F(PreferencesStoreTest, AnOutOfRangeLegacyRecordIsClampedAndReported) {
    auto stored = Preferences::defaults();
    // Zero lies below the lower limit for gamma and comes back as 0.2, so this covers the opposite
    // end from the tests that store 4.
    stored.customPresets = {DisplayPreset{"p", "P", withGamma(0), SavedRecordKind::custom}};
    put(legacySuite(), legacyPreferencesKey, storedData(stored));
    const auto loaded = store().loadResult();
    EXPECT_TRUE(loaded.recoveredFromCorruption);
    EXPECT_EQ(loaded.message, std::string(PreferencesStore::clampedColorMessage));
    // A legacy record asks to be saved even when intact; clamping must not clear that request.
    EXPECT_TRUE(loaded.shouldPersistRecoveredPreferences);
    EXPECT_EQ(loaded.preferences.customPresets.front().adjustment, withGamma(0.2));
}

// With nothing under the current key, the save starts from the legacy record and not from the
// defaults. A one-field change therefore carries every other field over.
TEST_F(PreferencesStoreTest, TheFirstSaveMigratesTheLegacyRecordAndLeavesTheLegacyKey) {
    const auto legacy = test::everyFieldSet();
    put(legacySuite(), legacyPreferencesKey, storedData(legacy));

    const auto saved = store().mutateLatest([](Preferences& p) { p.textSize = TextSize::large; });
    auto expected = legacy;
    expected.textSize = TextSize::large;
    ASSERT_EQ(saved, expected);
    // The record is now under the current key, so the load neither migrates nor asks for a save.
    EXPECT_EQ(store().loadResult(), (PreferencesLoadResult{expected, false, std::nullopt, false}));
    // The old record stays byte for byte as it was: migrating copies it and does not move it.
    EXPECT_EQ(read(legacySuite(), legacyPreferencesKey), storedData(legacy));
}

TEST_F(PreferencesStoreTest, SavesCompactJSONWithDatesInSecondsSince2001) {
    ASSERT_TRUE(store().mutateLatest([](Preferences& p) { p = test::everyFieldSet(); }));
    const auto stored = read(standard(), currentKey);
    ASSERT_TRUE(stored);
    const auto* data = stored->getIf<platform::SettingsData>();
    ASSERT_NE(data, nullptr);
    // A single line is the sign of compact output, since an indented dump would contain line
    // breaks.
    EXPECT_EQ(data->bytes.find('\n'), std::string::npos);
    // The stored number counts seconds from the start of 2001, which is 978307200 in Unix time, so
    // 810000000 stands for the Unix time 1788307200.
    EXPECT_EQ(nlohmann::json::parse(data->bytes)["profileScheduleLastFiredAtByID"]["schedule-1"], 810000000.0);
}

// An advanced colour adjustment is stored with its members in the order of its fields; every
// other byte of the record is what the sorted record gives, and a record stored sorted, as
// earlier versions stored it, reads the same.
TEST_F(PreferencesStoreTest, AdvancedColourAdjustmentsKeepTheirFieldsOrderAndTheRestStaysSorted) {
    auto preferences = Preferences::defaults();
    preferences.displayAliasesByKey["D1"] = "desk";
    // D2 is listed before D1 to show that the display keys are still sorted; only the members
    // within each adjustment keep their field order.
    preferences.advancedColorAdjustmentsByDisplayIdentity = {{"D2", AdvancedColorAdjustment{1.5, 0.25, -30, 0.5}},
                                                             {"D1", AdvancedColorAdjustment{0.5, 0, 0, 0}}};
    ASSERT_TRUE(store().mutateLatest([&](Preferences& p) { p = preferences; }));
    const auto stored = read(standard(), currentKey);
    ASSERT_TRUE(stored);
    const auto* data = stored->getIf<platform::SettingsData>();
    ASSERT_NE(data, nullptr);

    const std::string key = R"("advancedColorAdjustmentsByDisplayIdentity":)";
    // The sorted form of this one member, as it appears inside the sorted record. In it
    // grayscaleAmount comes first, whereas the stored form begins with saturation.
    const std::string sortedMember = key + nlohmann::json(preferences.advancedColorAdjustmentsByDisplayIdentity).dump();
    const std::string keptMember =
        key + R"({"D1":{"saturation":0.5,"vibranceAmount":0.0,"hueRotationDegrees":0.0,"grayscaleAmount":0.0},)" +
        R"("D2":{"saturation":1.5,"vibranceAmount":0.25,"hueRotationDegrees":-30.0,"grayscaleAmount":0.5}})";
    // The expected bytes are the sorted record with this member swapped for its field-order form,
    // so a difference anywhere else in the record fails the comparison too.
    auto expected = storedBytes(preferences);
    const auto at = expected.find(sortedMember);
    ASSERT_NE(at, std::string::npos) << expected;
    expected.replace(at, sortedMember.size(), keptMember);
    EXPECT_EQ(data->bytes, expected);

    const auto loaded = store().loadResult();
    EXPECT_EQ(loaded.preferences, preferences);
    // Stores the fully sorted bytes in place of what the save wrote. Member order must not affect
    // reading, so the result has to equal the earlier load.
    put(standard(), currentKey, SettingsValue::data(storedBytes(preferences)));
    EXPECT_EQ(store().loadResult(), loaded);
}

// A colour adjustment is stored with its eleven members in the order of its fields, wherever the
// record holds one: a display's saved values, a custom preset's and a custom work mode's.
TEST_F(PreferencesStoreTest, ColourAdjustmentsKeepTheirFieldsOrderWhereverTheRecordHoldsOne) {
    ColorAdjustment adjustment;
    // Three members get values of their own and the rest keep their defaults, which makes the
    // expected text below specific to this adjustment.
    adjustment.softwareBrightness = 0.8;
    adjustment.blueGain = 0.9;
    adjustment.warmth = 0.25;
    auto preferences = Preferences::defaults();
    preferences.displayAdjustments["D1"] = adjustment;
    preferences.customPresets.push_back(DisplayPreset{"preset-1", "Evening", adjustment, DisplayPreset::Kind::custom});
    DisplayScene scene;
    scene.id = "scene-1";
    scene.name = "Reading";
    scene.softwareAdjustmentsByDisplayIdentity["D1"] = adjustment;
    preferences.customScenes.push_back(scene);
    ASSERT_TRUE(store().mutateLatest([&](Preferences& p) { p = preferences; }));
    const auto stored = read(standard(), currentKey);
    ASSERT_TRUE(stored);
    const auto* data = stored->getIf<platform::SettingsData>();
    ASSERT_NE(data, nullptr);

    const std::string inFieldOrder =
        R"({"softwareBrightness":0.8,"contrast":1.0,"gamma":1.0,"redGamma":1.0,"greenGamma":1.0,"blueGamma":1.0,)"
        R"("redGain":1.0,"greenGain":1.0,"blueGain":0.9,"warmth":0.25,"outputFilter":"none"})";
    std::size_t found = 0;
    // Counts the occurrences in the raw bytes, starting each search one byte after the last match.
    for (auto at = data->bytes.find(inFieldOrder); at != std::string::npos;
         at = data->bytes.find(inFieldOrder, at + 1)) {
        ++found;
    }
    // One each for the display, the custom preset and the scene.
    EXPECT_EQ(found, 3U) << data->bytes;
    // Sorted by name, blueGain would be the first member, so an object that opens with it would be
    // an adjustment written in sorted order.
    EXPECT_EQ(data->bytes.find(R"({"blueGain")"), std::string::npos) << data->bytes;
    EXPECT_EQ(store().loadResult().preferences, preferences);
}

// The defaults' bytes are kept once encoded: they must be what encoding the defaults gives, and a
// record one change away from them must still be saved as itself, also right after the defaults.
TEST_F(PreferencesStoreTest, TheDefaultsAndRecordsOneChangeAwaySaveTheirOwnBytes) {
    // Reads through a new suite handle each time, so it sees what the latest save put in the file
    // and not a remembered value.
    const auto storedNow = [&] {
        const auto stored = read(standard(), currentKey);
        const auto* data = stored ? stored->getIf<platform::SettingsData>() : nullptr;
        return data ? data->bytes : std::string("<no data>");
    };
    const auto defaults = Preferences::defaults();
    // Each change is as small as possible and touches a different sort of field: a plain switch, a
    // map, and a member inside a list that the defaults already fill.
    const std::vector<std::pair<const char*, std::function<void(Preferences&)>>> changes{
        {"a switch", [](Preferences& p) { p.autoApplyEnabled = !p.autoApplyEnabled; }},
        {"a display alias", [](Preferences& p) { p.displayAliasesByKey["D1"] = "desk"; }},
        {"one of the default hot keys",
         [](Preferences& p) { p.sceneHotKeyBindings.front().enabled = !p.sceneHotKeyBindings.front().enabled; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // The defaults are saved right before every change, so bytes remembered for them are at
        // hand and would be reused if the changed record were mistaken for the defaults.
        ASSERT_TRUE(store().mutateLatest([](Preferences& p) { p = Preferences::defaults(); }));
        EXPECT_EQ(storedNow(), storedBytes(defaults));
        auto changed = defaults;
        change(changed);
        ASSERT_TRUE(store().mutateLatest([&](Preferences& p) { p = changed; }));
        EXPECT_EQ(storedNow(), storedBytes(changed));
        // Guards the comparison above: if the change had no effect on the encoding, that
        // comparison would pass without proving anything.
        EXPECT_NE(storedNow(), storedBytes(defaults));
    }
}

TEST_F(PreferencesStoreTest, ARecordThatCannotBeEncodedIsNotSaved) {
    ASSERT_TRUE(store().mutateLatest([](Preferences& p) { p.textSize = TextSize::large; }));
    const auto before = read(standard(), currentKey);
    // The bytes \xff and \xfe cannot occur in UTF-8, which JSON text requires, so encoding fails.
    EXPECT_EQ(store().mutateLatest([](Preferences& p) { p.displayAliasesByKey["D1"] = "\xff\xfe"; }), std::nullopt);
    // The earlier record is still there, so a failed encoding stops the save before anything is
    // written.
    EXPECT_EQ(read(standard(), currentKey), before);
}

// A save synchronises the defaults twice, once before it writes and once after. A failure at
// either point makes it answer nullopt, but only the first one prevents the write.
TEST_F(PreferencesStoreTest, SynchronisationDecidesTheOutcome) {
    struct Case {
        const char* name;
        // The scripted answers in call order; their number is also the number of calls expected.
        std::vector<bool> answers;
        bool saved;
        // Differs from saved in the "after" row: the record was written, but the second
        // synchronisation failed, so the caller is told that the save did not succeed.
        bool written;
    };
    for (const auto& c : std::vector<Case>{{"before", {false}, false, false},
                                           {"after", {true, false}, false, true},
                                           {"both", {true, true}, true, true}}) {
        test::TempDir caseFolder;
        std::filesystem::create_directories(caseFolder / "tmp");
        auto configuration =
            PreferencesStore::production(test::standardSuiteIn(caseFolder / "defaults")).configuration();
        configuration.temporaryDirectory = caseFolder / "tmp";
        std::size_t calls = 0;
        // Using at() makes a call beyond the scripted answers throw instead of reading past the
        // end.
        configuration.synchronizeDefaults = [&] { return c.answers.at(calls++); };
        PreferencesStore preferences(configuration);

        const auto result = preferences.mutateLatest([](Preferences& p) { p.mediaKeyVolumeEnabled = true; });
        EXPECT_EQ(result.has_value(), c.saved) << c.name;
        // When the first answer is false there must be no second call, because the save has
        // already ended.
        EXPECT_EQ(calls, c.answers.size()) << c.name;
        EXPECT_EQ(preferences.loadResult().preferences.mediaKeyVolumeEnabled, c.written) << c.name;
    }
}

TEST_F(PreferencesStoreTest, TheDefaultSynchronisationReportsAnUnreadableSuite) {
    auto preferences = store();
    // Nothing has been stored yet, and that counts as success: an absent suite is not an
    // unreadable one.
    ASSERT_TRUE(preferences.configuration().synchronizeDefaults());
    std::filesystem::create_directories(folder / "defaults");
    const auto suiteFile = std::dynamic_pointer_cast<platform::JSONFileSettingsSuite>(standard())->filePath();
    { std::ofstream(suiteFile) << "[1,"; }
    // The same store succeeded a moment ago, so the check has to look at the file again and find
    // the JSON cut off.
    EXPECT_FALSE(preferences.configuration().synchronizeDefaults());
}

TEST(BoundedLockFileName, ReplacesWhatIsNotALetterMarkOrDigitAndKeeps96Scalars) {
    struct Case {
        std::string key;
        std::string name;
    };
    const std::string hundred(100, 'a');
    const std::string hangul = "설정.키";
    // Each replaced scalar gives one underscore: after the accented letter, the space, plus sign,
    // slash and emoji become four. The Arabic-Indic digits stay because they are digits, and the
    // stray byte \xff, which is not valid UTF-8, also turns into an underscore.
    const std::vector<Case> cases{
        {"com.pelloran.ulvo.preferences.v1", "ulvo-preferences-com_pelloran_ulvo_preferences_v1.lock"},
        {hangul, "ulvo-preferences-설정_키.lock"},
        // A combining mark is kept; a symbol, a space, a slash and an emoji are not.
        {"e\u0301 +/\U0001F600", "ulvo-preferences-e\u0301____.lock"},
        {"١٢٣", "ulvo-preferences-١٢٣.lock"},
        {"bad\xff", "ulvo-preferences-bad_.lock"},
        {hundred, "ulvo-preferences-" + std::string(96, 'a') + ".lock"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreferencesStore::lockFileName(c.key), c.name) << c.key;
    }
    // 96 scalars, not 96 bytes: 100 Hangul letters keep 96 letters (288 bytes).
    std::string longHangul;
    std::string first96;
    // Each of these letters takes three bytes in UTF-8, so a limit counted in bytes would keep
    // only 32 of them.
    for (int index = 0; index < 100; ++index) {
        longHangul += "가";
        if (index < 96) {
            first96 += "가";
        }
    }
    EXPECT_EQ(PreferencesStore::lockFileName(longHangul), "ulvo-preferences-" + first96 + ".lock");
    // Keys that agree in their first 96 scalars after the replacement share one lock.
    EXPECT_EQ(PreferencesStore::lockFileName(std::string(96, 'k') + ".one"),
              PreferencesStore::lockFileName(std::string(96, 'k') + "/two"));
}

TEST_F(PreferencesStoreTest, TheLockFileIsAPrivateFileBesideTheSuite) {
    auto preferences = store();
    // A change that does nothing still goes through the lock, which is enough to create the lock
    // file.
    ASSERT_TRUE(preferences.mutateLatest([](Preferences&) {}));
    const auto path = folder / "defaults" / "ulvo-preferences-com_pelloran_ulvo_preferences_v1.lock";
    EXPECT_EQ(preferences.lockFilePath(), path);
    struct stat status {};
    // lstat does not follow symbolic links, so the check below holds for the path itself and not
    // for something it points to.
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The mask leaves just the permission bits, and 0600 lets the owner read and write and gives
    // others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// The lock must be an ordinary file. For a link or a folder at its path the save gives up before
// it runs the caller's change.
TEST_F(PreferencesStoreTest, SomethingOtherThanAFileAtTheLockPathStopsTheSave) {
    put(standard(), currentKey, storedData(withAlias("kept")));
    const auto before = read(standard(), currentKey);
    const auto lockPath = store().lockFilePath();
    const auto target = folder / "elsewhere";

    // The link points to a file that does not exist. Opening it with creation allowed and
    // following the link would create that file, which the check on target would reveal.
    std::filesystem::create_symlink(target, lockPath);
    bool mutated = false;
    EXPECT_EQ(store().mutateLatest([&](Preferences&) { mutated = true; }), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(target));

    std::filesystem::remove(lockPath);
    std::filesystem::create_directory(lockPath);
    EXPECT_EQ(store().mutateLatest([&](Preferences&) { mutated = true; }), std::nullopt);

    // Covers both attempts: the callback runs only once the lock is held, so a caller sees no side
    // effects from a save that could not start.
    EXPECT_FALSE(mutated);
    EXPECT_EQ(read(standard(), currentKey), before);
}

// Sets environment variables for one test and puts the old values back.
class PreferencesScopedEnvironment {
public:
    // Remembers each old value before overwriting it. The environment belongs to the whole
    // process, so the object should live only while no other thread is reading or changing
    // variables.
    explicit PreferencesScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The old text is copied because setenv may invalidate the pointer from getenv. A
            // variable that was unset is remembered as nullopt, which keeps it apart from one set
            // to an empty value.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~PreferencesScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            // A variable that did not exist before is removed again, since setting it to an empty
            // string would leave a trace for later tests.
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // A copy would restore the old values a second time, at the end of its own life.
    PreferencesScopedEnvironment(const PreferencesScopedEnvironment&) = delete;
    PreferencesScopedEnvironment& operator=(const PreferencesScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Earlier versions kept the lock in $TMPDIR, else $XDG_RUNTIME_DIR, where another user may own the
// file or hold its lock. Whatever is left or planted there now is never looked at: the save
// neither waits nor fails.
TEST_F(PreferencesStoreTest, LockFilesInTheOldTemporaryPlacesDoNoHarm) {
    const std::string oldName = "ulvo-preferences-com_pelloran_ulvo_preferences_v1.lock";
    // The descriptors stay open until the end of the test, because closing them would release the
    // locks.
    std::vector<int> holders;
    for (const auto& place : {folder / "tmp", folder / "runtime"}) {
        std::filesystem::create_directories(place);
        const auto old = place / oldName;
        const int descriptor = ::open(old.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
        // flock ties the lock to this opening of the file, so an attempt through another open
        // conflicts with it even within the same process.
        ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
        // Giving a file to another user needs privileges on Linux, so this assertion fails in a
        // run without them.
        ASSERT_EQ(::fchown(descriptor, 4242, 4242), 0);
        holders.push_back(descriptor);
    }
    // Set before the production configuration is built, so a store that still took its lock path
    // from these variables would pick up the planted files.
    const PreferencesScopedEnvironment environment(
        {{"TMPDIR", (folder / "tmp").string()}, {"XDG_RUNTIME_DIR", (folder / "runtime").string()}});
    auto configuration = PreferencesStore::production(standard()).configuration();
    const auto clock = std::make_shared<ManualClock>();
    // A wait, were there one, would pass at once in virtual time and show in the sleeps.
    const auto sleeper = std::make_shared<test::FakeSleeper>(*clock);
    configuration.clock = clock;
    configuration.sleeper = sleeper;
    PreferencesStore preferences(configuration);

    EXPECT_EQ(preferences.lockFilePath(), folder / "defaults" / oldName);
    std::string problem;
    // A reservation obtains the right to write before the change is known. The save then goes
    // through the reservation, and problem receives the reason if it cannot be had.
    const auto reservation = preferences.reserveWrite(&problem);
    ASSERT_TRUE(reservation.has_value()) << problem;
    EXPECT_TRUE(reservation->mutateLatest([](Preferences& p) { p.autoApplyEnabled = false; }));
    // The reservation is still held here, so this also shows that loading does not wait for the
    // write lock.
    EXPECT_FALSE(preferences.loadResult().preferences.autoApplyEnabled);
    // Had the store met one of the held locks, it would have slept between attempts and the fake
    // would have recorded it.
    EXPECT_TRUE(sleeper->sleeps().empty());
    for (const int descriptor : holders) {
        ::close(descriptor);
    }
}

// What is in the way of a save is said, by path: the lock's folder, or the settings file itself,
// which a lock does not help with.
TEST_F(PreferencesStoreTest, AReservationThatCannotBeHadSaysWhatIsWrongAndWhere) {
    struct ReservationCase {
        std::string name;
        std::function<void(const std::filesystem::path& defaults)> arrange;
        std::string expected;
        // Separates trouble with the lock's folder from trouble with the settings file, where talk
        // of a lock file would send the reader to the wrong place.
        bool mentionsTheLock;
    };
    const auto defaultsText = (folder / "defaults").string();
    const auto suiteText = (folder / "defaults" / "com.pelloran.ulvo.json").string();
    // The second row hands the folder to another user, which needs privileges on Linux, as the
    // planted lock files in the test above do.
    const std::vector<ReservationCase> cases{
        {"the settings folder is open to others",
         [](const auto& defaults) { std::filesystem::permissions(defaults, std::filesystem::perms::all); },
         "its folder " + defaultsText + " is open to other users (mode 0777)", true},
        {"the settings folder belongs to another user",
         [](const auto& defaults) { ASSERT_EQ(::chown(defaults.c_str(), 4242, 4242), 0); },
         "its folder " + defaultsText + " belongs to uid 4242", true},
        {"a folder, mode 000, in place of the settings file",
         [](const auto& defaults) {
             const auto suite = defaults / "com.pelloran.ulvo.json";
             std::filesystem::create_directory(suite);
             // Root is not held back by mode 000, but even root cannot read a folder as a file, so
             // this row fails to read for whichever user runs it.
             std::filesystem::permissions(suite, std::filesystem::perms::none);
         },
         "Cannot read the settings file " + suiteText +
             ": it is a folder, not a file. The stored settings stay as they are and nothing is saved over them; "
             "make the file readable to you (or move it aside to start again from the defaults), then try again.",
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each row changes the folder's mode, owner or contents, so it is made anew for the next
        // one.
        std::filesystem::remove_all(folder / "defaults");
        std::filesystem::create_directories(folder / "defaults");
        testCase.arrange(folder / "defaults");

        std::string problem;
        EXPECT_FALSE(store().reserveWrite(&problem).has_value());
        // Written in Korean; the English interface and the command line read these words.
        problem = EnglishRuntimeLocalization::translate(problem);
        EXPECT_NE(problem.find(testCase.expected), std::string::npos) << problem;
        // Compared both ways: rows about the folder must mention the lock file, and the row about
        // the settings file must not.
        EXPECT_EQ(problem.find("lock file") != std::string::npos, testCase.mentionsTheLock) << problem;
        // A plain save meets the same obstacle and fails as well, though it has no way to say why.
        EXPECT_EQ(store().mutateLatest([](Preferences&) {}), std::nullopt);
    }
}

// A suite that cannot be read even when asked again holds the user's settings out of reach: the
// defaults are not what is stored. A damaged file moved aside is another matter: from then on the
// defaults are what is stored.
TEST_F(PreferencesStoreTest, ASuiteStillOutOfReachIsToldApartFromOneSetAside) {
    // The first and last arrangements leave the settings where they are but unreadable; the middle
    // one is damage that the load moves aside.
    enum class Arrangement { suiteIsAFolder, suiteIsDamaged, folderOpenToOthers };
    struct ReachCase {
        std::string name;
        std::string suite;
        Arrangement arrangement;
        // What the load must report in storedSettingsUnreadable, the flag that tells defaults used
        // for want of access from defaults that now are what is stored.
        bool outOfReach;
        // What the notice ends with in English (the interface's and the command line's words for
        // what to do); empty: it says nothing of what stays out of reach.
        std::string advice;
    };
    const std::string fileAdvice = "The stored settings stay as they are and nothing is saved over them; make the "
                                   "file readable to you (or move it aside to start again from the defaults), then "
                                   "try again.";
    const std::string folderAdvice =
        "The stored settings stay as they are and nothing is saved over them until the folder is put right.";
    const std::string standardSuite(platform::JSONFileSettingsSuite::standardSuiteName);
    const std::vector<ReachCase> cases{
        {"the settings file is a folder", standardSuite, Arrangement::suiteIsAFolder, true, fileAdvice},
        {"the legacy settings file is a folder", std::string(PreferencesStore::legacySuiteName),
         Arrangement::suiteIsAFolder, true, fileAdvice},
        {"the settings file is damaged", standardSuite, Arrangement::suiteIsDamaged, false, ""},
        // A folder others may write to is not read at all: the folder is what to put right.
        {"the settings folder is open to others", standardSuite, Arrangement::folderOpenToOthers, true, folderAdvice},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::TempDir caseFolder;
        const auto defaults = caseFolder / "defaults";
        std::filesystem::create_directories(defaults);
        const auto suiteFile = defaults / (testCase.suite + ".json");
        switch (testCase.arrangement) {
        case Arrangement::suiteIsAFolder: std::filesystem::create_directory(suiteFile); break;
        case Arrangement::suiteIsDamaged: std::ofstream(suiteFile) << "{ damaged"; break;
        case Arrangement::folderOpenToOthers:
            // The file itself holds a valid, empty suite, so the folder's mode is the sole reason
            // it cannot be used.
            std::ofstream(suiteFile) << "{}";
            std::filesystem::permissions(defaults, std::filesystem::perms::all);
            break;
        }
        const auto [loaded, notice] = splitNotice(test::productionStoreIn(caseFolder.path()).loadResult());
        EXPECT_EQ(loaded.storedSettingsUnreadable, testCase.outOfReach);
        // The preferences are the defaults in every row, so they cannot tell a caller which
        // situation it is in; the flag and the notice must.
        EXPECT_EQ(loaded.preferences, Preferences::defaults());
        EXPECT_TRUE(loaded.recoveredFromCorruption);
        const bool aboutTheFolder = testCase.arrangement == Arrangement::folderOpenToOthers;
        // The notice has to name the thing to put right: the folder when its mode is at fault,
        // otherwise the suite's file.
        EXPECT_NE(notice.find(aboutTheFolder ? defaults.string() : suiteFile.string()), std::string::npos) << notice;
        // One language throughout: Korean where it is made, English through the interface's rows.
        const auto english = EnglishRuntimeLocalization::translate(notice);
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(english)) << english;
        if (testCase.advice.empty()) {
            EXPECT_EQ(english.find("The stored settings stay"), std::string::npos) << english;
        } else {
            // The advice must be the closing sentence, with a full stop and a space before it, so
            // nothing may follow it in the notice.
            EXPECT_TRUE(english.ends_with(". " + testCase.advice)) << english;
            // The Korean interface shows the notice after a Korean head: no English sentence in it.
            static const std::regex englishSentence("[A-Za-z]{2,} [A-Za-z]{2,} [A-Za-z]{2,}");
            // Three Latin words in a row count as an English sentence. Single names and paths
            // inside the Korean text do not match.
            EXPECT_FALSE(std::regex_search(notice, englishSentence)) << notice;
        }
    }
}

// Another holder of the lock is waited for on the injected clock, never for ever.
class PreferencesLockWaitTest : public PreferencesStoreTest {
protected:
    // Works like the production store except that time stands still until a test moves it, and a
    // wait for the lock ends after 5 virtual seconds.
    PreferencesStore storeOnVirtualTime() {
        auto configuration = store().configuration();
        configuration.clock = clock;
        configuration.sleeper = sleeper;
        configuration.lockWaitSeconds = 5;
        return PreferencesStore(configuration);
    }

    // An exclusive lock on the store's lock file, as another process would hold it.
    int holdLock(const std::filesystem::path& path) {
        // The store has not saved yet, so the settings folder that will hold the lock file may not
        // exist.
        std::filesystem::create_directories(path.parent_path());
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // EXPECT is used because gtest's fatal assertions cannot appear in a function that returns
        // a value. The caller owns the descriptor and frees the lock by closing it.
        EXPECT_GE(descriptor, 0);
        EXPECT_EQ(::flock(descriptor, LOCK_EX), 0);
        return descriptor;
    }

    // The clock comes before the sleeper, which is built from it; in the opposite order the
    // sleeper would be given a clock that does not exist yet.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<VirtualSleeper> sleeper = std::make_shared<VirtualSleeper>(*clock);
};

TEST_F(PreferencesLockWaitTest, GivesUpWhenTheHolderKeepsTheLockPastTheWait) {
    auto preferences = storeOnVirtualTime();
    const int holder = holdLock(preferences.lockFilePath());
    // Starts with a value, so the nullopt checked below can only have come from the save.
    std::optional<Preferences> result = Preferences::defaults();
    bool mutated = false;
    // The save blocks while it waits, so it needs a thread of its own; this one stays free to move
    // the clock.
    std::thread writer([&] { result = preferences.mutateLatest([&](Preferences&) { mutated = true; }); });

    // Waits until the writer is asleep between attempts. Moving the clock earlier could use up
    // virtual time before the writer had begun to count its wait.
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    clock->advance(4);
    // Still polling: the wait has not run out yet.
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    // 4 + 1 reaches the 5 seconds allowed, so the writer wakes and gives up.
    clock->advance(1);
    // result and mutated are plain variables written by the other thread, so they may be read only
    // after the join.
    writer.join();

    EXPECT_EQ(result, std::nullopt);
    EXPECT_FALSE(mutated);
    // The record is absent, so giving up wrote nothing, not even the defaults.
    EXPECT_FALSE(read(standard(), currentKey).has_value());
    ::close(holder);
}

TEST_F(PreferencesLockWaitTest, SavesOnceTheHolderLetsGoWithinTheWait) {
    auto preferences = storeOnVirtualTime();
    const int holder = holdLock(preferences.lockFilePath());
    std::optional<Preferences> result;
    std::thread writer(
        [&] { result = preferences.mutateLatest([](Preferences& p) { p.brightnessSyncEnabled = true; }); });

    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    clock->advance(2);
    // After 2 of the 5 seconds the writer has found the lock held and gone back to sleep, so the
    // lock is released during a pause and not during an attempt.
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    ::close(holder);
    // A small step is enough to end the writer's pause between attempts, so that it tries again
    // and finds the lock free. Without it the join below would wait for ever.
    clock->advance(0.01);
    writer.join();

    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->brightnessSyncEnabled);
    EXPECT_TRUE(preferences.loadResult().preferences.brightnessSyncEnabled);
}

TEST_F(PreferencesStoreTest, ReturnsExactlyTheRecordWrittenWithoutSanitisingAgain) {
    auto preferences = store();
    const auto saved = preferences.mutateLatest([](Preferences& p) {
        // A gamma of 7 and the spaces around the key in the next line are both things a sanitising
        // step would alter; a load would turn the 7 into 3.
        p.displayAdjustments["D1"] = withGamma(7);
        p.advancedColorAdjustmentsByDisplayIdentity[" D2 "] = AdvancedColorAdjustment{1.5, 0, 0, 0};
    });
    ASSERT_TRUE(saved);
    // The caller gets back the record as its change left it, so what it holds agrees with what was
    // written.
    EXPECT_EQ(saved->displayAdjustments.at("D1"), withGamma(7));
    EXPECT_TRUE(saved->advancedColorAdjustmentsByDisplayIdentity.contains(" D2 "));
    const auto stored = read(standard(), currentKey);
    ASSERT_TRUE(stored);
    const auto* data = stored->getIf<platform::SettingsData>();
    ASSERT_NE(data, nullptr);
    // The same members and values (an advanced colour adjustment keeps its own member order).
    EXPECT_EQ(nlohmann::json::parse(data->bytes), nlohmann::json(*saved));
}

// Every field set, and 200 each of the records a heavy user keeps.
Preferences largeRecord() {
    auto preferences = test::everyFieldSet();
    // Copies and not references, because the loop appends to the same lists and may move their
    // elements. front() also needs the fixture to fill each of the four lists.
    const auto preset = preferences.customPresets.front();
    const auto scene = preferences.customScenes.front();
    const auto setup = preferences.customSetupPresets.front();
    const auto schedule = preferences.profileSchedules.front();
    for (int index = 0; index < 200; ++index) {
        const auto number = std::to_string(index);
        preferences.customPresets.push_back(preset);
        // Adding the index gives each copy an id of its own, from the original id followed by 0 up
        // to the same id followed by 199.
        preferences.customPresets.back().id += number;
        preferences.customScenes.push_back(scene);
        preferences.customScenes.back().id += number;
        preferences.customSetupPresets.push_back(setup);
        preferences.customSetupPresets.back().id += number;
        preferences.profileSchedules.push_back(schedule);
        preferences.profileSchedules.back().id += number;
    }
    return preferences;
}

// Reading a record must accept and reject the same text as parsing it whole into an object: the
// last of two equal keys counts, and anything wrong near the end still voids what was read before
// it.
TEST_F(PreferencesStoreTest, StoredBytesReadAsTheObjectTheyParseTo) {
    const auto large = largeRecord();
    const std::string largeBytes = storedBytes(large);
    const std::string aliasBytes = storedBytes(withAlias("twice"));
    // `bytes` with `member` put first or last in the object.
    const auto withFirst = [](const std::string& bytes, const std::string& member) {
        return "{" + member + "," + bytes.substr(1);
    };
    // The same at the other end: the closing brace is cut off and put back after the member, so
    // {"a":1} becomes {"a":1,"b":2}.
    const auto withLast = [](const std::string& bytes, const std::string& member) {
        return bytes.substr(0, bytes.size() - 1) + "," + member + "}";
    };
    // In the rows with a repeated key, the number 1 stands where a boolean belongs. Put first, it
    // is overridden by the valid value later on; put last, it is the one that counts and makes the
    // record unreadable.
    const struct {
        const char* name;
        std::string bytes;
        // Nothing: the record cannot be read.
        std::optional<Preferences> expected;
    } cases[] = {
        {"a large record", largeBytes, large},
        {"a key spelled twice, the first value unreadable", withFirst(aliasBytes, R"("autoApplyEnabled":1)"),
         withAlias("twice")},
        {"a key spelled twice, the last value unreadable", withLast(aliasBytes, R"("autoApplyEnabled":1)"),
         std::nullopt},
        {"an unreadable member after a large readable part", withLast(largeBytes, R"("schemaVersion":"1")"),
         std::nullopt},
        {"text after a large record", largeBytes + " x", std::nullopt},
        {"a large record cut off at its end", largeBytes.substr(0, largeBytes.size() - 1), std::nullopt},
        {"a record inside an array", "[" + aliasBytes + "]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(standard(), currentKey, SettingsValue::data(c.bytes));
        const auto [loaded, notice] = splitNotice(store().loadResult());
        if (c.expected) {
            // The result must not ask for a save either: a repeated key that ends in a valid value
            // is not treated as damage.
            EXPECT_EQ(loaded, PreferencesLoadResult({*c.expected, false, std::nullopt, false}));
            EXPECT_EQ(notice, "<none>");
        } else {
            EXPECT_EQ(loaded, unreadable);
            EXPECT_NE(notice.find(currentKey + ".damaged-"), std::string::npos) << notice;
        }
        // Reading takes nothing away from what is stored.
        EXPECT_EQ(read(standard(), currentKey), SettingsValue::data(c.bytes));
    }
}

} // namespace
} // namespace ulvo
