/*
 * Tests the store that keeps the DDC capability cache as one value in a settings suite. A load
 * takes the value under the primary key if it is data; otherwise it looks for documents under
 * legacy keys, first in the standard suite and then in a legacy suite, and copies the first usable
 * one to the primary key. Unusable content gives an empty cache with a message, and is set aside
 * under a ".damaged-" name before it is replaced. The tests seed the suites directly, run the
 * store, and then compare both its result and what the suites hold.
 */
#include "Services/DDC/CapabilityCache/SettingsSuiteDDCCapabilityCacheStore.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheFixtures.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"
#include "Foundation/DateCoding.h"
#include "Foundation/ManualClock.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/SettingsSuiteFolderTest.h"

namespace ulvo {

// It stands outside the unnamed namespace because argument-dependent lookup searches the namespace
// of the result type, ulvo, and would not find an overload declared inside the unnamed one.
static void PrintTo(const DDCCapabilityCacheLoadResult& result, std::ostream* os) {
    *os << "{cache " << nlohmann::json(result.cache).dump() << ", recovered " << result.recoveredFromCorruption
        << ", message " << result.message.value_or("(none)") << "}";
}

namespace {

using platform::JSONFileSettingsSuite;
using platform::SettingsData;
using platform::SettingsSuite;
using platform::SettingsValue;
using CapabilityCacheStore = SettingsSuiteDDCCapabilityCacheStore;

const std::string primaryKey(CapabilityCacheStore::primaryStorageKey);
const std::string legacyKey(CapabilityCacheStore::legacyStorageKey);
const std::string schemaMessage(CapabilityCacheStore::unsupportedSchemaMessage);
const std::string unreadableMessage(CapabilityCacheStore::unreadableMessage);

// Written by hand, as an earlier version might have: white space, keys in any order, a key this
// version does not know. A migration must copy these bytes, not a re-encoding of them.
std::string documentFor(const std::string& identity) {
    // The identity is used both as the map key and inside the entry, so a test can tell from
    // either which document was loaded. The unknown key "writtenBy" must not stop the decoder.
    return "{ \"schemaVersion\" : 1, \"writtenBy\" : \"quillane 2\", \"entriesByDisplayIdentity\" : { \"" + identity +
           "\" : { \"key\" : { \"displayIdentityRawValue\" : \"" + identity +
           "\", \"connectionFingerprint\" : \"fp\" }, \"displayName\" : \"Panel\", \"hasReliableSerial\" : false, "
           "\"lastCheckedAt\" : \"2026-03-01T09:30:00Z\", \"busCount\" : 1, \"controls\" : { \"16\" : "
           "{ \"codeRawValue\" : 16, \"state\" : \"supported\", \"currentValue\" : 40, \"maximumValue\" : 100 } } } } "
           "}";
}

const std::string documentA = documentFor("monitor-A");
const std::string documentB = documentFor("monitor-B");
// The next four values are unusable in different ways: a version the decoder rejects, bytes that
// aren't JSON, JSON without a version, and a valid version around a control with an unknown state.
const std::string laterSchema = R"({"schemaVersion":2,"entriesByDisplayIdentity":{}})";
const std::string notJSON = "\x01garbage";
const std::string withoutSchema = R"({"entriesByDisplayIdentity":{}})";
const std::string unknownState =
    R"({"schemaVersion":1,"entriesByDisplayIdentity":{"m":{"key":{"displayIdentityRawValue":"m",)"
    R"("connectionFingerprint":"f"},"displayName":"n","hasReliableSerial":false,)"
    R"("lastCheckedAt":"2026-03-01T09:30:00Z","busCount":1,"controls":{"16":{"codeRawValue":16,"state":"flaky"}}}}})";

// Wraps the bytes as a data value. SettingsValue(documentA) holds the same characters as text
// instead, and the store treats the two kinds differently.
SettingsValue data(const std::string& bytes) {
    return SettingsData{bytes};
}

// GoogleTest builds a new fixture object for each test, so both suites are opened again every
// time. They are separate suites, which lets a test place different values under the same key.
class CapabilityCacheStoreTest : public ulvo::test::SettingsSuiteFolderTest {
protected:
    std::shared_ptr<SettingsSuite> standard = openSuite(JSONFileSettingsSuite::standardSuiteName);
    std::shared_ptr<SettingsSuite> legacySuite = openSuite(CapabilityCacheStore::legacySuiteName);
};

enum class Expected { emptyQuietly, cacheA, cacheB, schemaMessage, unreadableMessage };

// One row of the load table: what the three places hold before the load, and what must come of it.
// An empty optional leaves that place without a value.
struct LoadCase {
    const char* name;
    std::optional<SettingsValue> primary;
    std::optional<SettingsValue> legacyInStandard;
    std::optional<SettingsValue> legacyInSuite;
    Expected expected;
    // What the primary key holds afterwards.
    std::optional<SettingsValue> primaryAfter;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CapabilityCacheLoad : public CapabilityCacheStoreTest, public ::testing::WithParamInterface<LoadCase> {};

// Seeds the places first and builds the store afterwards, then checks the result and all three
// places, so that a load with the right answer but a wrong side effect fails too.
TEST_P(CapabilityCacheLoad, ReadsTakesOverOrStartsAgain) {
    const auto& c = GetParam();
    if (c.primary) put(*standard, primaryKey, *c.primary);
    if (c.legacyInStandard) put(*standard, legacyKey, *c.legacyInStandard);
    if (c.legacyInSuite) put(*legacySuite, legacyKey, *c.legacyInSuite);

    // Built as the interface process builds it: the legacy key and suite come by default.
    CapabilityCacheStore store(standard, primaryKey);
    const auto result = store.loadResult();

    switch (c.expected) {
    // Nothing usable and nothing damaged: an empty cache without a message, so a first start
    // doesn't look like a recovery.
    case Expected::emptyQuietly:
        EXPECT_EQ(result, (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), false, std::nullopt}));
        break;
    case Expected::cacheA:
    case Expected::cacheB: {
        const auto identity = c.expected == Expected::cacheA ? "monitor-A" : "monitor-B";
        EXPECT_FALSE(result.recoveredFromCorruption);
        EXPECT_EQ(result.message, std::nullopt);
        // This has to hold before at() is called, which throws for an absent identity.
        ASSERT_EQ(result.cache.entriesByDisplayIdentity.size(), 1U);
        const auto& entry = result.cache.entriesByDisplayIdentity.at(identity);
        EXPECT_EQ(entry.key.displayIdentityRawValue, identity);
        // 40 is the value written by documentFor, so the controls were decoded as well and not
        // just the entry's key.
        EXPECT_EQ(entry.controls.at("16").currentValue, 40);
        break;
    }
    case Expected::schemaMessage:
        EXPECT_EQ(result, (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), true, schemaMessage}));
        break;
    case Expected::unreadableMessage:
        EXPECT_EQ(result, (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), true, unreadableMessage}));
        break;
    }
    // An empty primaryAfter demands that nothing was written. For a migration the stored bytes
    // must equal the legacy bytes, including their odd white space, and an unusable primary value
    // must still be in place after a load.
    EXPECT_EQ(stored(*standard, primaryKey), c.primaryAfter);
    // Values of earlier versions are never changed or removed.
    EXPECT_EQ(stored(*standard, legacyKey), c.legacyInStandard);
    EXPECT_EQ(stored(*legacySuite, legacyKey), c.legacyInSuite);
}

