/*
 * Pins the JSON form of the helper's requests and responses in both directions. Writing is
 * compared as exact text, so key order, spacing and the omission of absent values all count, while
 * reading accepts any key order and takes null as absent. Input of the wrong shape or range must
 * throw during conversion, so that no number is silently cut to the width of its field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "Services/DDC/Transport/DDCTransportHelperRequest.h"
#include "Services/DDC/Transport/DDCTransportHelperResponse.h"

namespace ulvo {
namespace {

// 18446744073709551615 cannot be held exactly in a double, so its round trip shows that the
// identifier stays an integer throughout.
constexpr std::uint64_t largestRegistryID = std::numeric_limits<std::uint64_t>::max();

TEST(DDCTransportHelperRequestCoding, WritesCompactObjectsWithoutAbsentValues) {
    struct Case {
        DDCTransportHelperRequest request;
        std::string json;
    };
    // Keys come out in alphabetical order because nlohmann::json sorts object keys by default.
    // Numbers are written in decimal: 0x1000002C2 becomes 4294968002, which needs more than 32
    // bits, and 0xDF becomes 223.
    const Case cases[] = {
        {{DDCTransportHelperOperation::resolve, 2, std::nullopt, std::nullopt, std::nullopt},
         R"({"displayID":2,"operation":"resolve"})"},
        {{DDCTransportHelperOperation::availability, 3, 0x1000002C2ULL, std::nullopt, std::nullopt},
         R"({"displayID":3,"framebufferRegistryID":4294968002,"operation":"availability"})"},
        {{DDCTransportHelperOperation::read, 4294967295u, largestRegistryID, 0xDF, std::nullopt},
         R"({"code":223,"displayID":4294967295,"framebufferRegistryID":18446744073709551615,"operation":"read"})"},
        {{DDCTransportHelperOperation::write, 2, 7, 0x10, 65535},
         R"({"code":16,"displayID":2,"framebufferRegistryID":7,"operation":"write","value":65535})"},
    };
    for (const auto& c : cases) {
        const auto text = nlohmann::json(c.request).dump();
        EXPECT_EQ(text, c.json);
        // The way back must restore an equal request, which also shows that keys left out return
        // as nullopt.
        EXPECT_EQ(nlohmann::json::parse(text).get<DDCTransportHelperRequest>(), c.request) << text;
    }
}

TEST(DDCTransportHelperRequestCoding, ReadsAnyKeyOrderAndNullAsAbsent) {
    const auto request =
        nlohmann::json::parse(
            R"({"value":null,"code":16,"operation":"read","framebufferRegistryID":null,"displayID":2})")
            .get<DDCTransportHelperRequest>();
    EXPECT_EQ(request,
              (DDCTransportHelperRequest{DDCTransportHelperOperation::read, 2, std::nullopt, 0x10, std::nullopt}));
}

TEST(DDCTransportHelperRequestCoding, RefusesWhatIsNotAWellFormedRequest) {
    // Each text is valid JSON, so the refusal comes from the conversion and not from the parser.
    // The upper limits are tried one step too far: 4294967296 for a 32-bit displayID, 256 for an
    // 8-bit code, 65536 for a 16-bit value. Operation names are case-sensitive, and strings,
    // fractions and booleans are not converted to numbers.
    const char* cases[] = {
        R"([])",
        R"("read")",
        R"({"displayID":2})",
        R"({"operation":"read"})",
        R"({"operation":"reset","displayID":2})",
        R"({"operation":"Read","displayID":2})",
        R"({"operation":1,"displayID":2})",
        R"({"operation":"read","displayID":-1})",
        R"({"operation":"read","displayID":4294967296})",
        R"({"operation":"read","displayID":"2"})",
        R"({"operation":"read","displayID":2.5})",
        R"({"operation":"read","displayID":true})",
        R"({"operation":"read","displayID":2,"code":256})",
        R"({"operation":"read","displayID":2,"code":-16})",
        R"({"operation":"write","displayID":2,"code":16,"value":65536})",
        R"({"operation":"read","displayID":2,"framebufferRegistryID":-1})",
        R"({"operation":"read","displayID":2,"framebufferRegistryID":"4294968001"})",
    };
    for (const char* text : cases) {
        const auto json = nlohmann::json::parse(text);
        EXPECT_ANY_THROW((void)json.get<DDCTransportHelperRequest>()) << text;
    }
}

TEST(DDCTransportHelperResponseCoding, ReadsRepliesInAnyKeyOrder) {
    struct Case {
        const char* json;
        DDCTransportHelperResponse response;
    };
    // The first two replies differ only in key order and must read alike. The last one holds the
    // ends of the ranges, which are still accepted: -2147483648 for the signed status, 4294967295
    // for the bus count and 65535 for both values.
    const Case cases[] = {
        {R"({"status":0,"busCount":0,"current":30,"maximum":100})", {0, 0, 30, 100, std::nullopt}},
        {R"({"maximum":100,"current":30,"busCount":0,"status":0})", {0, 0, 30, 100, std::nullopt}},
        {R"({"status":0,"busCount":0,"current":0,"maximum":0,"framebufferRegistryID":18446744073709551615})",
         {0, 0, 0, 0, largestRegistryID}},
        {R"({"status":-10,"busCount":0,"current":0,"maximum":0,"framebufferRegistryID":null})",
         {-10, 0, 0, 0, std::nullopt}},
        {R"({"status":-2147483648,"busCount":4294967295,"current":65535,"maximum":65535})",
         {std::numeric_limits<std::int32_t>::min(), 4294967295u, 65535, 65535, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nlohmann::json::parse(c.json).get<DDCTransportHelperResponse>(), c.response) << c.json;
}

// The four numbers are written even when they are zero, because the reading side refuses a reply
// that lacks one of them.
TEST(DDCTransportHelperResponseCoding, WritesEveryRequiredValueAndTheIdentifierOnlyWhenPresent) {
    EXPECT_EQ(nlohmann::json(DDCTransportHelperResponse{0, 2, 0, 0, std::nullopt}).dump(),
              R"({"busCount":2,"current":0,"maximum":0,"status":0})");
    EXPECT_EQ(nlohmann::json(DDCTransportHelperResponse{0, 0, 0, 0, largestRegistryID}).dump(),
              R"({"busCount":0,"current":0,"framebufferRegistryID":18446744073709551615,"maximum":0,"status":0})");
}

TEST(DDCTransportHelperResponseCoding, RefusesIncompleteOrOutOfRangeReplies) {
    // After the empty object, four replies each lack one required key. 2147483648 is one past the
    // signed 32-bit maximum and 65536 one past 16 bits. The closing array has plausible values in
    // a plausible order, yet is refused because fields are found by name, not by position.
    const char* cases[] = {
        R"({})",
        R"({"busCount":0,"current":30,"maximum":100})",
        R"({"status":0,"current":30,"maximum":100})",
        R"({"status":0,"busCount":0,"maximum":100})",
        R"({"status":0,"busCount":0,"current":30})",
        R"({"status":2147483648,"busCount":0,"current":0,"maximum":0})",
        R"({"status":0,"busCount":-1,"current":0,"maximum":0})",
        R"({"status":0,"busCount":0,"current":65536,"maximum":0})",
        R"({"status":"0","busCount":0,"current":0,"maximum":0})",
        R"({"status":0,"busCount":0,"current":0,"maximum":0,"framebufferRegistryID":-5})",
        R"([0,0,30,100])",
    };
    for (const char* text : cases) {
        const auto json = nlohmann::json::parse(text);
        EXPECT_ANY_THROW((void)json.get<DDCTransportHelperResponse>()) << text;
    }
}

} // namespace
} // namespace ulvo
