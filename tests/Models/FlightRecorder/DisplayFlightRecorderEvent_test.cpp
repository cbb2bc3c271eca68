/*
 * Checks how flight recorder events are merged, written as JSON, read back and refused. An event
 * is made by one of four factories, and its kind decides which members it has; encoding writes
 * just those, while decoding fills a missing coalescedCount with 1 and skips members of other
 * kinds. Missing or unknown values must raise JSONDecodingError. The last tests pin the words used
 * in the JSON and the mapping from DDC statuses and request kinds to recorded ones.
 */
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/FlightRecorder/DisplayFlightRecorder.h"
#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {
namespace {

using Event = DisplayFlightRecorderEvent;
using Bucket = DDCReliabilityDurationBucket;

// The text must be a valid ISO 8601 time, because the optional result is used without a test.
Date at(const char* text) {
    return *parseISO8601(text);
}

TEST(DisplayFlightRecorderEvent, ThreeProbeTimeoutsAppearInTheReportAsOneObject) {
    DisplayFlightRecorder recorder;
    // Three events that differ only in time, 9 seconds apart. append folds them into one entry
    // that keeps the latest time, 05:00:18, and counts 3.
    for (const char* time : {"2026-12-12T05:00:00Z", "2026-12-12T05:00:09Z", "2026-12-12T05:00:18Z"}) {
        recorder.append(Event::ddc(at(time), DisplayFlightRecorderDDCKind::probe,
                                   DisplayFlightRecorderDDCOutcome::timedOut, DDCWriteFailureCategory::timeout,
                                   Bucket::over2s));
    }
    const auto written = JSONWriter(JSONLayout::pretty).write(nlohmann::json(recorder.entries));
    ASSERT_TRUE(written.succeeded());
    // Compared as plain text, so member order, indentation and the space before each colon all
    // matter here, unlike in the encoding cases below.
    EXPECT_EQ(written.text, R"([
  {
    "coalescedCount" : 3,
    "durationBucket" : "over2s",
    "failureCategory" : "timeout",
    "kind" : "probe",
    "outcome" : "timedOut",
    "timestamp" : "2026-12-12T05:00:18Z",
    "type" : "ddc"
  }
])");
}

// One event with the JSON text it must become; the name also serves as the test name.
struct EncodingCase {
    const char* name;
    Event event;
    const char* json;
};

class DisplayFlightRecorderEventEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DisplayFlightRecorderEventEncoding, WritesExactlyTheMembersOfItsCase) {
    // Both sides are JSON values, so order and spacing do not matter, but a member too many or too
    // few fails the test.
    EXPECT_EQ(nlohmann::json(GetParam().event), nlohmann::json::parse(GetParam().json));
}