// Shortens the table below; it converts to an empty optional of whichever type a column has.
const auto none = std::nullopt;

// A primary data value decides alone: PrimaryNotJSON reports an error although documentA is
// waiting under the legacy key. Legacy candidates are more lenient, as an unusable one is skipped
// and the next is tried. If all of them fail, the message is the unreadable one even when the
// cause was a later schema, as in OnlyLegacyOfLaterSchema; the schema message is kept for the
// primary value.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, CapabilityCacheLoad,
    ::testing::Values(
        LoadCase{"NothingStored", none, none, none, Expected::emptyQuietly, none},
        LoadCase{"PrimaryReadable", data(documentA), data(documentB), data(documentB), Expected::cacheA,
                 data(documentA)},
        LoadCase{"LegacyKeyMigrated", none, data(documentA), none, Expected::cacheA, data(documentA)},
        LoadCase{"LegacySuiteMigrated", none, none, data(documentB), Expected::cacheB, data(documentB)},
        LoadCase{"StandardDefaultsTriedFirst", none, data(documentA), data(documentB), Expected::cacheA,
                 data(documentA)},
        LoadCase{"UnreadableLegacyPassedOver", none, data(notJSON), data(documentB), Expected::cacheB, data(documentB)},
        LoadCase{"LegacyOfLaterSchemaPassedOver", none, data(laterSchema), data(documentB), Expected::cacheB,
                 data(documentB)},
        LoadCase{"OnlyLegacyOfLaterSchema", none, data(laterSchema), none, Expected::unreadableMessage, none},
        LoadCase{"NoLegacyUsable", none, data(notJSON), data(withoutSchema), Expected::unreadableMessage, none},
        // Only data values are candidates; text with the same bytes is not one.
        LoadCase{"LegacyTextIsNoCandidate", none, SettingsValue(documentA), none, Expected::emptyQuietly, none},
        LoadCase{"PrimaryOfLaterSchema", data(laterSchema), data(documentA), data(documentB), Expected::schemaMessage,
                 data(laterSchema)},
        LoadCase{"PrimaryNotJSON", data(notJSON), data(documentA), none, Expected::unreadableMessage, data(notJSON)},
        LoadCase{"PrimaryWithoutSchema", data(withoutSchema), none, data(documentB), Expected::unreadableMessage,
                 data(withoutSchema)},
        LoadCase{"PrimaryWithUnknownState", data(unknownState), none, none, Expected::unreadableMessage,
                 data(unknownState)},
        // A primary value that is not data counts as nothing stored, so a migration replaces it.
        LoadCase{"PrimaryTextReplacedByMigration", SettingsValue(documentB), data(documentA), none, Expected::cacheA,
                 data(documentA)}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Legacy keys and suite are defaults of the primary key only. A store under another key must not
// pick up documents that belong to the primary one.
TEST_F(CapabilityCacheStoreTest, LegacyPlacesFollowTheStorageKey) {
    put(*standard, legacyKey, data(documentA));
    put(*legacySuite, legacyKey, data(documentB));

    const CapabilityCacheStore primary(standard, primaryKey);
    EXPECT_EQ(primary.place().legacyStorageKeys, std::vector<std::string>{legacyKey});
    ASSERT_NE(primary.place().legacyDefaults, nullptr);
    EXPECT_EQ(primary.place().legacyDefaults->suiteName(), CapabilityCacheStore::legacySuiteName);

    // documentA lies under the legacy key in the same suite, yet this store finds nothing and
    // writes nothing under its own key.
    CapabilityCacheStore other(standard, "tests.capabilities");
    EXPECT_TRUE(other.place().legacyStorageKeys.empty());
    EXPECT_EQ(other.place().legacyDefaults, nullptr);
    EXPECT_EQ(other.loadResult(), (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), false, std::nullopt}));
    EXPECT_EQ(stored(*standard, "tests.capabilities"), std::nullopt);

    // Given places are used whatever the key, in the order given.
    CapabilityCacheStore given(standard, "tests.capabilities", std::vector<std::string>{"old.second", legacyKey},
                               legacySuite);
    // The order is all keys in the standard suite, then the legacy suite. "old.second" in the
    // standard suite has a later schema and is skipped, then legacyKey there gives documentA. Had
    // the store tried both suites key by key, documentB from this line would have won.
    put(*legacySuite, "old.second", data(documentB));
    put(*standard, "old.second", data(laterSchema));
    const auto result = given.loadResult();
    EXPECT_EQ(result.cache.entriesByDisplayIdentity.count("monitor-A"), 1U);
    // The migration writes to the key the store was built with, not to the primary key.
    EXPECT_EQ(stored(*standard, "tests.capabilities"), data(documentA));

    // A given null suite means none, even for the primary key.
    CapabilityCacheStore withoutSuite(standard, primaryKey, std::vector<std::string>{"old.absent"}, nullptr);
    EXPECT_EQ(withoutSuite.place().legacyDefaults, nullptr);
    // Both suites still hold readable documents under legacyKey, but the given list names just
    // "old.absent", so they aren't considered.
    EXPECT_EQ(withoutSuite.loadResult().cache, DDCCapabilityCache::empty());
}

