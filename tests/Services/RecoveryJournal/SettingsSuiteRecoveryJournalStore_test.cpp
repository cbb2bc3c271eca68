/*
 * Checks how a recovery journal is loaded, taken over from older places and saved, working on real
 * JSON suite files in a temporary folder. The fixture opens the standard and the legacy suite; a
 * test typically puts raw values into them, runs a store over them, and then compares both the
 * returned result and the bytes left behind. The order of search that the tests pin down is the
 * current key, then the legacy key in the standard suite, then the legacy key in the legacy suite.
 * Where names of kept copies matter, the store is built directly with a ManualClock instead of
 * through production().
 */
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Services/RecoveryJournal/RecoveryJournalCoding.h"
#include "Support/Fakes/FakeSettingsSuite.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/SettingsSuiteFolderTest.h"

namespace ulvo {

// Stands in ulvo itself and not in the unnamed namespace below, because GoogleTest finds PrintTo
// by argument-dependent lookup, which does not look into an unnamed namespace. Moving it there
// would make failures print raw bytes instead of the journal.
static void PrintTo(const RecoveryJournalLoadResult& result, std::ostream* os) {
    *os << "{journal " << nlohmann::json(result.journal).dump() << ", wasReset " << result.wasReset << ", message "
        << result.message.value_or("(none)") << "}";
}

namespace {

using platform::JSONFileSettingsSuite;
using platform::SettingsData;
using platform::SettingsSuite;
using platform::SettingsValue;
using JournalStore = SettingsSuiteRecoveryJournalStore;
using test::entryIDs;
using test::journalEntry;
using test::journalEntryID;
using test::journalOfEntries;
using test::utcDate;

// Held as a std::string so that tests can append the suffix of a kept copy to it.
const std::string primaryKey(JournalStore::primaryStorageKey);
const std::string legacyJournalKey(JournalStore::legacyStorageKey);
// What a load gives when something was stored but could not be read: no entries, wasReset set, and
// the fixed message. A first start differs from it in both of the last two.
const RecoveryJournalLoadResult resetResult{{}, true, std::string(JournalStore::resetMessage)};
// Also used as a clock reading below, where it appears in the name of a kept copy as
// 20261212T120000Z.
const Date noon = utcDate(2026, 12, 12, 12, 0);

// Written by hand, as an earlier version might have: white space, keys in another order, a key
// this version does not know. A copy must keep these bytes, not a re-encoding of them.
std::string legacyDocument(const std::string& actionTitle, const std::string& summary) {
    // Both arguments are inserted without escaping, so they must contain no quotation mark or
    // backslash. The id is the one journalEntryID(1) gives, and the date in 2025 makes this entry
    // older than those built from noon; the merge tests depend on both.
    return "{ \"entries\" : [ { \"targets\" : [ { \"displayName\" : \"Studio\", \"displayID\" : 3, "
           "\"displayIdentityRawValue\" : \"abc\" } ], \"summary\" : \"" +
           summary + "\", \"status\" : \"applied\", \"detail\" : \"\", \"actionTitle\" : \"" + actionTitle +
           "\", \"createdAt\" : \"2025-05-06T07:08:09Z\", \"id\" : \"6B1F2C3D-4E5F-4071-8293-A4B5C6D70001\", "
           "\"origin\" : \"quillane 1.4\" } ] }";
}

// The former name appears in the first one only in a phrase that is not renamed.
const std::string plainLegacy = legacyDocument("Quillane 설정 가져오기", "색감을 적용했습니다.");
// Title and summary both hold a phrase that loading rewrites, so a journal loaded from these bytes
// can no longer match them, unlike one loaded from plainLegacy.
const std::string renamedLegacy = legacyDocument("Quillane 효과", "요청한 Quillane 화면 색감을 적용했습니다.");

// Unreadable bytes are reported as a failure that shows them, and an empty journal is returned so
// that the calling test goes on instead of dereferencing an empty optional.
RecoveryJournal decoded(const std::string& bytes) {
    auto journal = decodeRecoveryJournal(bytes);
    EXPECT_TRUE(journal.has_value()) << bytes;
    return journal.value_or(RecoveryJournal{});
}

// Each call of store() builds a new store, so what a second call sees comes from the suites and
// not from anything an earlier store remembered. production() is handed just the standard suite
// and finds the legacy one itself; legacySuite is the tests' own handle for filling and inspecting
// it.
class RecoveryJournalStoreTest : public ulvo::test::SettingsSuiteFolderTest {
protected:
    // An absent key gives nullopt quietly, while a value of another kind also records a failure. A
    // test that expects nullopt therefore cannot pass by mistake on a string or a number.
    std::optional<std::string> storedData(const SettingsSuite& suite, const std::string& key) const {
        const auto value = stored(suite, key);
        if (!value) {
            return std::nullopt;
        }
        const auto* data = value->getIf<SettingsData>();
        EXPECT_NE(data, nullptr) << "not a data value";
        return data ? std::optional(data->bytes) : std::nullopt;
    }