// A negative count is written as 0, and a coalescedCount that is not given is 1. A missing failure
// category is left out, not written as null, and a DDC event has no count. Some buckets are
// written differently from their case names: fiveHundredTo999ms becomes "500to999ms",
// oneHundredTo499ms becomes "100to499ms" and oneTo2s becomes "1to2s".
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFlightRecorderEventEncoding,
    ::testing::Values(
        EncodingCase{
            "Refresh",
            Event::refresh(at("2026-01-02T03:04:05Z"), DisplayFlightRecorderRefreshPhase::lightweight,
                           DisplayFlightRecorderOutcome::noDisplays, 0, Bucket::under100ms, 4),
            R"({"type":"refresh","timestamp":"2026-01-02T03:04:05Z","phase":"lightweight","outcome":"noDisplays",
                         "count":0,"durationBucket":"under100ms","coalescedCount":4})"},
        EncodingCase{"RefreshNegativeCountIsZero",
                     Event::refresh(at("2026-01-02T03:04:05Z"), DisplayFlightRecorderRefreshPhase::full,
                                    DisplayFlightRecorderOutcome::succeeded, -3, Bucket::none),
                     R"({"type":"refresh","timestamp":"2026-01-02T03:04:05Z","phase":"full","outcome":"succeeded",
                         "count":0,"durationBucket":"none","coalescedCount":1})"},
        EncodingCase{"DisplayMode",
                     Event::displayMode(at("2026-01-02T03:04:05Z"), DisplayFlightRecorderOutcome::failed, 1,
                                        Bucket::fiveHundredTo999ms),
                     R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":1,
                         "durationBucket":"500to999ms","coalescedCount":1})"},
        EncodingCase{"ColorProfile",
                     Event::colorProfile(at("2026-01-02T03:04:05Z"), DisplayFlightRecorderProfilePhase::restoreFactory,
                                         DisplayFlightRecorderOutcome::partial, 3, Bucket::oneHundredTo499ms),
                     R"({"type":"colorProfile","timestamp":"2026-01-02T03:04:05Z","phase":"restoreFactory",
                         "outcome":"partial","count":3,"durationBucket":"100to499ms","coalescedCount":1})"},
        EncodingCase{"DDCWithoutCategoryLeavesItOut",
                     Event::ddc(at("2026-01-02T03:04:05Z"), DisplayFlightRecorderDDCKind::vcpDump,
                                DisplayFlightRecorderDDCOutcome::cancelled, std::nullopt, Bucket::oneTo2s),
                     R"({"type":"ddc","timestamp":"2026-01-02T03:04:05Z","kind":"vcpDump","outcome":"cancelled",
                         "durationBucket":"1to2s","coalescedCount":1})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFlightRecorderEvent, DecodingFillsDefaultsAndIgnoresForeignMembers) {
    // "kind" belongs to DDC events and is skipped in a refresh, and the absent coalescedCount is
    // read as 1.
    const auto refresh =
        nlohmann::json::parse(R"({"type":"refresh","timestamp":"2026-01-02T03:04:05Z","phase":"passive",
        "outcome":"cancelled","count":-2,"durationBucket":"over2s","kind":"probe"})")
            .get<Event>();
    // The count is taken as written; only encoding raises it to 0.
    EXPECT_EQ(refresh, Event::refresh(at("2026-01-02T03:04:05Z"), DisplayFlightRecorderRefreshPhase::passive,
                                      DisplayFlightRecorderOutcome::cancelled, -2, Bucket::over2s, 1));

    // The offset is applied while reading: 03:04:05 at +09:00 is 18:04:05 UTC on the day before.
    // The "count" member is foreign to a DDC event and has no effect, while the given
    // coalescedCount of 7 is kept.
    const auto ddc =
        nlohmann::json::parse(R"({"type":"ddc","timestamp":"2026-01-02T03:04:05+09:00","kind":"writeBrightnessSync",
        "outcome":"settling","failureCategory":"settling","durationBucket":"none","coalescedCount":7,"count":3})")
            .get<Event>();
    EXPECT_EQ(ddc, Event::ddc(at("2026-01-01T18:04:05Z"), DisplayFlightRecorderDDCKind::writeBrightnessSync,
                              DisplayFlightRecorderDDCOutcome::settling, DDCWriteFailureCategory::settling,
                              Bucket::none, 7));
}

TEST(DisplayFlightRecorderEvent, EveryCaseSurvivesARoundTrip) {
    // One event of each kind, with and without a coalesced count of its own. The counts are not
    // negative, because encoding would raise such a count to 0 and the event read back would
    // differ.
    const std::vector<Event> events{
        Event::refresh(at("2026-03-01T00:00:00Z"), DisplayFlightRecorderRefreshPhase::passive,
                       DisplayFlightRecorderOutcome::succeeded, 2, Bucket::under100ms, 9),
        Event::displayMode(at("2026-03-01T00:00:01Z"), DisplayFlightRecorderOutcome::cancelled, 1, Bucket::over2s),
        Event::colorProfile(at("2026-03-01T00:00:02Z"), DisplayFlightRecorderProfilePhase::apply,
                            DisplayFlightRecorderOutcome::failed, 1, Bucket::none),
        Event::ddc(at("2026-03-01T00:00:03Z"), DisplayFlightRecorderDDCKind::writeEmergencyRecovery,
                   DisplayFlightRecorderDDCOutcome::readBackMismatch, DDCWriteFailureCategory::readBackMismatch,
                   Bucket::fiveHundredTo999ms, 2),
    };
    for (const auto& event : events) {
        EXPECT_EQ(nlohmann::json(event).get<Event>(), event);
    }
}

