/*
 * Pins down the stored JSON form of the capability cache. One cache and one document describe the
 * same content, and the tests compare them in both directions, so a renamed field or a changed
 * date format shows up. The parameterised cases then make one change each to a copy of that
 * document: the first group must fail with a decoding error, the second must still decode.
 * Together they mark where the format is strict and where it is tolerant.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheFixtures.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using test::isoDate;
using State = DDCCapabilityControlState;

// Keep this in step with sampleJSON below, field for field. Control 16 fills every optional and
// control 18 none, so one sample covers both the written and the left-out form. The map key is the
// code as decimal text: 0x10 is stored under "16" and 0x12 under "18".
DDCCapabilityCache sampleCache() {
    DDCCapabilityEntry entry;
    entry.key = {"id-A", "fp-A"};
    entry.displayName = "Studio Panel";
    entry.hasReliableSerial = true;
    entry.lastCheckedAt = isoDate("2026-03-01T09:30:00Z");
    entry.busCount = 2;
    entry.displayFailureReason = "no reply";
    entry.controls["16"] = {
        0x10, State::unstable, 50, 100, "M", isoDate("2026-02-01T08:00:00Z"), isoDate("2026-03-01T09:30:00Z")};
    entry.controls["18"] = {0x12,         State::supported, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt,     std::nullopt};
    DDCCapabilityCache cache;
    cache.entriesByDisplayIdentity["id-A"] = entry;
    return cache;
}

const json sampleJSON = R"({
  "schemaVersion": 1,
  "entriesByDisplayIdentity": {
    "id-A": {
      "key": {"displayIdentityRawValue": "id-A", "connectionFingerprint": "fp-A"},
      "displayName": "Studio Panel",
      "hasReliableSerial": true,
      "lastCheckedAt": "2026-03-01T09:30:00Z",
      "busCount": 2,
      "displayFailureReason": "no reply",
      "controls": {
        "16": {"codeRawValue": 16, "state": "unstable", "currentValue": 50, "maximumValue": 100,
               "failureReason": "M", "lastSucceededAt": "2026-02-01T08:00:00Z",
               "lastFailedAt": "2026-03-01T09:30:00Z"},
        "18": {"codeRawValue": 18, "state": "supported"}
      }
    }
  }
})"_json;

TEST(DDCCapabilityCacheCoding, WritesTheFieldNamesAndLeavesOutAbsentOptionals) {
    // The comparison covers the whole object, so a null written for an absent optional of control
    // 18 would fail here as an extra member.
    EXPECT_EQ(json(sampleCache()), sampleJSON);
    EXPECT_EQ(json(DDCCapabilityCache::empty()), json::parse(R"({"schemaVersion":1,"entriesByDisplayIdentity":{}})"));
}

TEST(DDCCapabilityCacheCoding, ReadsBackWhatItWrote) {
    EXPECT_EQ(sampleJSON.get<DDCCapabilityCache>(), sampleCache());
    EXPECT_EQ(json(DDCCapabilityCache::empty()).get<DDCCapabilityCache>(), DDCCapabilityCache::empty());
}

TEST(DDCCapabilityCacheCoding, EveryStateIsWrittenAsItsRawText) {
    for (const auto state : ddcCapabilityControlStateAllCases) {
        // Going through the list of all states means that a state added there is checked without
        // touching this test.
        const json coded = state;
        EXPECT_EQ(coded, rawValue(state));
        EXPECT_EQ(coded.get<State>(), state);
    }
}

// One edit of the sample document at a JSON pointer. A null has to be given as json(nullptr),
// which keeps the member, since an empty optional deletes it.
struct ChangeCase {
    const char* name;
    const char* pointer;
    // Absent: the member is removed.
    std::optional<json> value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

json changed(const ChangeCase& c) {
    auto document = sampleJSON;
    const json::json_pointer pointer(c.pointer);
    if (c.value) {
        // Indexing with a pointer creates a last member that is not there yet, which is how the
        // unknown keys are added.
        document[pointer] = *c.value;
    } else {
        // A member is erased through its parent: for /entriesByDisplayIdentity/id-A/busCount the
        // parent is the entry and back() is busCount.
        document[pointer.parent_pointer()].erase(pointer.back());
    }
    return document;
}

// The result becomes part of the test name, so it must be unique within a suite and hold only
// letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<ChangeCase>& info) {
    return info.param.name;
}

class RejectedDocument : public ::testing::TestWithParam<ChangeCase> {};

// One bad field, even deep inside a single control, has to reject the whole cache instead of
// dropping that entry. The exception type matters too: an error of an unrelated type fails the
// case.
TEST_P(RejectedDocument, FailsTheWholeCache) {
    EXPECT_THROW(changed(GetParam()).get<DDCCapabilityCache>(), JSONDecodingError);
}

// Several numbers sit just past the limit of their field: 4294967296 is 2^32 for the bus count,
// 256 is one above a byte, 65536 one above 16 bits. Dates need the T and whole seconds, and a
// state must match its text including case.
INSTANTIATE_TEST_SUITE_P(
    Changes, RejectedDocument,
    ::testing::Values(
        ChangeCase{"NoSchemaVersion", "/schemaVersion", std::nullopt},
        ChangeCase{"SchemaVersionAsText", "/schemaVersion", json("1")},
        ChangeCase{"SchemaVersionFraction", "/schemaVersion", json(1.5)},
        ChangeCase{"NoEntries", "/entriesByDisplayIdentity", std::nullopt},
        ChangeCase{"EntriesAsList", "/entriesByDisplayIdentity", json::array()},
        ChangeCase{"NoKey", "/entriesByDisplayIdentity/id-A/key", std::nullopt},
        ChangeCase{"NoIdentityInKey", "/entriesByDisplayIdentity/id-A/key/displayIdentityRawValue", std::nullopt},
        ChangeCase{"NoFingerprint", "/entriesByDisplayIdentity/id-A/key/connectionFingerprint", std::nullopt},
        ChangeCase{"NoDisplayName", "/entriesByDisplayIdentity/id-A/displayName", std::nullopt},
        ChangeCase{"NoReliableSerialFlag", "/entriesByDisplayIdentity/id-A/hasReliableSerial", std::nullopt},
        ChangeCase{"ReliableSerialAsText", "/entriesByDisplayIdentity/id-A/hasReliableSerial", json("true")},
        ChangeCase{"NoLastCheckedAt", "/entriesByDisplayIdentity/id-A/lastCheckedAt", std::nullopt},
        ChangeCase{"DateWithSpace", "/entriesByDisplayIdentity/id-A/lastCheckedAt", json("2026-03-01 09:30:00Z")},
        ChangeCase{"DateWithFraction", "/entriesByDisplayIdentity/id-A/lastCheckedAt",
                   json("2026-03-01T09:30:00.250Z")},
        ChangeCase{"DateAsNumber", "/entriesByDisplayIdentity/id-A/lastCheckedAt", json(794050200)},
        ChangeCase{"NoBusCount", "/entriesByDisplayIdentity/id-A/busCount", std::nullopt},
        ChangeCase{"BusCountAbove32Bits", "/entriesByDisplayIdentity/id-A/busCount", json(4294967296ULL)},
        ChangeCase{"NegativeBusCount", "/entriesByDisplayIdentity/id-A/busCount", json(-1)},
        ChangeCase{"FailureReasonAsNumber", "/entriesByDisplayIdentity/id-A/displayFailureReason", json(5)},
        ChangeCase{"NoControls", "/entriesByDisplayIdentity/id-A/controls", std::nullopt},
        ChangeCase{"ControlsAsList", "/entriesByDisplayIdentity/id-A/controls", json::array()},
        ChangeCase{"NoCode", "/entriesByDisplayIdentity/id-A/controls/16/codeRawValue", std::nullopt},
        ChangeCase{"CodeAboveAByte", "/entriesByDisplayIdentity/id-A/controls/16/codeRawValue", json(256)},
        ChangeCase{"NegativeCode", "/entriesByDisplayIdentity/id-A/controls/16/codeRawValue", json(-1)},
        ChangeCase{"NoState", "/entriesByDisplayIdentity/id-A/controls/18/state", std::nullopt},
        ChangeCase{"UnknownState", "/entriesByDisplayIdentity/id-A/controls/18/state", json("broken")},
        ChangeCase{"StateInOtherCase", "/entriesByDisplayIdentity/id-A/controls/18/state", json("Supported")},
        ChangeCase{"CurrentAbove16Bits", "/entriesByDisplayIdentity/id-A/controls/16/currentValue", json(65536)},
        ChangeCase{"MaximumAbove16Bits", "/entriesByDisplayIdentity/id-A/controls/16/maximumValue", json(70000)},
        ChangeCase{"ControlDateNotISO", "/entriesByDisplayIdentity/id-A/controls/16/lastFailedAt", json("yesterday")},
        ChangeCase{"ControlAsText", "/entriesByDisplayIdentity/id-A/controls/18", json("supported")}),
    caseName);

class AcceptedDocument : public ::testing::TestWithParam<ChangeCase> {};

// None of the accepted changes touches the fingerprint, so finding it shows that the entry itself
// was read; at() throws if the entry was lost.
TEST_P(AcceptedDocument, StillDecodes) {
    const auto decoded = changed(GetParam()).get<DDCCapabilityCache>();
    EXPECT_EQ(decoded.entriesByDisplayIdentity.at("id-A").key.connectionFingerprint, "fp-A");
}

// The counterparts of the rejected changes: unknown members are ignored at each level, optionals
// may be missing, and the largest bus count, code and value that fit are taken. An empty controls
// object is accepted although a missing one is not. Version 2 decodes as well, so decoding alone
// does not filter by version number.
INSTANTIATE_TEST_SUITE_P(
    Changes, AcceptedDocument,
    ::testing::Values(
        ChangeCase{"UnknownTopLevelKey", "/future", json({{"a", 1}})},
        ChangeCase{"UnknownEntryKey", "/entriesByDisplayIdentity/id-A/notes", json("x")},
        ChangeCase{"UnknownKeyInKey", "/entriesByDisplayIdentity/id-A/key/port", json(3)},
        ChangeCase{"UnknownControlKey", "/entriesByDisplayIdentity/id-A/controls/16/source", json(true)},
        ChangeCase{"NoDisplayFailureReason", "/entriesByDisplayIdentity/id-A/displayFailureReason", std::nullopt},
        ChangeCase{"NullDisplayFailureReason", "/entriesByDisplayIdentity/id-A/displayFailureReason", json(nullptr)},
        ChangeCase{"NoCurrentValue", "/entriesByDisplayIdentity/id-A/controls/16/currentValue", std::nullopt},
        ChangeCase{"NoMaximumValue", "/entriesByDisplayIdentity/id-A/controls/16/maximumValue", std::nullopt},
        ChangeCase{"NoFailureReason", "/entriesByDisplayIdentity/id-A/controls/16/failureReason", std::nullopt},
        ChangeCase{"NoLastSucceededAt", "/entriesByDisplayIdentity/id-A/controls/16/lastSucceededAt", std::nullopt},
        ChangeCase{"NoLastFailedAt", "/entriesByDisplayIdentity/id-A/controls/16/lastFailedAt", std::nullopt},
        ChangeCase{"LargestBusCount", "/entriesByDisplayIdentity/id-A/busCount", json(4294967295ULL)},
        ChangeCase{"LargestCode", "/entriesByDisplayIdentity/id-A/controls/16/codeRawValue", json(255)},
        ChangeCase{"LargestValue", "/entriesByDisplayIdentity/id-A/controls/16/currentValue", json(65535)},
        ChangeCase{"AnotherSchemaVersion", "/schemaVersion", json(2)},
        ChangeCase{"EmptyControls", "/entriesByDisplayIdentity/id-A/controls", json::object()}),
    caseName);

} // namespace
} // namespace ulvo
