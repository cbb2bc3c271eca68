/*
 * Fixes the stored JSON form of a profile schedule and how strictly it is read back. Encoding is
 * compared with a complete expected object and then decoded again, so both directions must agree.
 * Malformed triggers are placed into an otherwise valid schedule, and a failure must reach the
 * caller as JSONDecodingError for the schedule as a whole. Further tests cover the outer keys and
 * equality, on which the round trips depend.
 */
#include "Models/Schedules/ProfileSchedule.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

// All fields but the trigger are constant, so when two results of this helper differ, the trigger
// is the reason.
ProfileSchedule schedule(ProfileSchedule::Trigger trigger) {
    return ProfileSchedule{"S-1", "아침", "work", std::move(trigger), true};
}

struct TriggerCase {
    const char* name;
    ProfileSchedule::Trigger trigger;
    json encoded;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileScheduleTriggerJSON : public ::testing::TestWithParam<TriggerCase> {};

// The whole object is compared, so a missing or an additional key fails as well. JSON objects
// compare without regard to key order.
TEST_P(ProfileScheduleTriggerJSON, IsAnObjectWithOneKeyNamingTheCase) {
    const auto& c = GetParam();
    const json encoded = schedule(c.trigger);
    EXPECT_EQ(
        encoded,
        (json{{"id", "S-1"}, {"name", "아침"}, {"sceneID", "work"}, {"trigger", c.encoded}, {"isEnabled", true}}));
    // Decoding the encoded value must give back an equal schedule, including out-of-range daily
    // times such as 30:-5.
    EXPECT_EQ(encoded.get<ProfileSchedule>(), schedule(c.trigger));
}

// nlohmann reads a braced list of string and value pairs as an object, so the doubled braces build
// {"daily": {...}} and not an array. Wake carries no data but still stores an empty object under
// its key, which keeps the shape the same for the three triggers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileScheduleTriggerJSON,
    ::testing::Values(
        TriggerCase{"Daily", ProfileSchedule::Daily{8, 30}, json{{"daily", {{"hour", 8}, {"minute", 30}}}}},
        // Stored unchanged: only the rules clamp.
        TriggerCase{"DailyOutOfRange", ProfileSchedule::Daily{30, -5}, json{{"daily", {{"hour", 30}, {"minute", -5}}}}},
        TriggerCase{"Wake", ProfileSchedule::Wake{}, json{{"wake", json::object()}}},
        TriggerCase{"DisplayConnected", ProfileSchedule::DisplayConnected{"vendor-1-model-2-serial-3-external"},
                    json{{"displayConnected", {{"identityRawValue", "vendor-1-model-2-serial-3-external"}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A row has three forms: an expected trigger, a failure with a fixed text, or a failure whose text
// is left open by a null message.
struct TriggerDecodeCase {
    const char* name;
    json stored;
    // Nothing when decoding must fail.
    std::optional<ProfileSchedule::Trigger> expected;
    // The failure text, when it is fixed.
    const char* message;
};

void PrintTo(const TriggerDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileScheduleTriggerDecoding : public ::testing::TestWithParam<TriggerDecodeCase> {};

TEST_P(ProfileScheduleTriggerDecoding, DecodesOrFailsTheWholeSchedule) {
    const auto& c = GetParam();
    // Starting from a valid schedule and replacing only the trigger ensures that a failure cannot
    // come from another field.
    json stored = schedule(ProfileSchedule::Wake{});
    stored["trigger"] = c.stored;
    if (c.expected) {
        EXPECT_EQ(stored.get<ProfileSchedule>().trigger, *c.expected);
        return;
    }
    try {
        (void)stored.get<ProfileSchedule>();
        // Reached only if decoding did not throw. An exception of another type, such as one of
        // nlohmann's own, is not caught below and makes gtest fail the test, so decoding has to
        // report its errors as JSONDecodingError.
        ADD_FAILURE() << "decoded " << stored.dump();
    } catch (const JSONDecodingError& error) {
        // The null check must come first: EXPECT_STREQ accepts a null pointer but would then
        // report a mismatch for rows that leave the text open.
        if (c.message != nullptr) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Shared by the rows in which the number of known trigger keys is zero or more than one.
constexpr const char* invalidKeyCount = "Invalid number of keys found, expected one.";

// Known keys are counted by presence, whatever their value. Wake plus a null daily counts as two
// and fails, while wake plus the unknown weekly counts as one and decodes. Numbers may be stored
// as floats if they are whole: 7.0 becomes hour 7, but 8.5 fails instead of being rounded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileScheduleTriggerDecoding,
    ::testing::Values(
        TriggerDecodeCase{"TwoCaseKeys", json{{"daily", {{"hour", 8}, {"minute", 0}}}, {"wake", json::object()}},
                          std::nullopt, invalidKeyCount},
        TriggerDecodeCase{"NoCaseKey", json::object(), std::nullopt, invalidKeyCount},
        TriggerDecodeCase{"OnlyUnknownKeys", json{{"weekly", json::object()}}, std::nullopt, invalidKeyCount},
        TriggerDecodeCase{"NullCaseStillCounts", json{{"wake", json::object()}, {"daily", nullptr}}, std::nullopt,
                          invalidKeyCount},
        TriggerDecodeCase{"UnknownKeysAreNotCounted", json{{"wake", json::object()}, {"weekly", json::object()}},
                          ProfileSchedule::Trigger{ProfileSchedule::Wake{}}, nullptr},
        TriggerDecodeCase{"MembersInsideWakeAreIgnored", json{{"wake", {{"delay", 5}}}},
                          ProfileSchedule::Trigger{ProfileSchedule::Wake{}}, nullptr},
        TriggerDecodeCase{"WholeNumberAsFloat", json{{"daily", {{"hour", 7.0}, {"minute", 45}}}},
                          ProfileSchedule::Trigger{ProfileSchedule::Daily{7, 45}}, nullptr},
        TriggerDecodeCase{"WakeNotAnObject", json{{"wake", true}}, std::nullopt, nullptr},
        TriggerDecodeCase{"DailyWithoutMinute", json{{"daily", {{"hour", 8}}}}, std::nullopt, nullptr},
        TriggerDecodeCase{"DailyFractionalHour", json{{"daily", {{"hour", 8.5}, {"minute", 0}}}}, std::nullopt,
                          nullptr},
        TriggerDecodeCase{"ConnectedWithoutIdentity", json{{"displayConnected", json::object()}}, std::nullopt,
                          nullptr},
        TriggerDecodeCase{"TriggerNotAnObject", json("wake"), std::nullopt, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileScheduleJSON, EveryKeyIsRequired) {
    const json stored = schedule(ProfileSchedule::Daily{9, 0});
    // One key at a time is removed from a fresh copy, so each failure is caused by that key alone
    // and no default may stand in for it.
    for (const char* key : {"id", "name", "sceneID", "trigger", "isEnabled"}) {
        auto without = stored;
        without.erase(key);
        EXPECT_THROW(without.get<ProfileSchedule>(), JSONDecodingError) << key;
    }
    auto switchAsText = stored;
    // A switch stored as text is refused, not converted to a boolean.
    switchAsText["isEnabled"] = "true";
    EXPECT_THROW(switchAsText.get<ProfileSchedule>(), JSONDecodingError);
    auto extraKey = stored;
    // Unknown outer keys are ignored, so data with additional fields still loads and gives an
    // equal schedule.
    extraKey["lastFiredAt"] = 0;
    EXPECT_EQ(extraKey.get<ProfileSchedule>(), schedule(ProfileSchedule::Daily{9, 0}));
}

TEST(ProfileSchedule, TriggersOfOtherCasesOrPayloadsDiffer) {
    EXPECT_NE(schedule(ProfileSchedule::Daily{9, 0}), schedule(ProfileSchedule::Daily{9, 1}));
    // These hold different trigger types, so they must differ whatever the identity is.
    EXPECT_NE(schedule(ProfileSchedule::Wake{}), schedule(ProfileSchedule::DisplayConnected{""}));
}

} // namespace
} // namespace ulvo
