/*
 * Checks how a rollback record is written as JSON and read back. sampleRecord() builds a complete
 * record whose maps share one display identity as their key, and the tests take it through JSON
 * text, check the written form, leave out the optional storage keys and damage single members. One
 * bad or missing required member must fail the whole decode instead of giving a partly filled
 * record.
 */
#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

DisplayDesiredStateRollbackRecord sampleRecord(Date createdAt) {
    DisplayDesiredStateRollbackRecord record;
    record.id = UUID::random();
    // The date is reduced to what the stored number can hold before it enters the record. Some 787
    // million seconds after the reference date, neighbouring doubles lie 2^-23 s, about 119 ns,
    // apart, so a raw nanosecond date could come back slightly different and compare unequal.
    record.createdAt = DisplayDesiredStateRollbackRecord::storableDate(createdAt);
    ColorAdjustment previous;
    // The previous and applied adjustments differ, so a decoder that mixed up the two maps would
    // fail the equality check.
    previous.gamma = 1.2;
    previous.outputFilter = OutputFilter::invert;
    ColorAdjustment applied;
    applied.warmth = -0.35;
    record.previousAdjustmentsByDisplayIdentity = {{"vendor-1-model-2-serial-3-external", previous}};
    record.appliedAdjustmentsByDisplayIdentity = {{"vendor-1-model-2-serial-3-external", applied}};
    record.displayNamesByIdentity = {{"vendor-1-model-2-serial-3-external", "Studio / Left"}};
    record.displayIDsByIdentity = {{"vendor-1-model-2-serial-3-external", 4294967295u}};
    record.adjustmentStorageKeysByIdentity = std::map<std::string, std::string>{
        {"vendor-1-model-2-serial-3-external", "vendor-1-model-2-serial-3-external"}};
    return record;
}