TEST_F(CapabilityCacheStoreTest, OnceMigratedLaterLoadsReadOnlyThePrimaryValue) {
    put(*legacySuite, legacyKey, data(documentB));
    CapabilityCacheStore store(standard, primaryKey);
    ASSERT_EQ(store.loadResult().cache.entriesByDisplayIdentity.count("monitor-B"), 1U);

    // The legacy value changes after the migration. Later loads must still give monitor-B, or an
    // old program writing there could override the migrated cache.
    put(*legacySuite, legacyKey, data(documentA));
    EXPECT_EQ(store.load().entriesByDisplayIdentity.count("monitor-B"), 1U);
    EXPECT_EQ(store.load().entriesByDisplayIdentity.count("monitor-A"), 0U);
}

// Builds a cache through merge, as a probe of a display would, instead of filling in entries by
// hand. It has one readable and one unsupported control, and a slash and Korean text that must
// survive the encoding. The fraction is added to the probe's time.
DDCCapabilityCache probedCache(std::chrono::milliseconds fraction) {
    DDCCapabilityCache cache;
    DDCSnapshot probe{2, 2, {}, {}, std::nullopt};
    probe.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 50, 100};
    probe.unsupported[DDCVCPCode::audioMute] = "응답 없음";
    DisplaySnapshot display;
    display.name = "Studio / Panel";
    display.vendorNumber = 1234;
    display.modelNumber = 5678;
    display.bounds = {0, 0, 2560, 1440};
    cache.merge(probe, display, parseISO8601("2026-03-01T09:30:00Z").value() + fraction);
    return cache;
}

