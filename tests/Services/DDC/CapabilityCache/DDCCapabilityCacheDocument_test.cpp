/*
 * Pins down the JSON form in which a DDC capability cache is stored, in both directions. A fixture
 * with two monitors is encoded and compared with the exact text, then decoded again and compared
 * with the original. Decoding yields a variant that holds either a cache or an error, and a table
 * of byte strings settles which of the two errors applies. Dates are written in whole seconds, so
 * the fixture uses whole seconds wherever equality is expected.
 */
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"

#include <chrono>
#include <ostream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheFixtures.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

using State = DDCCapabilityControlState;

// The text has to be a valid date, since value() is called without a check.
Date isoDate(const char* text) {
    return parseISO8601(text).value();
}

// The two entries differ on purpose: one fills three controls, the other leaves controls, bus
// count and serial flag at their defaults and has a failure reason of its own. Together they show
// optional members both written and left out.
DDCCapabilityCache twoMonitors() {
    DDCCapabilityEntry office;
    office.key = {"vendor-1-model-2-serial-3-external", "fp/office"};
    office.displayName = "Office 27/4K";
    office.hasReliableSerial = true;
    office.lastCheckedAt = isoDate("2026-03-01T09:30:00Z");
    // This is the largest 32-bit unsigned value. It would come out as -1 if the encoder went
    // through a signed 32-bit integer.
    office.busCount = 4294967295U;
    // The members are given by position: code, state, current value, maximum value, failure
    // reason, last success, last failure. The map key is the code in decimal, so 0x10 is stored
    // under "16" and 0x8D under "141".
    office.controls["16"] = {0x10,        State::supported, 50, 100, std::nullopt, isoDate("2026-03-01T09:30:00Z"),
                             std::nullopt};
    office.controls["141"] = {0x8D,
                              State::unsupported,
                              std::nullopt,
                              std::nullopt,
                              "응답 없음",
                              std::nullopt,
                              isoDate("2026-03-01T09:30:00Z")};
    // An unstable control may carry both dates and a failure reason. The maximum of 0 is a real
    // value and must be written, not treated as absent.
    office.controls["96"] = {
        0x60, State::unstable, 15, 0, "busy", isoDate("2026-01-01T00:00:00Z"), isoDate("2026-03-01T09:30:00Z")};
    DDCCapabilityEntry builtIn;
    builtIn.key = {"vendor-1-model-2-serial-missing-name-A-builtin", "fp"};
    builtIn.displayName = "A";
    builtIn.lastCheckedAt = isoDate("2025-12-31T23:59:59Z");
    builtIn.displayFailureReason = "DDC 없음";

    DDCCapabilityCache cache;
    // The map key repeats the identity inside the entry's own key, and the document stores both.
    cache.entriesByDisplayIdentity[office.key.displayIdentityRawValue] = office;
    cache.entriesByDisplayIdentity[builtIn.key.displayIdentityRawValue] = builtIn;
    return cache;
}

// Object keys are sorted as text, so "141" comes before "16", which comes before "96". Empty
// optionals are left out instead of being written as null, an empty controls map stays as {}, and
// Korean text is written as it is, while each slash becomes \/.
TEST(DDCCapabilityCacheDocument, IsCompactSortedAndEscapesSlashes) {
    const std::string expected =
        R"({"entriesByDisplayIdentity":{)"
        R"("vendor-1-model-2-serial-3-external":{"busCount":4294967295,"controls":{)"
        R"("141":{"codeRawValue":141,"failureReason":"응답 없음","lastFailedAt":"2026-03-01T09:30:00Z","state":"unsupported"},)"
        R"("16":{"codeRawValue":16,"currentValue":50,"lastSucceededAt":"2026-03-01T09:30:00Z","maximumValue":100,"state":"supported"},)"
        R"("96":{"codeRawValue":96,"currentValue":15,"failureReason":"busy","lastFailedAt":"2026-03-01T09:30:00Z",)"
        R"("lastSucceededAt":"2026-01-01T00:00:00Z","maximumValue":0,"state":"unstable"}},)"
        R"("displayName":"Office 27\/4K","hasReliableSerial":true,)"
        R"("key":{"connectionFingerprint":"fp\/office","displayIdentityRawValue":"vendor-1-model-2-serial-3-external"},)"
        R"("lastCheckedAt":"2026-03-01T09:30:00Z"},)"
        R"("vendor-1-model-2-serial-missing-name-A-builtin":{"busCount":0,"controls":{},)"
        R"("displayFailureReason":"DDC 없음","displayName":"A","hasReliableSerial":false,)"
        R"("key":{"connectionFingerprint":"fp","displayIdentityRawValue":"vendor-1-model-2-serial-missing-name-A-builtin"},)"
        R"("lastCheckedAt":"2025-12-31T23:59:59Z"}},)"
        R"("schemaVersion":1})";
    EXPECT_EQ(encodeDDCCapabilityCacheDocument(twoMonitors()), expected);
    EXPECT_EQ(encodeDDCCapabilityCacheDocument(DDCCapabilityCache::empty()),
              R"({"entriesByDisplayIdentity":{},"schemaVersion":1})");
}