    JournalStore store() const { return JournalStore::production(standard); }

    std::shared_ptr<SettingsSuite> standard = openSuite(JSONFileSettingsSuite::standardSuiteName);
    std::shared_ptr<SettingsSuite> legacySuite = openSuite(JournalStore::legacySuiteName);
};

TEST_F(RecoveryJournalStoreTest, ProductionConfiguration) {
    const auto production = store();
    EXPECT_EQ(production.place().defaults, standard);
    // The keys and the suite name are spelled out here because the other tests take them from
    // JournalStore's constants and would follow any change to them. A changed key would leave
    // journals already stored out of reach.
    EXPECT_EQ(production.place().storageKey, "com.pelloran.ulvo.recoveryJournal.v1");
    EXPECT_EQ(production.place().legacyStorageKeys,
              std::vector<std::string>{"com.pelloran.quillane.recoveryJournal.v1"});
    ASSERT_NE(production.place().legacyDefaults, nullptr);
    EXPECT_EQ(production.place().legacyDefaults->suiteName(), "com.pelloran.quillane");
}

TEST_F(RecoveryJournalStoreTest, FirstStartIsSilentAndWritesNothing) {
    EXPECT_EQ(store().loadResult(), RecoveryJournalLoadResult{});
    // The fixture has opened both suites by now, so this shows that neither opening nor loading
    // creates a file.
    EXPECT_FALSE(std::filesystem::exists(folder / "com.pelloran.ulvo.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "com.pelloran.quillane.json"));
}

TEST_F(RecoveryJournalStoreTest, StoredJournalIsMigratedWhenReadButNotRewritten) {
    put(*standard, primaryKey, SettingsData{renamedLegacy});
    const auto result = store().loadResult();
    EXPECT_FALSE(result.wasReset);
    EXPECT_EQ(result.message, std::nullopt);
    ASSERT_EQ(result.journal.entries.size(), 1u);
    EXPECT_EQ(result.journal.entries[0].summary, "요청한 Ulvo 화면 색감을 적용했습니다.");
    EXPECT_EQ(result.journal.entries[0].actionTitle, "Ulvo 효과");
    // The new wording exists only in the returned journal. Under the current key the old bytes
    // stay until a save, whereas a journal taken over from a legacy place is written at once.
    EXPECT_EQ(storedData(*standard, primaryKey), renamedLegacy);
}

// Unreadable data under the current key decides alone: the journal starts again with the
// message, a readable legacy journal is not taken over, and nothing is overwritten.
TEST_F(RecoveryJournalStoreTest, UnreadableCurrentDataStartsAnEmptyJournalAndIsKept) {
    auto pending = nlohmann::json::parse(plainLegacy);
    pending["entries"][0]["status"] = "pending";
    auto withoutDetail = nlohmann::json::parse(plainLegacy);
    withoutDetail["entries"][0].erase("detail");
    // The first three texts are not complete JSON. The other four parse but do not fit a journal:
    // a list at the top, an unknown status, an entry without its detail, and null for the entries.
    // One bad entry is enough to make the whole journal unreadable.
    const std::string unreadable[] = {
        "", "\x01garbage", "{\"entries\":[", "[]", pending.dump(), withoutDetail.dump(), "{\"entries\":null}",
    };
    // Both legacy places hold a readable journal, so an empty result proves that neither of them
    // was used.
    put(*standard, legacyJournalKey, SettingsData{plainLegacy});
    put(*legacySuite, legacyJournalKey, SettingsData{plainLegacy});
    for (const auto& bytes : unreadable) {
        SCOPED_TRACE(bytes);
        put(*standard, primaryKey, SettingsData{bytes});
        EXPECT_EQ(store().loadResult(), resetResult);
        EXPECT_EQ(storedData(*standard, primaryKey), bytes);
    }
}

TEST_F(RecoveryJournalStoreTest, UnreadableSuiteStartsAnEmptyJournalAndIsKeptAside) {
    put(*legacySuite, legacyJournalKey, SettingsData{plainLegacy});
    // The suite object was opened before this file was written, so the damage is met when the
    // store reads and not when the suite is opened.
    const auto suiteFile = folder / "com.pelloran.ulvo.json";
    { std::ofstream(suiteFile) << "{ not a suite"; }

    EXPECT_EQ(store().loadResult(), resetResult);
    // The damaged file is kept beside, unchanged, before anything is saved in its place.
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // The store made by production() has no clock set by the test, so the time at the end of
        // the name is unknown and just the part before it is compared.
        if (entry.path().filename().string().starts_with("com.pelloran.ulvo.json.damaged-")) {
            std::ifstream file(entry.path());
            copies.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    // Comparing the whole list checks the count as well as the content: one copy, holding the
    // damaged bytes as they were.
    EXPECT_EQ(copies, std::vector<std::string>{"{ not a suite"});
    EXPECT_TRUE(store().save(journalOfEntries(1, noon)).has_value());
}

TEST_F(RecoveryJournalStoreTest, LegacyJournalIsCopiedByteForByteWhenItsTextsAreCurrent) {
    // The legacy key of the standard suite comes first; an unreadable value there is passed over
    // for the legacy suite's.
    put(*standard, legacyJournalKey, SettingsData{"not a journal"});
    put(*legacySuite, legacyJournalKey, SettingsData{plainLegacy});

    const auto result = store().loadResult();
    // Passing over the unreadable value in the first legacy place is not reported: wasReset stays
    // false and there is no message, because a later place gave a journal.
    EXPECT_EQ(result, (RecoveryJournalLoadResult{decoded(plainLegacy), false, std::nullopt}));
    EXPECT_EQ(storedData(*standard, primaryKey), plainLegacy);
    // Neither source is removed or changed by the takeover, not even the value that could not be
    // read.
    EXPECT_EQ(storedData(*standard, legacyJournalKey), "not a journal");
    EXPECT_EQ(storedData(*legacySuite, legacyJournalKey), plainLegacy);
    // From now on the copy is what is read.
    EXPECT_EQ(store().loadResult(), result);
}

TEST_F(RecoveryJournalStoreTest, LegacyJournalIsReencodedWhenItsTextsAreMigrated) {
    put(*standard, legacyJournalKey, SettingsData{renamedLegacy});
    // Both legacy places are readable this time but differ in their texts, so the summary checked
    // below also shows that the standard suite's journal wins.
    put(*legacySuite, legacyJournalKey, SettingsData{plainLegacy});

    const auto result = store().loadResult();
    EXPECT_FALSE(result.wasReset);
    ASSERT_EQ(result.journal.entries.size(), 1u);
    EXPECT_EQ(result.journal.entries[0].summary, "요청한 Ulvo 화면 색감을 적용했습니다.");
    const auto copy = storedData(*standard, primaryKey);
    ASSERT_TRUE(copy.has_value());
    // Since the texts changed, the old bytes could not be kept; what is stored is the encoding of
    // the very journal that was returned.
    EXPECT_EQ(*copy, encodeRecoveryJournal(result.journal));
    EXPECT_EQ(storedData(*standard, legacyJournalKey), renamedLegacy);
}

// A value of another kind under the current key is no journal, so the legacy journal is taken
// over; but the value is someone's, and it is kept beside itself before the copy replaces it.
TEST_F(RecoveryJournalStoreTest, ValueOfAnotherKindCountsAsNothingStoredAndIsKeptBeforeTheMigration) {
    struct OtherKindCase {
        std::string name;
        SettingsValue value;
    };
    // The kind of the value decides, not what is in it: the string and the array below both carry
    // a complete journal and still count as nothing stored.
    const std::vector<OtherKindCase> cases{
        {"a string", SettingsValue("a string, not data")},
        {"a string holding a journal", SettingsValue(plainLegacy)},
        {"an integer", SettingsValue(7)},
        {"a Boolean", SettingsValue(true)},
        {"an array", SettingsValue(SettingsValue::Array{SettingsValue::data(plainLegacy)})},
        {"a dictionary", SettingsValue(SettingsValue::Dictionary{{"entries", SettingsValue(1.5)}})},
    };
    // 2026-12-12T11:55:00Z
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    // A kept copy is named after the original key, with the clock's time in UTC at the end.
    // 1797076500 seconds is 11:55:00 on 12 December 2026, hence 20261212T115500Z.
    const std::string copyKey = primaryKey + ".damaged-20261212T115500Z";
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case needs its own folder. The clock stands still, so a copy left by an earlier
        // case would already occupy the name this case expects.
        test::TempDir caseFolder;
        std::shared_ptr<SettingsSuite> caseStandard(
            JSONFileSettingsSuite::open(std::string(JSONFileSettingsSuite::standardSuiteName), caseFolder.path())
                .defaults);
        ASSERT_TRUE(caseStandard);
        put(*caseStandard, primaryKey, testCase.value);
        put(*caseStandard, legacyJournalKey, SettingsData{plainLegacy});
        // Without a legacy suite, the legacy key of the standard suite is the one place left to
        // take a journal from.
        JournalStore caseStore(caseStandard, primaryKey, {legacyJournalKey}, nullptr, clock);

        EXPECT_EQ(caseStore.loadResult(), (RecoveryJournalLoadResult{decoded(plainLegacy), false, std::nullopt}));
        EXPECT_EQ(storedData(*caseStandard, primaryKey), plainLegacy);
        EXPECT_EQ(stored(*caseStandard, copyKey), testCase.value);
        // Read again, the copy decides and nothing more is kept.
        EXPECT_EQ(caseStore.loadResult().journal, decoded(plainLegacy));
        // A second copy made within the same second would take the suffix -2, so its absence shows
        // that the second load kept nothing.
        EXPECT_EQ(stored(*caseStandard, copyKey + "-2"), std::nullopt);
    }
}

// Where the value of another kind cannot be kept, it is not replaced; the legacy journal is still
// used, and the next save keeps the value aside as a save always does.
TEST_F(RecoveryJournalStoreTest, AValueOfAnotherKindThatCannotBeKeptIsNotReplacedByTheMigration) {
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    const std::string copyKey = primaryKey + ".damaged-20261212T115500Z";
    put(*standard, primaryKey, "a string, not data");
    put(*legacySuite, legacyJournalKey, SettingsData{plainLegacy});
    // Something that is no copy sits under every name a copy could take this second.
    put(*standard, copyKey, 0);
    // Numbering starts at 2 because the first copy of a second carries no number. Together with
    // copyKey itself, this occupies as many names as the limit allows.
    for (int number = 2; number <= platform::maximumDamagedValueCopiesPerSecond; ++number)
        put(*standard, copyKey + "-" + std::to_string(number), 0);
    JournalStore withClock(standard, primaryKey, {legacyJournalKey}, legacySuite, clock);

    EXPECT_EQ(withClock.loadResult(), (RecoveryJournalLoadResult{decoded(plainLegacy), false, std::nullopt}));
    EXPECT_EQ(stored(*standard, primaryKey), SettingsValue("a string, not data"));
    // The clock still shows the same second, so the save finds no free name either. It returns no
    // value and leaves the string in place instead of losing it.
    EXPECT_FALSE(withClock.save(journalOfEntries(1, noon)).has_value());
    EXPECT_EQ(stored(*standard, primaryKey), SettingsValue("a string, not data"));
}

// Differs from a first start: legacy values exist but none can be read, so the user is told of a
// reset. The first value is JSON without entries, the second is not JSON at all.
TEST_F(RecoveryJournalStoreTest, NoReadableLegacyJournalStartsAnEmptyJournalWritingNothing) {
    put(*standard, legacyJournalKey, SettingsData{"{}"});
    put(*legacySuite, legacyJournalKey, SettingsData{"\xff"});
    EXPECT_EQ(store().loadResult(), resetResult);
    // No empty journal is written, which would otherwise hide the legacy places from later loads.
    EXPECT_EQ(stored(*standard, primaryKey), std::nullopt);
}

TEST_F(RecoveryJournalStoreTest, SaveStoresCompactJSONThatLoadsBack) {
    auto journal = journalOfEntries(3, noon);
    // The slash is there because the encoder writes it as \/, which the expected text below
    // contains.
    journal.entries[0].summary = "경로 a/b";
    const auto saved = store().save(journal);
    EXPECT_EQ(saved, journal);
    const auto bytes = storedData(*standard, primaryKey);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, encodeRecoveryJournal(journal));
    // Compact, unsorted: each record's members in the order of its fields.
    EXPECT_EQ(
        bytes->rfind(R"({"entries":[{"id":"6B1F2C3D-4E5F-4071-8293-A4B5C6D70001","createdAt":)"
                     R"("2026-12-12T12:00:00Z","status":"applied","actionTitle":"색감 적용","summary":"경로 a\/b",)"
                     R"("detail":"항목 1","targets":[{"displayID":1,"displayIdentityRawValue":)"
                     R"("vendor:1|model:2|serial:3","displayName":"내장 디스플레이"}]},{"id":)",
                     0),
        0u)
        << *bytes;
    EXPECT_EQ(bytes->find('\n'), std::string::npos);
    EXPECT_EQ(store().loadResult(), (RecoveryJournalLoadResult{journal, false, std::nullopt}));

    // A journal an earlier version stored with its members sorted reads the same.
    const std::string sorted =
        R"({"entries":[{"actionTitle":"색감 적용","createdAt":"2026-12-12T12:00:00Z","detail":"항목 1",)"
        R"("id":"6B1F2C3D-4E5F-4071-8293-A4B5C6D70001","status":"applied","summary":"경로 a\/b",)"
        R"("targets":[{"displayID":1,"displayIdentityRawValue":"vendor:1|model:2|serial:3",)"
        R"("displayName":"내장 디스플레이"}]}]})";
    // Replaces the three saved records with a single one, so the journal expected back holds only
    // the first entry.
    put(*standard, primaryKey, SettingsData{sorted});
    EXPECT_EQ(store().loadResult(),
              (RecoveryJournalLoadResult{RecoveryJournal{{journal.entries[0]}}, false, std::nullopt}));
}

// The interface process keeps its own copy from start-up; a command-line process appends in the
// meantime. Saving the copy must keep the other process's entry.
TEST_F(RecoveryJournalStoreTest, SaveKeepsWhatAnotherWriterStoredMeanwhile) {
    // Taken before the other writer stores anything, so this copy knows nothing of entry 1.
    auto interfaceCopy = store().loadResult().journal;

    auto commandLine = store();
    auto commandLineCopy = commandLine.loadResult().journal;
    ASSERT_TRUE(commandLine.save(commandLineCopy.appending(journalEntry(1, noon))).has_value());

    interfaceCopy = interfaceCopy.appending(journalEntry(2, noon + std::chrono::seconds(1)));
    // The copy passed in holds entry 2 alone. Entry 1 can come back only from what is stored, so
    // save has to read and merge before it writes.
    const auto saved = store().save(interfaceCopy);
    ASSERT_TRUE(saved.has_value());
    // Newest first: entry 2 is dated 12:00:01 and entry 1 12:00:00.
    const std::vector<UUID> both{journalEntryID(2), journalEntryID(1)};
    EXPECT_EQ(entryIDs(*saved), both);
    EXPECT_EQ(entryIDs(store().loadResult().journal), both);
}

TEST_F(RecoveryJournalStoreTest, SaveKeepsTheTwentyNewestAndMigratesWhatItMerges) {
    put(*standard, primaryKey, SettingsData{renamedLegacy}); // dated 2025, older than the rest
    // Nineteen entries with numbers from 100 up, which together with the stored one make exactly
    // twenty, so nothing is dropped yet.
    auto many = journalOfEntries(19, noon, 100);
    auto saved = store().save(many);
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->entries.size(), 20u);
    EXPECT_EQ(saved->entries.back().id, journalEntryID(1));
    EXPECT_EQ(saved->entries.back().summary, "요청한 Ulvo 화면 색감을 적용했습니다.");

    // Now 20 entries are passed in and the stored journal adds the one from 2025, making 21. The
    // oldest goes, so the list ends with number 118, the last of the nineteen.
    saved = store().save(many.appending(journalEntry(500, noon + std::chrono::minutes(1))));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->entries.size(), 20u);
    EXPECT_EQ(saved->entries.front().id, journalEntryID(500));
    EXPECT_EQ(saved->entries.back().id, journalEntryID(118));
    // The journal that save returns is the merged and shortened one that was written, not the
    // argument.
    EXPECT_EQ(decoded(*storedData(*standard, primaryKey)), *saved);
}

TEST_F(RecoveryJournalStoreTest, SaveKeepsUnreadableDataAsideBeforeReplacingIt) {
    const std::vector<std::pair<std::string, SettingsValue>> cases = {
        {"not a journal", SettingsData{"\x01garbage"}},
        {"truncated", SettingsData{plainLegacy.substr(0, plainLegacy.size() / 2)}},
        {"a value of another kind", SettingsValue(plainLegacy)},
    };
    const auto clock = std::make_shared<ManualClock>(noon);
    const std::string copyKey = primaryKey + ".damaged-20261212T120000Z";
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        put(*standard, primaryKey, damaged);
        // The cases share one suite and one clock time, so the copy of the previous case must go
        // before its name can be used again.
        ASSERT_TRUE(standard->removeValue(copyKey).succeeded());
        JournalStore journalStore(standard, primaryKey, {legacyJournalKey}, legacySuite, clock);
        // Only data that cannot be decoded is expected to load as a reset. A value of another kind
        // counts as nothing stored, so for that case the test goes straight to saving.
        if (damaged.getIf<SettingsData>() != nullptr) {
            const auto loaded = journalStore.loadResult();
            EXPECT_EQ(loaded, resetResult);
            // The user hears that what could not be read is kept, and under which name.
            EXPECT_NE(loaded.message->find("\".damaged-"), std::string::npos) << *loaded.message;
        }

        const auto journal = journalOfEntries(1, noon);
        // Equal to the argument, because an unreadable value has no entries to merge.
        EXPECT_EQ(journalStore.save(journal), journal);
        EXPECT_EQ(journalStore.save(journalOfEntries(2, noon)).has_value(), true);

        EXPECT_EQ(stored(*standard, copyKey), damaged);
        // Kept once: the second save found a journal it could read.
        EXPECT_EQ(stored(*standard, copyKey + "-2"), std::nullopt);
        // Two and not three: the entry of the first save has the same id as one in the second, and
        // the merge counts it once.
        EXPECT_EQ(journalStore.loadResult().journal.entries.size(), 2u);
    }
}