TEST(DisplayFlightRecorderEvent, DecodingRefusesMissingMembersAndUnknownValues) {
    // Each text breaks one rule. Some leave out a required member or have the wrong JSON type.
    // Others use a word from the wrong list: "timedOut" is a DDC outcome but not one for
    // displayMode, "full" is a refresh phase but not a profile phase, and "oneTo2s" is the case
    // name where "1to2s" is the written form. Optional members may be absent, but if present they
    // must be valid, as the last two DDC objects show.
    const char* invalid[] = {
        R"({"timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":1,"durationBucket":"none"})",
        R"({"type":"displayMode","outcome":"failed","count":1,"durationBucket":"none"})",
        R"({"type":"displayMode","timestamp":"yesterday","outcome":"failed","count":1,"durationBucket":"none"})",
        R"({"type":"display","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":1,"durationBucket":"none"})",
        R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","count":1,"durationBucket":"none"})",
        R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","durationBucket":"none"})",
        R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":1})",
        R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","outcome":"timedOut","count":1,"durationBucket":"none"})",
        R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":"1","durationBucket":"none"})",
        R"({"type":"displayMode","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":1,"durationBucket":"oneTo2s"})",
        R"({"type":"refresh","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","count":1,"durationBucket":"none"})",
        R"({"type":"colorProfile","timestamp":"2026-01-02T03:04:05Z","phase":"full","outcome":"failed","count":1,"durationBucket":"none"})",
        R"({"type":"ddc","timestamp":"2026-01-02T03:04:05Z","outcome":"failed","durationBucket":"none"})",
        R"({"type":"ddc","timestamp":"2026-01-02T03:04:05Z","kind":"probe","outcome":"failed","failureCategory":"timedOut","durationBucket":"none"})",
        R"({"type":"ddc","timestamp":"2026-01-02T03:04:05Z","kind":"probe","outcome":"failed","durationBucket":"none","coalescedCount":1.5})",
        R"("ddc")",
    };
    for (const char* text : invalid) {
        // Adds the JSON text to any failure in this round of the loop, since the texts have no
        // names.
        SCOPED_TRACE(text);
        // The exception type is part of the check: an error of another type, such as one thrown by
        // nlohmann::json itself, fails the test too.
        EXPECT_THROW(nlohmann::json::parse(text).get<Event>(), JSONDecodingError);
    }
}

TEST(DisplayFlightRecorderVocabulary, RawValuesAreTheCaseNames) {
    // Collects the raw values in the order of the list and checks on the way that each one reads
    // back to its own case. The lists below therefore pin both the spelling and the order.
    const auto names = [](const auto& allCases) {
        std::vector<std::string> result;
        for (const auto value : allCases) {
            result.push_back(rawValue(value));
            // decay_t strips the const that decltype reports for the loop variable, so that
            // fromRawValue gets the plain enum type.
            EXPECT_EQ(fromRawValue<std::decay_t<decltype(value)>>(result.back()), value);
        }
        return result;
    };
    EXPECT_EQ(names(displayFlightRecorderRefreshPhaseAllCases),
              (std::vector<std::string>{"passive", "lightweight", "full"}));
    EXPECT_EQ(names(displayFlightRecorderProfilePhaseAllCases),
              (std::vector<std::string>{"sync", "apply", "restoreFactory"}));
    EXPECT_EQ(names(displayFlightRecorderOutcomeAllCases),
              (std::vector<std::string>{"succeeded", "failed", "partial", "cancelled", "noDisplays"}));
    // These words end up in the written report as "kind", so renaming a case changes the JSON and
    // makes older entries unreadable under the new name.
    EXPECT_EQ(
        names(displayFlightRecorderDDCKindAllCases),
        (std::vector<std::string>{"probe", "writeSliderFinalValue", "writeDiscreteAction", "writeBrightnessHotKey",
                                  "writeBrightnessSync", "writeEmergencyRecovery", "vcpDump"}));
    EXPECT_EQ(names(displayFlightRecorderDDCOutcomeAllCases),
              (std::vector<std::string>{"pending", "succeeded", "failed", "timedOut", "superseded", "cancelled",
                                        "settling", "readBackMismatch", "transportFailure", "unknown"}));
}

