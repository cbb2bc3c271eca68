/*
 * Checks the JSON form of a diagnostic report from single records up to the whole document, along
 * with the values that go into it. Two sample reports drive most of it: one with its optional
 * members filled, and one whose members hold distinct values so that swapped names show. Reports
 * are written through DiagnosticReportCoder or straight to a JSON value, read back and compared,
 * or altered in one place to see whether and how reading fails. The last tests cover the
 * conversion of bounds, the environment taken from a bundle dictionary, and the text of a preview.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/Diagnostics/DiagnosticReport.h"
#include "Models/Diagnostics/DiagnosticReportCoder.h"
#include "Models/Diagnostics/DiagnosticReportPreview.h"
#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo::test {
namespace {

// The text must be valid ISO-8601, since value() is taken without a check.
Date at(const char* text) {
    return parseISO8601(text).value();
}

// Gives one line with members in name order, so the tests can compare whole strings. It does not
// look at whether the write succeeded, only at the text.
std::string compact(const nlohmann::json& value) {
    return JSONWriter(JSONLayout::compact).write(value).text;
}

// A report with every optional member present, as a hardware-details report has it.
DiagnosticReport fullReport() {
    // documentType and schemaVersion are not set here, so they keep their defaults, which the
    // sorted-bytes test expects as "UlvoDiagnosticReport" and 8.
    DiagnosticReport report;
    report.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
    report.hardwareDetailsIncluded = true;
    report.generatedAt = at("2026-12-12T05:00:00Z");
    report.environment = {"Ulvo", "1.0", "7", "Linux 6.1.0"};
    report.appState.statusMessage = "완료";
    report.appState.brightnessSyncGroupID = "group-[redacted]";
    report.appState.displayGroupCount = 2;

    DiagnosticDisplayRecord display;
    display.reportID = "Display 1";
    display.displayName = "Studio";
    display.displayKind = "external";
    // The largest unsigned 32-bit value; if it went through a signed 32-bit integer it would come
    // out as -1. The sorted-bytes test looks for it in full.
    display.vendorNumber = 4'294'967'295u;
    display.modelNumber = 5678;
    display.serial = {"present-redacted", true};
    display.bounds = DiagnosticBounds{-1440, 0, 2560, 1440};
    display.currentMode = DiagnosticDisplayMode{"2560×1440 · 60 Hz", 2560, 1440, 2560, 1440, 59.94};
    display.colorProfile =
        DiagnosticColorProfileState{"available", "P3", "p3", true, false, 1, {{"p3", "P3", true, true, false}}, "note"};
    display.colorPathLab = DiagnosticColorPathLabState{"matched", "visible"};
    display.ddc.capability = DiagnosticCapability{
        "confirmed",
        "확인됨",
        "detail",
        at("2026-12-11T05:00:00Z"),
        2u,
        "reason",
        {{"모니터 밝기", "0x10", "supported", 50, 100, "why", at("2026-12-11T05:00:00Z"), at("2026-12-10T05:00:00Z")}}};
    // The maximum of 65535 is the largest value an unsigned 16-bit member holds, and it must
    // survive the round trip. The reading tests put 65536 in such a place and expect a refusal.
    display.ddc.snapshot = DiagnosticDDCSnapshot{
        1u, "error", {{"모니터 밝기", "0x10", 50, 65535}}, {{"모니터 볼륨", "0x62", "no answer"}}};
    display.ddc.writeStatuses = {{"모니터 밝기", "0x10", "pending", 55, "message"}};
    display.ddc.reliability =
        DiagnosticDDCReliability{"succeeded", "under100ms", 42, 1, 1, "succeeded", "1to2s", 1200, 1, 0};
    report.displays = {display};
    report.flightRecorder = {DisplayFlightRecorderEvent::refresh(
        at("2026-12-12T04:59:00Z"), DisplayFlightRecorderRefreshPhase::full, DisplayFlightRecorderOutcome::succeeded, 1,
        DDCReliabilityDurationBucket::under100ms)};
    return report;
}

TEST(DiagnosticReportJSONTest, LeavesAbsentOptionalMembersOut) {
    const struct {
        const char* name;
        // Each record is turned into JSON while the table is built, which lets records of
        // different types share one table.
        nlohmann::json value;
        const char* expected;
    } cases[] = {
        {"capability without evidence",
         DiagnosticCapability{
             "unchecked", "아직 확인하지 않음", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
         R"({"badgeKind":"unchecked","badgeTitle":"아직 확인하지 않음","controls":[]})"},
        {"privacy-preserving control",
         DiagnosticCapabilityControl{"기술 코드 4", std::nullopt, "unsupported", std::nullopt, std::nullopt,
                                     "코드 [redacted-value]", std::nullopt, at("2026-03-01T09:00:01Z")},
         R"({"failureReason":"코드 [redacted-value]","label":"기술 코드 4","lastFailedAt":"2026-03-01T09:00:01Z","state":"unsupported"})"},
        {"hardware-details control",
         DiagnosticCapabilityControl{"기술 코드 4", "0x4", "supported", 0, 100, std::nullopt,
                                     at("2026-03-01T09:00:00Z"), std::nullopt},
         R"({"currentValue":0,"label":"기술 코드 4","lastSucceededAt":"2026-03-01T09:00:00Z","maximumValue":100,"state":"supported","technicalCode":"0x4"})"},
        {"empty reliability", DiagnosticDDCReliability{},
         R"({"attemptedWriteCount":0,"failedWriteCount":0,"lastWriteDurationBucket":"none","lastWriteStatus":"noRecord","probeDurationBucket":"none","probeStatus":"notRun","supportedControlCount":0,"unsupportedControlCount":0})"},
        {"write status without message",
         DiagnosticWriteStatus{"모니터 밝기", std::nullopt, "succeeded", std::nullopt, std::nullopt},
         R"({"label":"모니터 밝기","phase":"succeeded"})"},
        {"read-out without error",
         DiagnosticDDCSnapshot{
             std::nullopt, std::nullopt, {{"모니터 밝기", std::nullopt, std::nullopt, std::nullopt}}, {}},
         R"({"unsupported":[],"values":[{"label":"모니터 밝기"}]})"},
        {"DDC state without read-out", DiagnosticDDCState{false, true, std::nullopt, std::nullopt, {}, std::nullopt},
         R"({"probeBusy":false,"writeBusy":true,"writeStatuses":[]})"},
        {"privacy-preserving profile state",
         DiagnosticColorProfileState{
             "available", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5, {}, std::nullopt},
         R"({"availableProfileCount":5,"profiles":[],"status":"available"})"},
        {"bounds", DiagnosticBounds{-1440, 0, 2560, 1440}, R"({"height":1440,"width":2560,"x":-1440,"y":0})"},
        {"mode", DiagnosticDisplayMode{"1920×1080 · 60 Hz", 1920, 1080, 1920, 1080, 59.94},
         R"({"height":1080,"label":"1920×1080 · 60 Hz","pixelHeight":1080,"pixelWidth":1920,"refreshRate":59.94,"width":1920})"},
    };
    // Comparing the exact string catches an absent member written as null as well as one written
    // by mistake. Absent is not the same as zero or empty: the hardware-details control keeps
    // "currentValue":0 because its optional holds 0, and empty lists stay as [].
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compact(c.value), c.expected);
    }
}

TEST(DiagnosticReportJSONTest, PrivacyPreservingDisplayHasOnlyItsMembers) {
    // Vendor and model number, bounds, current mode, color profile and color path state stay
    // unset, so none of their keys may show up in the written object.
    DiagnosticDisplayRecord display;
    display.reportID = "Display 2";
    display.displayName = "Display 2";
    display.displayKind = "built-in";
    display.isMain = true;
    display.isBuiltin = true;
    display.serial = {"missing", false};
    display.ddc.capability =
        DiagnosticCapability{"unchecked", "t", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}};
    display.ddc.reliability = DiagnosticDDCReliability{};

    const auto json = nlohmann::json(display);
    std::vector<std::string> keys;
    // nlohmann keeps object keys sorted, so the keys arrive in name order and can be compared with
    // a fixed list. An additional key fails the test just as a missing one does.
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    // hardwareBrightnessAvailable is not set above but is expected all the same: a plain Boolean
    // is written with its default, only optionals are left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"ddc", "displayKind", "displayName", "hardwareBrightnessAvailable",
                                              "isBuiltin", "isMain", "reportID", "serial"}));
    EXPECT_EQ(compact(json["serial"]), R"({"isReliable":false,"status":"missing"})");
}

TEST(DiagnosticReportJSONTest, WritesTheSameSortedBytesEveryTime) {
    const DiagnosticReportCoder coder;
    const auto report = fullReport();
    // The same coder writes the same report twice, so state kept in the coder between calls would
    // show up as a difference in the text.
    const auto first = coder.encode(report);
    const auto second = coder.encode(report);
    ASSERT_TRUE(first.succeeded());
    EXPECT_EQ(first.text, second.text);

    // Top-level members in name order, pretty-printed with the writer's " : ".
    std::vector<std::size_t> positions;
    for (const char* key : {"appState", "displays", "documentType", "environment", "flightRecorder", "generatedAt",
                            "hardwareDetailsIncluded", "privacyMode", "schemaVersion"}) {
        // A line break followed by exactly two spaces and a quote pins the key to the top level,
        // since deeper members are indented further. A nested member of the same name therefore
        // cannot satisfy the search.
        const auto position = first.text.find(std::string("\n  \"") + key + "\" : ");
        ASSERT_NE(position, std::string::npos) << key;
        positions.push_back(position);
    }
    // The keys are searched in alphabetical order, so rising positions prove that the text has
    // them in that order too.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_NE(first.text.find("\"generatedAt\" : \"2026-12-12T05:00:00Z\""), std::string::npos);
    EXPECT_NE(first.text.find("\"documentType\" : \"UlvoDiagnosticReport\""), std::string::npos);
    EXPECT_NE(first.text.find("\"schemaVersion\" : 8"), std::string::npos);
    EXPECT_NE(first.text.find("\"vendorNumber\" : 4294967295"), std::string::npos);
}

TEST(DiagnosticReportJSONTest, ValueWithoutJSONFormFailsWithoutText) {
    auto report = fullReport();
    // NaN has no JSON form. The arrow is valid because fullReport gives its only display a current
    // mode.
    report.displays[0].currentMode->refreshRate = std::numeric_limits<double>::quiet_NaN();
    const auto written = DiagnosticReportCoder{}.encode(report);
    EXPECT_FALSE(written.succeeded());
    // A failed write must not hand over a partial document, so the text has to be empty along with
    // the failure flag.
    EXPECT_TRUE(written.text.empty());
}

TEST(DiagnosticReportJSONTest, ReadsBackAsTheMirrorOfItsWriting) {
    const auto report = fullReport();
    const auto text = DiagnosticReportCoder{}.encode(report).text;
    // This trip goes through the text, so it also covers number formatting and the whole-second
    // dates; a date with a fraction would not be expected to compare equal after ISO-8601.
    EXPECT_EQ(nlohmann::json::parse(text).get<DiagnosticReport>(), report);

    // A report left at its defaults apart from the date has no displays and no optional text. It
    // is read from the JSON value directly, without passing through text.
    DiagnosticReport minimal;
    minimal.generatedAt = report.generatedAt;
    EXPECT_EQ(nlohmann::json(minimal).get<DiagnosticReport>(), minimal);
}

TEST(DiagnosticReportJSONTest, ReadingChecksPresenceAndTypesOnly) {
    const auto written = nlohmann::json(fullReport());
    const struct {
        const char* name;
        // The generic lambdas in the table are instantiated with nlohmann::json when they are
        // stored in this type.
        std::function<void(nlohmann::json&)> change;
        bool reads;
    } cases[] = {
        {"another document type and schema",
         [](auto& json) {
             // The reader does not compare these two with its own document type and schema, so a
             // report carrying other values still reads.
             json["documentType"] = "Other";
             json["schemaVersion"] = 99;
         },
         true},
        {"unknown members",
         [](auto& json) {
             // Unknown members are ignored at the top level and inside nested records alike.
             json["extra"] = 1;
             json["displays"][0]["ddc"]["extra"] = "x";
         },
         true},
        {"optional member null", [](auto& json) { json["appState"]["brightnessSyncGroupID"] = nullptr; }, true},
        {"optional record null", [](auto& json) { json["displays"][0]["ddc"]["snapshot"] = nullptr; }, true},
        {"required member missing", [](auto& json) { json["displays"][0]["serial"].erase("isReliable"); }, false},
        {"required member null", [](auto& json) { json["appState"]["statusMessage"] = nullptr; }, false},
        {"integer of the wrong type",
         [](auto& json) { json["displays"][0]["ddc"]["writeStatuses"][0]["requestedRawValue"] = "55"; }, false},
        {"integer beyond its width",
         [](auto& json) { json["displays"][0]["ddc"]["snapshot"]["values"][0]["currentValue"] = 65536; }, false},
        {"date that is not ISO-8601", [](auto& json) { json["generatedAt"] = "12/12/2026"; }, false},
        {"unknown privacy mode", [](auto& json) { json["privacyMode"] = "HardwareDetails"; }, false},
        {"array of the wrong type", [](auto& json) { json["flightRecorder"] = nlohmann::json::object(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case alters its own copy, so one change cannot hide or cause the result of another.
        // The table covers three rules: null stands for absence only where the member is optional,
        // integers must fit their width (65536 is one too many for 16 bits), and the privacy mode
        // must match its raw text exactly.
        auto json = written;
        c.change(json);
        if (c.reads) {
            EXPECT_NO_THROW(json.get<DiagnosticReport>());
        } else {
            EXPECT_THROW(json.get<DiagnosticReport>(), JSONDecodingError);
        }
    }
}

// Every member of every record holds a value of its own, unlike its neighbours' and its
// default, so that a member written or read under another member's name, or not at all, shows.
DiagnosticReport reportWithDistinctMembers() {
    // When a record gains a member, give it a value here that no neighbour of the same type has.
    // With equal values, two swapped names would still read back as an equal report and the test
    // would pass.
    DiagnosticReport report;
    report.documentType = "Document";
    report.schemaVersion = 81;
    report.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
    report.hardwareDetailsIncluded = true;
    report.generatedAt = at("2026-12-12T05:00:01Z");
    report.environment = {"App", "1.2", "34", "Linux 6.1.0"};
    report.appState.statusMessage = "status";
    report.appState.textSize = "large";
    report.appState.appearance = "dark";
    report.appState.brightnessSyncCalibrationCount = 82;
    report.appState.displayGroupCount = 83;
    report.appState.brightnessSyncGroupID = "group";
    report.appState.sceneHotKeyBindingCount = 84;
    report.appState.sceneHotKeyRegisteredCount = 85;

    DiagnosticDisplayRecord display;
    display.reportID = "Display 1";
    display.displayName = "Studio";
    display.displayKind = "external";
    // Booleans have only two values, so neighbours are set to opposite ones: isMain true with
    // isBuiltin false here, and the reverse in the second display. A swap of the two would change
    // both records.
    display.isMain = true;
    display.isBuiltin = false;
    display.vendorNumber = 4'294'967'295u;
    display.modelNumber = 5678;
    display.serial = {"present-redacted", true};
    display.bounds = DiagnosticBounds{-1, 2, 3, 4};
    display.currentMode = DiagnosticDisplayMode{"mode", 5, 6, 7, 8, 59.94};
    display.hardwareBrightnessAvailable = true;
    display.colorProfile = DiagnosticColorProfileState{
        "available", "P3 name", "p3-id", true, false, 9, {{"id", "name", true, false, true}}, "note"};
    display.colorPathLab = DiagnosticColorPathLabState{"matched", "visible"};
    // The two busy flags differ as well, so that reading one under the other's key breaks the
    // comparison.
    display.ddc.probeBusy = true;
    display.ddc.writeBusy = false;
    display.ddc.capability = DiagnosticCapability{
        "confirmed",
        "title",
        "detail",
        at("2026-12-11T05:00:02Z"),
        10u,
        "reason",
        {{"control", "0x10", "supported", 11, 12, "why", at("2026-12-11T05:00:03Z"), at("2026-12-10T05:00:04Z")}}};
    display.ddc.snapshot =
        DiagnosticDDCSnapshot{13u, "error", {{"value", "0x12", 14, 15}}, {{"unsupported", "0x62", "no answer"}}};
    display.ddc.writeStatuses = {{"write", "0x14", "pending", 16, "message"}};
    display.ddc.reliability =
        DiagnosticDDCReliability{"succeeded", "under100ms", 17, 18, 19, "failed", "1to2s", 20, 21, 22};

    // The same record with every optional member, at every depth, absent.
    DiagnosticDisplayRecord bare;
    // The optional records and lists are present here, but the optionals inside them are empty.
    // This reaches absent members at the lowest level, which leaving out the whole record would
    // not.
    bare.reportID = "Display 2";
    bare.displayName = "Bare";
    bare.displayKind = "built-in";
    bare.isMain = false;
    bare.isBuiltin = true;
    bare.serial = {"missing", false};
    bare.colorProfile = DiagnosticColorProfileState{"unavailable", std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt,  23,           {},           std::nullopt};
    bare.ddc.capability = DiagnosticCapability{"unchecked",
                                               "t",
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt,
                                               {{"control", std::nullopt, "unsupported", std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt}}};
    bare.ddc.snapshot = DiagnosticDDCSnapshot{std::nullopt,
                                              std::nullopt,
                                              {{"value", std::nullopt, std::nullopt, std::nullopt}},
                                              {{"unsupported", std::nullopt, "no answer"}}};
    bare.ddc.writeStatuses = {{"write", std::nullopt, "failed", std::nullopt, std::nullopt}};
    bare.ddc.reliability =
        DiagnosticDDCReliability{"notRun", "none", std::nullopt, 24, 25, "noRecord", "none", std::nullopt, 26, 27};
    // Copied from bare and then stripped of its color profile and its whole DDC state, so that the
    // optional records themselves are absent. The name "Bare" is carried over, and the expected
    // text of the third display shows it.
    DiagnosticDisplayRecord least = bare;
    least.reportID = "Display 3";
    least.colorProfile = std::nullopt;
    least.ddc = DiagnosticDDCState{};
    // The order is relied on by index: edits to displays[0] need the filled optionals, and
    // displays[2] is compared as the smallest record.
    report.displays = {display, bare, least};
    report.flightRecorder = {DisplayFlightRecorderEvent::refresh(
        at("2026-12-12T04:59:00Z"), DisplayFlightRecorderRefreshPhase::full, DisplayFlightRecorderOutcome::succeeded, 1,
        DDCReliabilityDurationBucket::under100ms)};
    return report;
}

TEST(DiagnosticReportJSONTest, EveryMemberReadsBackIntoItsOwnPlace) {
    const auto report = reportWithDistinctMembers();
    const auto written = DiagnosticReportCoder{}.encode(report);
    // Stops here on a failed write, because parsing the empty text it leaves would throw and hide
    // the real cause.
    ASSERT_TRUE(written.succeeded());
    EXPECT_EQ(nlohmann::json::parse(written.text).get<DiagnosticReport>(), report);

    // Absent members are left out, not written as null, at every depth.
    const auto json = nlohmann::json::parse(written.text);
    EXPECT_EQ(compact(json["displays"][2]),
              R"({"ddc":{"probeBusy":false,"writeBusy":false,"writeStatuses":[]},"displayKind":"built-in",)"
              R"("displayName":"Bare","hardwareBrightnessAvailable":false,"isBuiltin":true,"isMain":false,)"
              R"("reportID":"Display 3","serial":{"isReliable":false,"status":"missing"}})");
    // Searching the raw text works because no string in this report contains the word null; a
    // sample value with it would fail this check wrongly.
    EXPECT_EQ(written.text.find("null"), std::string::npos);
}

// What a reader is told about a report it cannot read: which member, and what is wrong with it.
TEST(DiagnosticReportJSONTest, ReadingErrorsNameTheMemberAndWhatIsWrongWithIt) {
    // The messages are compared in full, so rewording one in the reader needs the same change
    // here. Null in required text counts as missing, while a wrong type has a wording of its own.
    // Integers are worded differently from the other types: a missing one gives missing key "x",
    // and a fraction such as 1.5 is reported as out of range, just like 65536.
    const auto written = nlohmann::json(reportWithDistinctMembers());
    const struct {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    } cases[] = {
        {"report not an object", [](auto& json) { json = nlohmann::json::array(); },
         "DiagnosticReport is not a JSON object"},
        {"nested record not an object", [](auto& json) { json["displays"][0]["serial"] = "serial"; },
         "DiagnosticSerial is not a JSON object"},
        {"list element not an object", [](auto& json) { json["displays"][0]["ddc"]["capability"]["controls"][0] = 1; },
         "DiagnosticCapabilityControl is not a JSON object"},
        {"text missing", [](auto& json) { json["appState"].erase("statusMessage"); },
         R"(missing value for key "statusMessage")"},
        {"text null", [](auto& json) { json["environment"]["operatingSystemVersion"] = nullptr; },
         R"(missing value for key "operatingSystemVersion")"},
        {"text of another type", [](auto& json) { json["displays"][0]["displayName"] = 5; },
         R"(value for key "displayName" is not text)"},
        {"optional text of another type", [](auto& json) { json["displays"][0]["colorProfile"]["message"] = true; },
         R"(value for key "message" is not text)"},
        {"Boolean of another type", [](auto& json) { json["displays"][0]["isMain"] = "yes"; },
         R"(value for key "isMain" is not a Boolean)"},
        {"optional Boolean of another type",
         [](auto& json) { json["displays"][0]["colorProfile"]["currentProfileIsDefault"] = 1; },
         R"(value for key "currentProfileIsDefault" is not a Boolean)"},
        {"integer missing", [](auto& json) { json["displays"][0]["bounds"].erase("x"); }, R"(missing key "x")"},
        {"integer as text",
         [](auto& json) { json["displays"][0]["ddc"]["writeStatuses"][0]["requestedRawValue"] = "16"; },
         R"("requestedRawValue" is not a number)"},
        {"integer beyond its width",
         [](auto& json) { json["displays"][0]["ddc"]["snapshot"]["values"][0]["currentValue"] = 65536; },
         R"("currentValue" is out of range)"},
        {"integer with a fraction", [](auto& json) { json["displays"][0]["vendorNumber"] = 1.5; },
         R"("vendorNumber" is out of range)"},
        {"number as text", [](auto& json) { json["displays"][0]["currentMode"]["refreshRate"] = "60"; },
         R"(value for key "refreshRate" is not a number)"},
        {"list not an array", [](auto& json) { json["flightRecorder"] = nlohmann::json::object(); },
         R"(value for key "flightRecorder" is not an array)"},
        {"date not ISO-8601", [](auto& json) { json["generatedAt"] = "12/12/2026"; },
         R"(value for key "generatedAt" is not an ISO-8601 date: "12/12/2026")"},
        {"optional date as a number", [](auto& json) { json["displays"][0]["ddc"]["capability"]["lastCheckedAt"] = 5; },
         R"(value for key "lastCheckedAt" is not text)"},
        {"summarized switch missing", [](auto& json) { json["appState"].erase("sceneHotKeysEnabled"); },
         R"(missing value for key "sceneHotKeysEnabled")"},
        {"unknown privacy mode", [](auto& json) { json["privacyMode"] = "HardwareDetails"; },
         R"(unknown privacy mode "HardwareDetails")"},
        {"the first bad member in reading order is named",
         [](auto& json) {
             // The nested member is removed first, yet displayKind is the one reported, since the
             // reader reaches it before it enters ddc. Reordering the reads in the reader would
             // change which fault is named.
             json["displays"][1]["ddc"].erase("probeBusy");
             json["displays"][1].erase("displayKind");
         },
         R"(missing value for key "displayKind")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = written;
        c.change(json);
        try {
            (void)json.get<DiagnosticReport>();
            // Reached only when reading did not throw. It records the failure without leaving the
            // loop, so later cases still run.
            ADD_FAILURE() << "read without an error";
        } catch (const JSONDecodingError& error) {
            // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare
            // pointers. An exception of another type is not caught here and ends the test as a
            // failure.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Converting a double outside the integer's range is undefined behaviour in C++, so the range has
// to be checked before the cast. Each of the four numbers is treated on its own: with NaN for x
// and height, the width of 1920 is kept and only the NaN members become 0.
TEST(DiagnosticBoundsTest, DropsFractionsAndNeverConvertsWhatHasNoIntegerForm) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The edge is 2 to the power of 63. It is one more than the largest 64-bit integer, so as a
    // width it becomes 0. Its negative fits exactly and is kept as x, but as a height it becomes
    // 0, because the size is made non-negative and 2 to the power of 63 does not fit. Fractions go
    // toward zero, so -1440.5 gives -1440 and not -1441.
    const struct {
        const char* name;
        DisplayRect rect;
        DiagnosticBounds expected;
    } cases[] = {
        {"fractions toward zero", {-1440.5, 982.9, 2560.7, 1440.2}, {-1440, 982, 2560, 1440}},
        {"negative size is made non-negative", {100, 50, -1920, -1080}, {100, 50, 1920, 1080}},
        {"not a number", {std::nan(""), 0, 1920, std::nan("")}, {0, 0, 1920, 0}},
        {"infinities", {-infinity, infinity, infinity, 1080}, {0, 0, 0, 1080}},
        {"beyond the 64-bit range", {1e19, -1e300, 9223372036854775808.0, -9223372036854775808.0}, {0, 0, 0, 0}},
        {"the lowest value that fits",
         {-9223372036854775808.0, 0, 0, 0},
         {std::numeric_limits<std::int64_t>::min(), 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiagnosticBounds::make(c.rect), c.expected);
    }
}

// An entry is used only if it is text. A build number stored as the number 140 is not converted to
// "140" but reported as "unknown", like a missing one. A null in place of the dictionary must work
// too, without a throw on lookup.
TEST(DiagnosticEnvironmentTest, TakesOnlyTextEntries) {
    const struct {
        const char* name;
        nlohmann::json bundle;
        const char* appVersion;
        const char* buildVersion;
    } cases[] = {
        {"both present", {{"CFBundleShortVersionString", "1.4.0"}, {"CFBundleVersion", "140"}}, "1.4.0", "140"},
        {"build number stored as a number",
         {{"CFBundleShortVersionString", "1.4.0"}, {"CFBundleVersion", 140}},
         "1.4.0",
         "unknown"},
        {"build missing", {{"CFBundleShortVersionString", "1.4.0"}}, "1.4.0", "unknown"},
        {"empty dictionary", nlohmann::json::object(), "unknown", "unknown"},
        {"no dictionary at all", nullptr, "unknown", "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto environment = DiagnosticEnvironment::current(c.bundle, "Linux 6.1.0 (#1 SMP)");
        // The app name does not come from the dictionary: "Ulvo" is expected for the empty and
        // null ones as well. The system version is passed in by the caller and must come out
        // unchanged.
        EXPECT_EQ(environment, (DiagnosticEnvironment{"Ulvo", c.appVersion, c.buildVersion, "Linux 6.1.0 (#1 SMP)"}));
    }
}

// A report names the system's version for what it is; a report without it is refused.
TEST(DiagnosticEnvironmentTest, WritesAndReadsTheOperatingSystemVersion) {
    const DiagnosticEnvironment environment{"Ulvo", "1.4.0", "140", "Linux 6.1.0 (#1 SMP)"};
    const nlohmann::json written = environment;
    EXPECT_EQ(written, (nlohmann::json{{"appName", "Ulvo"},
                                       {"appVersion", "1.4.0"},
                                       {"buildVersion", "140"},
                                       {"operatingSystemVersion", "Linux 6.1.0 (#1 SMP)"}}));

    EXPECT_EQ(written.get<DiagnosticEnvironment>(), environment);

    // The member is removed from a copy of JSON that has just been read successfully, so its
    // absence is the only possible reason for the throw.
    nlohmann::json without = written;
    without.erase("operatingSystemVersion");
    EXPECT_THROW((void)without.get<DiagnosticEnvironment>(), std::exception);
}

TEST(DiagnosticReportPreviewTest, TextReplacesIllFormedBytes) {
    DiagnosticReportPreview preview;
    // Three kinds of bytes stand side by side. FF can never occur in UTF-8, ED 95 9C is a
    // well-formed three-byte character, and C3 opens a two-byte character that the following quote
    // does not complete.
    preview.data = std::string("{\"a\" : \"") + "\xFF" + "\xED\x95\x9C" + "\xC3" + "\"}";
    // Each bad byte becomes one U+FFFD, written EF BF BD, and the good character stays as it was.
    // The quote after C3 must survive: it is not a continuation byte, so it may not be swallowed
    // with the broken character.
    EXPECT_EQ(preview.text(), "{\"a\" : \"\xEF\xBF\xBD\xED\x95\x9C\xEF\xBF\xBD\"}");

    DiagnosticReportPreview other;
    // Equal data is not enough for equality, since the id counts as well. Only after the id is
    // copied over do the two previews compare equal.
    other.data = preview.data;
    EXPECT_NE(other, preview) << "every preview has its own id";
    other.id = preview.id;
    EXPECT_EQ(other, preview);
}

} // namespace
} // namespace ulvo::test