TEST_F(CapabilityCacheStoreTest, SavedCacheReadsBack) {
    CapabilityCacheStore store(standard, primaryKey);
    const auto cache = probedCache(std::chrono::milliseconds(0));
    ASSERT_TRUE(store.save(cache).succeeded());

    // The store must save exactly the encoder's bytes, as a data value. Saved as text, they would
    // be ignored by the next load.
    EXPECT_EQ(stored(*standard, primaryKey), data(encodeDDCCapabilityCacheDocument(cache).value()));
    // A second store on a suite opened again shows that the result doesn't depend on anything the
    // first store object remembers.
    EXPECT_EQ(CapabilityCacheStore(openSuite(JSONFileSettingsSuite::standardSuiteName), primaryKey).loadResult(),
              (DDCCapabilityCacheLoadResult{cache, false, std::nullopt}));

    // Only whole seconds survive the document.
    ASSERT_TRUE(store.save(probedCache(std::chrono::milliseconds(900))).succeeded());
    // 09:30:00.900 is cut to 09:30:00 and not rounded up, so the result equals the cache built
    // with a fraction of 0.
    EXPECT_EQ(store.load(), cache);
}

TEST_F(CapabilityCacheStoreTest, SaveKeepsAnUnusableValueAsideBeforeReplacingIt) {
    struct Case {
        std::string name;
        SettingsValue stored;
        // Empty for a value that isn't data: such a value loads quietly as if nothing were stored,
        // but a save still has to keep it.
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"not JSON", data(notJSON), unreadableMessage},
        {"an unknown state", data(unknownState), unreadableMessage},
        {"a later schema", data(laterSchema), schemaMessage},
        {"a value of another kind", SettingsValue(documentA), std::nullopt},
    };
    // 2026-12-12T11:55:00Z
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    // The name joins the storage key, ".damaged-" and the clock's time in compact form, so
    // 11:55:00 becomes T115500Z. The fixed clock makes the name predictable.
    const std::string copyKey = primaryKey + ".damaged-20261212T115500Z";
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        put(*standard, primaryKey, testCase.stored);
        // All rounds share one clock time and therefore one copy name. Without this, the copy from
        // the round before would still occupy it.
        ASSERT_TRUE(standard->removeValue(copyKey).succeeded());
        // No legacy keys and no legacy suite, so that the primary value alone decides what the
        // load returns.
        CapabilityCacheStore store(standard, primaryKey, std::vector<std::string>{}, nullptr, clock);
        const auto loaded = store.loadResult();
        EXPECT_EQ(loaded.message, testCase.message);
        // The user hears that the unusable value is kept, and under which name.
        if (loaded.message) {
            EXPECT_NE(loaded.message->find("\".damaged-"), std::string::npos) << *loaded.message;
        }
        // Loading just reports the problem. The value stays where it is until a save is about to
        // replace it.
        EXPECT_EQ(stored(*standard, primaryKey), testCase.stored);

        const auto cache = probedCache(std::chrono::milliseconds(0));
        ASSERT_TRUE(store.save(cache).succeeded());
        // The second save finds a readable value and must not set it aside. A needless second copy
        // would show up under the name with "-2", which is checked below.
        ASSERT_TRUE(store.save(cache).succeeded());
        EXPECT_EQ(store.loadResult(), (DDCCapabilityCacheLoadResult{cache, false, std::nullopt}));
        // The copy keeps the kind of the value as well as its bytes: the text value must come back
        // as text, not as data.
        EXPECT_EQ(stored(*standard, copyKey), testCase.stored);
        EXPECT_EQ(stored(*standard, copyKey + "-2"), std::nullopt);
    }
}