TEST_F(RecoveryJournalStoreTest, ANamedPipeInPlaceOfTheSuiteIsKeptAsideAtOnce) {
    const auto suiteFile = folder / "com.pelloran.ulvo.json";
    ASSERT_TRUE(test::makeNamedPipe(suiteFile));

    // Opening a named pipe for reading normally blocks until a writer comes. The load therefore
    // runs under a helper whose empty result means that it waited, so that a regression fails the
    // test instead of stopping the whole run.
    const auto loaded =
        test::resultWithoutHanging<RecoveryJournalLoadResult>([this] { return store().loadResult(); }, {suiteFile});
    ASSERT_TRUE(loaded.has_value()) << "loading waited for a writer";
    EXPECT_EQ(*loaded, resetResult);
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("com.pelloran.ulvo.json.damaged-")) kept.push_back(entry);
    }
    ASSERT_EQ(kept.size(), 1u);
    // What is kept is the pipe itself under a new name, not a file with what was read from it.
    // That frees the suite's own name for the save below.
    EXPECT_TRUE(test::isNamedPipe(kept[0]));
    EXPECT_TRUE(store().save(journalOfEntries(1, noon)).has_value());
}

TEST_F(RecoveryJournalStoreTest, MigrationNeverReplacesAJournalSavedMeanwhile) {
    put(*legacySuite, legacyJournalKey, SettingsData{plainLegacy});
    const auto interleaving = std::make_shared<test::FakeSettingsSuite>(standard);
    const auto other = journalOfEntries(1, noon, 40);
    // Runs after the load has found no journal under the current key and before its copy is
    // written. It saves through the standard suite directly, past the wrapper, as another process
    // would. A failed ASSERT here leaves just this lambda, not the test.
    interleaving->beforeNextUpdate = [&] { ASSERT_TRUE(store().save(other).has_value()); };

    JournalStore migrating(interleaving, primaryKey, {legacyJournalKey}, legacySuite);
    // The migration has to notice the new journal at the moment it writes, and then returns that
    // one. Had it trusted its earlier look, the legacy copy would have replaced entry 40.
    EXPECT_EQ(migrating.loadResult(), (RecoveryJournalLoadResult{other, false, std::nullopt}));
    EXPECT_EQ(decoded(*storedData(*standard, primaryKey)), other);
}

} // namespace
} // namespace ulvo
