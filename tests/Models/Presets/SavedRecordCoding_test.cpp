/*
 * Pins down how dates, lists and maps in saved records are written to and read from JSON. A date
 * is written either as seconds since the reference date or as ISO 8601 text. The form comes from a
 * per-thread setting that ScopedJSONDateForm changes for the length of a block, so savedDateJSON
 * and savedDate must run inside the same kind of scope to agree. Input of the wrong type or range
 * must end in JSONDecodingError.
 */
#include "Models/Presets/SavedRecordCoding.h"

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/ColorAdjustment.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// 818,744,400 s is 9,476 days and 5 hours, counted from midnight UTC on 1 January 2001.
const Date winterMorning = referenceDate + std::chrono::seconds(818'744'400); // 2026-12-12T05:00:00Z

TEST(SavedRecordDateForm, DefaultsToSecondsSinceReferenceDateWithFractions) {
    EXPECT_EQ(currentJSONDateForm(), JSONDateForm::secondsSinceReferenceDate);
    EXPECT_EQ(savedDateJSON(referenceDate + 1500ms), json(1.5));
    EXPECT_EQ(savedDateJSON(referenceDate - 60s), json(-60.0));
    EXPECT_EQ(savedDate(json(1.5), "at"), referenceDate + 1500ms);
    // A whole JSON number is read like a fractional one.
    EXPECT_EQ(savedDate(json(818'744'400), "at"), winterMorning);
}

TEST(SavedRecordDateForm, ScopeSwitchesToISO8601AndRestoresTheEnclosingForm) {
    {
        ScopedJSONDateForm document(JSONDateForm::iso8601);
        EXPECT_EQ(savedDateJSON(winterMorning), json("2026-12-12T05:00:00Z"));
        // The offset is applied: 14:00 at +09:00 is 05:00 UTC, the same instant as above.
        EXPECT_EQ(savedDate(json("2026-12-12T14:00:00+09:00"), "at"), winterMorning);
        {
            // An inner scope overrides the outer one, and its destructor must bring back ISO 8601,
            // not the default.
            ScopedJSONDateForm preferences(JSONDateForm::secondsSinceReferenceDate);
            EXPECT_EQ(savedDateJSON(winterMorning), json(818'744'400.0));
        }
        EXPECT_EQ(currentJSONDateForm(), JSONDateForm::iso8601);
    }
    EXPECT_EQ(currentJSONDateForm(), JSONDateForm::secondsSinceReferenceDate);
}

TEST(SavedRecordDateForm, EachThreadHasItsOwnForm) {
    ScopedJSONDateForm document(JSONDateForm::iso8601);
    // Starts at the value that would fail the check, so the test passes only if the thread really
    // stored its own default.
    JSONDateForm seenElsewhere = JSONDateForm::iso8601;
    std::thread other([&] { seenElsewhere = currentJSONDateForm(); });
    other.join();
    EXPECT_EQ(seenElsewhere, JSONDateForm::secondsSinceReferenceDate);
}

struct BadDateCase {
    const char* name;
    JSONDateForm form;
    json value;
};

void PrintTo(const BadDateCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedRecordBadDate : public ::testing::TestWithParam<BadDateCase> {};

TEST_P(SavedRecordBadDate, FailsWithADecodingError) {
    ScopedJSONDateForm form(GetParam().form);
    EXPECT_THROW(savedDate(GetParam().value, "savedAt"), JSONDecodingError);
}

// Each form is fed the other form's value, then values of the right type that are no date, such as
// 1e300 seconds or 30 February.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedRecordBadDate,
    ::testing::Values(BadDateCase{"TextWhereSecondsAreExpected", JSONDateForm::secondsSinceReferenceDate,
                                  json("2026-12-12T05:00:00Z")},
                      BadDateCase{"BooleanWhereSecondsAreExpected", JSONDateForm::secondsSinceReferenceDate,
                                  json(true)},
                      BadDateCase{"SecondsOutsideADate", JSONDateForm::secondsSinceReferenceDate, json(1e300)},
                      BadDateCase{"SecondsWhereTextIsExpected", JSONDateForm::iso8601, json(818'744'400.0)},
                      BadDateCase{"TextThatIsNoDate", JSONDateForm::iso8601, json("12 December 2026")},
                      BadDateCase{"ImpossibleCalendarDate", JSONDateForm::iso8601, json("2026-02-30T05:00:00Z")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedRecordLists, OneBadElementFailsTheWholeList) {
    using json_decoding::decodedArray;
    using json_decoding::decodedMap;
    EXPECT_EQ(decodedArray<std::string>(json{"a", "b"}, "values"), (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(decodedArray<std::string>(json{"a", 7}, "values"), JSONDecodingError);
    // The nested braces make a JSON object, {"a": "b"}, not an array, so this checks that an
    // object is refused as a list.
    EXPECT_THROW(decodedArray<std::string>(json{{"a", "b"}}, "values"), JSONDecodingError);
    EXPECT_THROW(decodedArray<std::string>(json("a"), "values"), JSONDecodingError);

    const json neutral = ColorAdjustment{};
    EXPECT_EQ(decodedMap<ColorAdjustment>(json{{"left", neutral}}, "adjustments").at("left"), ColorAdjustment{});
    // The empty object lacks the adjustment's fields, and this one bad value fails the map
    // although "left" is good.
    EXPECT_THROW(decodedMap<ColorAdjustment>(json{{"left", neutral}, {"right", json::object()}}, "adjustments"),
                 JSONDecodingError);
    EXPECT_THROW(decodedMap<ColorAdjustment>(json::array(), "adjustments"), JSONDecodingError);
}

} // namespace
} // namespace ulvo