// Opening a named pipe for reading normally blocks until something opens it for writing, so a
// plain read of the suite could stop the program for good.
TEST_F(CapabilityCacheStoreTest, ANamedPipeInPlaceOfTheSuiteIsKeptAsideAtOnce) {
    const auto suiteFile = dynamic_cast<const JSONFileSettingsSuite&>(*standard).filePath();
    ASSERT_TRUE(test::makeNamedPipe(suiteFile));
    CapabilityCacheStore store(standard, primaryKey);

    // The load runs under a guard that gives back an empty optional if it doesn't finish, so a
    // regression fails the test instead of hanging the whole run.
    const auto loaded =
        test::resultWithoutHanging<DDCCapabilityCacheLoadResult>([&store] { return store.loadResult(); }, {suiteFile});
    ASSERT_TRUE(loaded.has_value()) << "loading waited for a writer";
    EXPECT_EQ(*loaded, (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), true, unreadableMessage}));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(suiteFile.parent_path()))
        if (entry.path().filename().string().starts_with(suiteFile.filename().string() + ".damaged-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    // What was kept is still a pipe, so it was moved aside as it is, without an attempt to copy
    // its contents.
    EXPECT_TRUE(test::isNamedPipe(kept[0]));
    // With the pipe out of the way, the suite's path is free and a normal file can be written
    // there.
    EXPECT_TRUE(store.save(probedCache(std::chrono::milliseconds(0))).succeeded());
}

// Reads in binary mode, so that bytes compare exactly on every platform. A file that can't be
// opened gives an empty string.
std::string fileContents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(CapabilityCacheStoreTest, DamagedSuiteIsReportedAndKeptAsideBeforeASave) {
    put(*legacySuite, legacyKey, data(documentB));
    const auto suiteFile = dynamic_cast<const JSONFileSettingsSuite&>(*standard).filePath();
    {
        // The inner scope closes the stream, which flushes the text to disk before the store reads
        // it.
        std::ofstream file(suiteFile, std::ios::binary | std::ios::trunc);
        file << "{\"com.pelloran.ulvo.ddc-capabilities.v1\": trunc";
    }
    // Taken before the load, because the load itself sets the damaged file aside.
    const auto damaged = fileContents(suiteFile);

    CapabilityCacheStore store(standard, primaryKey);
    // A damaged suite is not treated as an empty one: the readable documentB in the legacy suite
    // isn't migrated, and the caller is told about the loss.
    EXPECT_EQ(store.loadResult(), (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), true, unreadableMessage}));
    // The damaged file is kept beside, byte for byte, and the next save starts a new suite.
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(suiteFile.parent_path()))
        if (entry.path().filename().string().starts_with(suiteFile.filename().string() + ".damaged-"))
            copies.push_back(fileContents(entry.path()));
    // Exactly one copy exists, and it is there before any save. That differs from a bad value
    // inside a readable suite, which is copied only when a save replaces it.
    EXPECT_EQ(copies, std::vector<std::string>{damaged});
    EXPECT_TRUE(store.save(probedCache(std::chrono::milliseconds(0))).succeeded());
    EXPECT_EQ(stored(*legacySuite, legacyKey), data(documentB));
}

// Damage to the legacy suite as a whole is judged like a single unusable legacy value: it gives a
// message when nothing else is found, but doesn't stand in the way of a usable candidate.
TEST_F(CapabilityCacheStoreTest, DamagedLegacySuiteCountsAsAnUnusableCandidate) {
    {
        std::ofstream file(dynamic_cast<const JSONFileSettingsSuite&>(*legacySuite).filePath(),
                           std::ios::binary | std::ios::trunc);
        file << "not a suite";
    }
    CapabilityCacheStore store(standard, primaryKey);
    EXPECT_EQ(store.loadResult(), (DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), true, unreadableMessage}));
    // Nothing was migrated, so the primary key stays free and the next load searches the legacy
    // places again.
    EXPECT_EQ(stored(*standard, primaryKey), std::nullopt);

    // The same store object now finds a readable document in the standard suite, which shows that
    // the earlier failure isn't remembered.
    put(*standard, legacyKey, data(documentA));
    EXPECT_EQ(store.loadResult().cache.entriesByDisplayIdentity.count("monitor-A"), 1U);
}

} // namespace
} // namespace ulvo