TEST(DDCCapabilityCacheDocument, ReadsBackWhatItWrote) {
    const auto cache = twoMonitors();
    const auto decoded = decodeDDCCapabilityCacheDocument(encodeDDCCapabilityCacheDocument(cache).value());
    ASSERT_TRUE(std::holds_alternative<DDCCapabilityCache>(decoded));
    EXPECT_EQ(std::get<DDCCapabilityCache>(decoded), cache);
}

TEST(DDCCapabilityCacheDocument, FractionsOfASecondAreLost) {
    auto cache = twoMonitors();
    auto& entry = cache.entriesByDisplayIdentity.begin()->second;
    // 09:30:00.750 has to come back as 09:30:00. Rounding to the nearest second would give
    // 09:30:01, so the test also fixes that the fraction is cut off.
    entry.lastCheckedAt = isoDate("2026-03-01T09:30:00Z") + std::chrono::milliseconds(750);

    const auto decoded = decodeDDCCapabilityCacheDocument(encodeDDCCapabilityCacheDocument(cache).value());
    ASSERT_TRUE(std::holds_alternative<DDCCapabilityCache>(decoded));
    EXPECT_EQ(std::get<DDCCapabilityCache>(decoded).entriesByDisplayIdentity.begin()->second.lastCheckedAt,
              isoDate("2026-03-01T09:30:00Z"));
}

struct CapabilityCacheDecodeCase {
    const char* name;
    std::string bytes;
    // Empty means that the bytes must decode to a cache.
    std::optional<DDCCapabilityCacheDecodeError> expectedError;
};

void PrintTo(const CapabilityCacheDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredBytes : public ::testing::TestWithParam<CapabilityCacheDecodeCase> {};

TEST_P(StoredBytes, DecodeToACacheOrTheReason) {
    const auto decoded = decodeDDCCapabilityCacheDocument(GetParam().bytes);
    if (GetParam().expectedError) {
        // The assertion has to come before std::get, which throws when the variant holds the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<DDCCapabilityCacheDecodeError>(decoded));
        EXPECT_EQ(std::get<DDCCapabilityCacheDecodeError>(decoded), *GetParam().expectedError);
    } else {
        EXPECT_TRUE(std::holds_alternative<DDCCapabilityCache>(decoded));
    }
}

// A complete entry with the identity "i". Cases build on it so that just the part around it
// decides the outcome.
const std::string validEntry =
    R"({"key":{"displayIdentityRawValue":"i","connectionFingerprint":"f"},"displayName":"n",)"
    R"("hasReliableSerial":false,"lastCheckedAt":"2026-03-01T09:30:00Z","busCount":1,"controls":{}})";

// White space is accepted, but one byte after the closing brace makes the document unreadable. A
// version other than 1, whether 0 or 2, is an unsupported schema, while an absent version is
// unreadable. Nothing is salvaged from a partly good document: in OneBadRecord the control "16" is
// valid, yet the unknown state "flaky" under "18" rejects the whole cache.
INSTANTIATE_TEST_SUITE_P(
    Documents, StoredBytes,
    ::testing::Values(
        CapabilityCacheDecodeCase{"Empty", R"({"schemaVersion":1,"entriesByDisplayIdentity":{}})", std::nullopt},
        CapabilityCacheDecodeCase{
            "WithAnEntryAndWhiteSpace",
            "{ \"schemaVersion\" : 1,\n \"entriesByDisplayIdentity\" : {\"i\" : " + validEntry + "} }", std::nullopt},
        CapabilityCacheDecodeCase{"NoBytes", "", DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{"NotJSON", "schemaVersion=1", DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{"TrailingBytes", R"({"schemaVersion":1,"entriesByDisplayIdentity":{}}x)",
                                  DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{"List", "[]", DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{"NoSchemaVersion", R"({"entriesByDisplayIdentity":{}})",
                                  DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{"InvalidUTF8",
                                  "{\"schemaVersion\":1,\"entriesByDisplayIdentity\":{\"\xFF\":" + validEntry + "}}",
                                  DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{"LaterSchema", R"({"schemaVersion":2,"entriesByDisplayIdentity":{}})",
                                  DDCCapabilityCacheDecodeError::unsupportedSchema},
        CapabilityCacheDecodeCase{"EarlierSchema", R"({"schemaVersion":0,"entriesByDisplayIdentity":{}})",
                                  DDCCapabilityCacheDecodeError::unsupportedSchema},
        // The version only counts for a document that decodes at all.
        CapabilityCacheDecodeCase{"LaterSchemaInAnotherShape", R"({"schemaVersion":2,"monitors":[]})",
                                  DDCCapabilityCacheDecodeError::unreadable},
        CapabilityCacheDecodeCase{
            "OneBadRecord",
            R"({"schemaVersion":1,"entriesByDisplayIdentity":{"i":{"key":{"displayIdentityRawValue":"i",)"
            R"("connectionFingerprint":"f"},"displayName":"n","hasReliableSerial":false,)"
            R"("lastCheckedAt":"2026-03-01T09:30:00Z","busCount":1,"controls":{)"
            R"("16":{"codeRawValue":16,"state":"supported"},"18":{"codeRawValue":18,"state":"flaky"}}}}})",
            DDCCapabilityCacheDecodeError::unreadable}),
    [](const ::testing::TestParamInfo<CapabilityCacheDecodeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