TEST(DisplayFlightRecorderVocabulary, WriteStatusesAndKindsMapToRecordedOutcomesAndKinds) {
    using Status = DDCWriteReliabilityStatus;
    using Outcome = DisplayFlightRecorderDDCOutcome;
    // Both noRecord and unknown become unknown, because the recorded outcomes have no word for a
    // write that never took place. The other statuses keep their name.
    const std::vector<std::pair<Status, Outcome>> outcomes{
        {Status::noRecord, Outcome::unknown},
        {Status::pending, Outcome::pending},
        {Status::succeeded, Outcome::succeeded},
        {Status::failed, Outcome::failed},
        {Status::timedOut, Outcome::timedOut},
        {Status::readBackMismatch, Outcome::readBackMismatch},
        {Status::transportFailure, Outcome::transportFailure},
        {Status::settling, Outcome::settling},
        {Status::superseded, Outcome::superseded},
        {Status::cancelled, Outcome::cancelled},
        {Status::unknown, Outcome::unknown},
    };
    // Fails when a status is added without a row here. It compares only the number of rows, so a
    // new row must name the new status and not repeat an old one.
    ASSERT_EQ(outcomes.size(), ddcWriteReliabilityStatusAllCases.size());
    for (const auto& [status, outcome] : outcomes) {
        EXPECT_EQ(displayFlightRecorderDDCOutcome(status), outcome) << rawValue(status);
    }

    using Probe = DDCReliabilityProbeStatus;
    // The same function name is overloaded for probe statuses. Here notRun is the one without a
    // counterpart and becomes unknown.
    const std::vector<std::pair<Probe, Outcome>> probeOutcomes{
        {Probe::notRun, Outcome::unknown},      {Probe::pending, Outcome::pending},
        {Probe::succeeded, Outcome::succeeded}, {Probe::failed, Outcome::failed},
        {Probe::timedOut, Outcome::timedOut},   {Probe::superseded, Outcome::superseded},
        {Probe::unknown, Outcome::unknown},
    };
    // As with the write statuses, the table has to grow with the list of probe statuses.
    ASSERT_EQ(probeOutcomes.size(), ddcReliabilityProbeStatusAllCases.size());
    for (const auto& [status, outcome] : probeOutcomes) {
        EXPECT_EQ(displayFlightRecorderDDCOutcome(status), outcome) << rawValue(status);
    }

    using Kind = DisplayFlightRecorderDDCKind;
    // Each kind of write request maps to the recorded kind of the same name with "write" in front.
    // The recorded kinds probe and vcpDump are not among the results expected here, as neither
    // stands for a write.
    EXPECT_EQ(displayFlightRecorderDDCKind(DDCWriteRequestKind::sliderFinalValue), Kind::writeSliderFinalValue);
    EXPECT_EQ(displayFlightRecorderDDCKind(DDCWriteRequestKind::discreteAction), Kind::writeDiscreteAction);
    EXPECT_EQ(displayFlightRecorderDDCKind(DDCWriteRequestKind::brightnessHotKey), Kind::writeBrightnessHotKey);
    EXPECT_EQ(displayFlightRecorderDDCKind(DDCWriteRequestKind::brightnessSync), Kind::writeBrightnessSync);
    EXPECT_EQ(displayFlightRecorderDDCKind(DDCWriteRequestKind::emergencyRecovery), Kind::writeEmergencyRecovery);
}

} // namespace
} // namespace ulvo