TEST(DisplayDesiredStateRollbackRecordTest, ReadsBackEqualWithItsDateAtAnyInstant) {
    // Dates with every kind of fraction, before and after 2001: the stored number keeps only
    // about a tenth of a microsecond, so the record must hold its date at that precision.
    const std::vector<Date> instants{
        Date(std::chrono::nanoseconds(1'765'532'119'123'456'789)),
        Date(std::chrono::nanoseconds(1'765'532'119'999'999'999)),
        Date(std::chrono::nanoseconds(978'307'200'000'000'001)),
        Date(std::chrono::nanoseconds(946'684'800'500'000'123)),
        std::chrono::time_point_cast<Date::duration>(std::chrono::system_clock::now()),
    };
    for (const auto& instant : instants) {
        const auto record = sampleRecord(instant);
        // Goes through dump and parse, so the date has to survive its decimal text and not just a
        // double in memory.
        const auto decoded =
            nlohmann::json::parse(nlohmann::json(record).dump()).get<DisplayDesiredStateRollbackRecord>();
        EXPECT_EQ(decoded, record) << secondsSinceReferenceDate(instant);
        // Equality alone would still hold if storableDate() cut dates to whole seconds. This bound
        // keeps its shift under a microsecond.
        EXPECT_LT(std::chrono::abs(record.createdAt - instant), std::chrono::microseconds(1));
    }
}

// The date is stored as seconds since referenceDate, so 1500 ms after it becomes 1.5.
TEST(DisplayDesiredStateRollbackRecordTest, WritesTheStoredForm) {
    auto record = sampleRecord(referenceDate + std::chrono::milliseconds(1500));
    const nlohmann::json json = record;
    EXPECT_EQ(json["id"], record.id.uuidString());
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(json["id"].get<std::string>().size(), 36u);
    EXPECT_DOUBLE_EQ(json["createdAt"].get<double>(), 1.5);
    EXPECT_EQ(json["displayIDsByIdentity"]["vendor-1-model-2-serial-3-external"], 4294967295u);
    EXPECT_EQ(json["previousAdjustmentsByDisplayIdentity"]["vendor-1-model-2-serial-3-external"]["outputFilter"],
              "invert");
    EXPECT_EQ(json["displayNamesByIdentity"]["vendor-1-model-2-serial-3-external"], "Studio / Left");
    EXPECT_TRUE(json.contains("adjustmentStorageKeysByIdentity"));

    // An empty optional leaves its key out rather than writing null.
    record.adjustmentStorageKeysByIdentity.reset();
    EXPECT_FALSE(nlohmann::json(record).contains("adjustmentStorageKeysByIdentity"));
}

// A missing key and a null both decode to an empty optional. The extra writtenBy key neither fails
// the decode nor affects equality.
TEST(DisplayDesiredStateRollbackRecordTest, StorageKeysMayBeMissingOrNullAndOtherKeysAreIgnored) {
    auto record = sampleRecord(referenceDate);
    record.adjustmentStorageKeysByIdentity.reset();
    for (const bool writtenAsNull : {false, true}) {
        nlohmann::json json = record;
        ASSERT_FALSE(json.contains("adjustmentStorageKeysByIdentity"));
        if (writtenAsNull) {
            json["adjustmentStorageKeysByIdentity"] = nullptr;
        }
        json["writtenBy"] = "a later version";
        const auto decoded = json.get<DisplayDesiredStateRollbackRecord>();
        EXPECT_FALSE(decoded.adjustmentStorageKeysByIdentity.has_value());
        EXPECT_EQ(decoded, record);
    }
}

// Undamaged records from the same builder decode in the tests above, so a failure here comes from
// the damage.
TEST(DisplayDesiredStateRollbackRecordTest, ABadOrMissingMemberFailsTheWholeRecord) {
    const nlohmann::json good = sampleRecord(referenceDate);
    const std::string identity = "vendor-1-model-2-serial-3-external";
    struct Case {
        // Edits an encoded record in place.
        std::string name;
        std::function<void(nlohmann::json&)> damage;
    };
    // Display numbers must be whole and fit 32 unsigned bits: -1, 2.5 and 4294967296, one more
    // than the largest, are refused rather than wrapped or rounded. The same strictness reaches
    // into the nested adjustments, where a missing softwareBrightness or an unknown filter fails
    // the whole record.
    const std::vector<Case> cases{
        {"no id", [](auto& json) { json.erase("id"); }},
        {"id not a UUID", [](auto& json) { json["id"] = "not-a-uuid"; }},
        {"no date", [](auto& json) { json.erase("createdAt"); }},
        {"date as text", [](auto& json) { json["createdAt"] = "2026-12-12T05:00:00Z"; }},
        {"no previous values", [](auto& json) { json.erase("previousAdjustmentsByDisplayIdentity"); }},
        {"no applied values", [](auto& json) { json.erase("appliedAdjustmentsByDisplayIdentity"); }},
        {"no names", [](auto& json) { json.erase("displayNamesByIdentity"); }},
        {"no display numbers", [](auto& json) { json.erase("displayIDsByIdentity"); }},
        {"names as a list", [](auto& json) { json["displayNamesByIdentity"] = nlohmann::json::array(); }},
        {"a name that is a number", [&](auto& json) { json["displayNamesByIdentity"][identity] = 3; }},
        {"a negative display number", [&](auto& json) { json["displayIDsByIdentity"][identity] = -1; }},
        {"a display number beyond 32 bits", [&](auto& json) { json["displayIDsByIdentity"][identity] = 4294967296u; }},
        {"a fractional display number", [&](auto& json) { json["displayIDsByIdentity"][identity] = 2.5; }},
        {"an adjustment without brightness",
         [&](auto& json) { json["appliedAdjustmentsByDisplayIdentity"][identity].erase("softwareBrightness"); }},
        {"an unknown filter",
         [&](auto& json) { json["previousAdjustmentsByDisplayIdentity"][identity]["outputFilter"] = "sepia"; }},
        {"storage keys as text", [](auto& json) { json["adjustmentStorageKeysByIdentity"] = "x"; }},
        {"not an object", [](auto& json) { json = nlohmann::json::array(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not add up from one case to the next.
        auto json = good;
        c.damage(json);
        EXPECT_THROW((void)json.get<DisplayDesiredStateRollbackRecord>(), JSONDecodingError);
    }
}

} // namespace
} // namespace ulvo
