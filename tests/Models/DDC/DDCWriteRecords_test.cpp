/*
 * Checks the small value types that describe a DDC write: the raw texts of three enumerations, the
 * JSON form of the failure category, and the hashing and equality of the connection token and the
 * write key. The enumerations share one helper that converts in both directions; the remaining
 * tests stand alone.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCWriteFailureCategory.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DDC/DDCWriteStatus.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

// Position ties a case to its text, so a reordered enumeration fails even when its texts are
// unchanged.
template <typename Enumeration, std::size_t Count>
void expectRawValues(const std::array<Enumeration, Count>& allCases, const std::vector<std::string>& expected) {
    // A size mismatch ends only this helper call; the calling test still goes on to its next
    // enumeration.
    ASSERT_EQ(allCases.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index]);
        EXPECT_EQ(rawValue(allCases[index]), expected[index]);
        EXPECT_EQ(fromRawValue<Enumeration>(expected[index]), allCases[index]);
    }
}

TEST(DDCWriteVocabulary, RawValuesAreTheCaseNamesInDeclarationOrder) {
    expectRawValues(ddcWriteRequestKindAllCases,
                    {"sliderFinalValue", "discreteAction", "brightnessHotKey", "brightnessSync", "emergencyRecovery"});
    expectRawValues(ddcWriteStatusPhaseAllCases, {"pending", "succeeded", "failed"});
    expectRawValues(ddcWriteFailureCategoryAllCases,
                    {"timeout", "readBackMismatch", "transportFailure", "settling", "cancelled", "unknown"});
    // Matching is case-sensitive, and a text without a case gives an empty result instead of a
    // default case.
    EXPECT_EQ(fromRawValue<DDCWriteFailureCategory>("Timeout"), std::nullopt);
    EXPECT_EQ(fromRawValue<DDCWriteRequestKind>(""), std::nullopt);
}

TEST(DDCWriteFailureCategory, IsStoredAsItsRawText) {
    EXPECT_EQ(nlohmann::json(DDCWriteFailureCategory::readBackMismatch), nlohmann::json("readBackMismatch"));
    EXPECT_EQ(nlohmann::json("settling").get<DDCWriteFailureCategory>(), DDCWriteFailureCategory::settling);
    // An unknown text and a number in place of a text must both surface as JSONDecodingError, so
    // callers can handle them alike.
    EXPECT_THROW(nlohmann::json("timedOut").get<DDCWriteFailureCategory>(), JSONDecodingError);
    EXPECT_THROW(nlohmann::json(3).get<DDCWriteFailureCategory>(), JSONDecodingError);
}

TEST(DDCConnectionToken, KeysMapsByBothFullWidthFields) {
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    std::unordered_map<DDCConnectionToken, int> lanes;
    lanes[{largest, 1}] = 1;
    lanes[{largest, 2}] = 2;
    // Differs from the first key only in the lowest bit; passing the field through a double would
    // merge the two.
    lanes[{largest - 1, 1}] = 3;
    // Repeats the first key, so it overwrites 1 with 4 and the size stays at 3.
    lanes[{largest, 1}] = 4;
    EXPECT_EQ(lanes.size(), 3U);
    // The extra parentheses keep the comma inside the braces from splitting the macro arguments.
    EXPECT_EQ((lanes[{largest, 1}]), 4);
    EXPECT_NE((DDCConnectionToken{largest, 1}), (DDCConnectionToken{largest, 2}));
}

TEST(DDCWriteKey, KeysMapsByDisplayAndCode) {
    // The last key repeats the first, so four keys leave three.
    std::unordered_set<DDCWriteKey> keys{{1, DDCVCPCode::brightness},
                                         {1, DDCVCPCode::contrast},
                                         {2, DDCVCPCode::brightness},
                                         {1, DDCVCPCode::brightness}};
    EXPECT_EQ(keys.size(), 3U);
}

} // namespace
} // namespace ulvo
