/*
 * Pins the written form of a VCP dump report and what reading it back accepts. A sample report
 * with one answered and one refused code is the common base: tests compare its exact text, append
 * entries to it or damage its JSON before decoding. The redacted report is built on its own,
 * because privacy is applied while its parts are made. The last two tests cover the pieces an
 * entry consists of, the hex form of the code byte and the message for a silent code.
 */
#include "Models/DDC/Dump/VCPDumpReport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

// Builds a new report on each call, so a test may change its copy freely. The fixed date keeps the
// written text the same on every run.
VCPDumpReport sampleReport() {
    VCPDumpReport report;
    report.generatedAt = *parseISO8601("2025-03-01T09:30:00Z");
    report.privacyMode = VCPDumpPrivacyMode::hardwareDetails;
    // The slash in the name shows that escaping reaches values supplied from outside, not just the
    // built-in labels.
    report.display = VCPDumpDisplay{true, "Studio / Desk", 3};
    report.timedOut = true;
    const auto& order = VCPDumpCode::curatedDumpOrder();
    report.entries.push_back(
        VCPDumpEntry::supported(order.front(), {DDCVCPCode::brightness, 50, 100}, VCPDumpPrivacyMode::hardwareDetails));
    // Index 23 of the dump order is 0xCA, as the expected text below shows; moving codes in that
    // order changes this entry.
    report.entries.push_back(VCPDumpEntry::unsupported(order[23], "이 모니터는 해당 설정 항목에 응답하지 않습니다."));
    return report;
}

TEST(VCPDumpReportTest, WritesSortedPrettyJSONWithEscapedSlashes) {
    const auto written = sampleReport().jsonData();
    ASSERT_TRUE(written.succeeded());
    // The comparison is character for character. nlohmann's own dump() puts no space before the
    // colon and leaves slashes unescaped, so it can't replace the writer unnoticed. Keys are
    // sorted, 50 of 100 becomes "50%", and the refused entry leaves out its raw numbers instead of
    // writing null.
    EXPECT_EQ(written.text, R"({
  "cancelled" : false,
  "capabilitiesMCCS" : "Capabilities\/MCCS not collected in v1",
  "display" : {
    "displayID" : 3,
    "displayName" : "Studio \/ Desk",
    "selectedExternalDisplay" : true
  },
  "entries" : [
    {
      "code" : "0x10",
      "label" : "Luminance \/ Brightness",
      "rawCurrent" : 50,
      "rawMaximum" : 100,
      "status" : "supported",
      "value" : "50%"
    },
    {
      "code" : "0xCA",
      "label" : "OSD \/ Button Control",
      "message" : "이 모니터는 해당 설정 항목에 응답하지 않습니다.",
      "status" : "unsupported"
    }
  ],
  "generatedAt" : "2025-03-01T09:30:00Z",
  "privacyMode" : "hardwareDetails",
  "schema" : "UlvoVCPDumpReport",
  "timedOut" : true,
  "version" : 1
})");
    EXPECT_EQ(sampleReport().jsonString(), written.text);
}

TEST(VCPDumpReportTest, ARedactedReportLeavesOutWhatItDoesNotKnow) {
    DisplaySnapshot display;
    display.id = 5;
    display.name = "Office Monitor";
    VCPDumpReport report;
    report.generatedAt = *parseISO8601("2025-03-01T09:30:00Z");
    // The display has an ID and a real name, so the comparison below shows that redaction drops
    // the first and replaces the second.
    report.display = VCPDumpDisplay::make(display, VCPDumpPrivacyMode::privacyRedacted);
    // The values 70 and 100 go in, but the entry drops them as it is made. If it still held them,
    // the decoded report at the end could not equal this one, since the JSON has no place for
    // them.
    report.entries.push_back(VCPDumpEntry::supported(
        VCPDumpCode::curatedDumpOrder()[1], {DDCVCPCode::contrast, 70, 100}, VCPDumpPrivacyMode::privacyRedacted));

    const auto json = nlohmann::json::parse(*report.jsonString());
    EXPECT_EQ(json["display"],
              nlohmann::json::parse(R"({"displayName":"privacy-redacted","selectedExternalDisplay":true})"));
    EXPECT_EQ(json["entries"][0], nlohmann::json::parse(R"({"code":"0x12","label":"Contrast","status":"supported"})"));
    EXPECT_EQ(json.get<VCPDumpReport>(), report);
}

// The report is written as the dump made it, whatever language the interface shows: a value
// without a scale reads "응답함", a silent code "응답하지 않음", and a failure text is kept as the
// monitor's path gave it, untrimmed.
TEST(VCPDumpReportTest, TheEntriesKeepTheirOwnTextsInTheWrittenFile) {
    auto report = sampleReport();
    report.display.displayName = "작업실 모니터";
    const auto& order = VCPDumpCode::curatedDumpOrder();
    // With a maximum of 0 there is nothing to divide 3 by, so no percentage can be given.
    report.entries.push_back(
        VCPDumpEntry::supported(order[2], {DDCVCPCode::backlightControl, 3, 0}, VCPDumpPrivacyMode::hardwareDetails));
    // Whitespace alone counts as no text and gets the default message; the next entry has a space
    // in front and a newline behind and keeps both.
    report.entries.push_back(VCPDumpEntry::unsupported(order[3], " \n "));
    report.entries.push_back(VCPDumpEntry::unsupported(order[5], " /dev/i2c-7에 쓸 권한이 없습니다.\n"));
    report.entries.push_back(VCPDumpEntry::unsupported(order[6], "The operation was cancelled."));

    const auto written = report.jsonString();
    ASSERT_TRUE(written);
    const auto entries = nlohmann::json::parse(*written).at("entries");
    // Two entries come from the sample and four were added. The check has to stop the test,
    // because operator[] on a const JSON array does not verify its index.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].at("value"), "50%");
    EXPECT_EQ(entries[1].at("message"), "이 모니터는 해당 설정 항목에 응답하지 않습니다.");
    EXPECT_EQ(entries[2].at("value"), "응답함");
    EXPECT_EQ(entries[3].at("message"), "응답하지 않음");
    EXPECT_EQ(entries[4].at("message"), " /dev/i2c-7에 쓸 권한이 없습니다.\n");
    EXPECT_EQ(entries[5].at("message"), "The operation was cancelled.");
    EXPECT_EQ(nlohmann::json::parse(*written).at("display").at("displayName"), "작업실 모니터");
}

TEST(VCPDumpReportTest, ReadsBackWhatItWroteAndAcceptsFailedEntries) {
    const auto original = sampleReport();
    EXPECT_EQ(nlohmann::json::parse(*original.jsonString()).get<VCPDumpReport>(), original);

    auto json = nlohmann::json(original);
    // The sample holds only supported and unsupported entries, so the failed status is put into
    // the JSON by hand.
    json["entries"][1]["status"] = "failed";
    EXPECT_EQ(json.get<VCPDumpReport>().entries[1].status, VCPDumpEntryStatus::failed);
}

TEST(VCPDumpReportTest, RefusesAReportWithAMissingOrUnknownValue) {
    using Edit = void (*)(nlohmann::json&);
    // Lambdas without captures convert to the plain function pointer, so the table needs no
    // std::function. In the last row 65536 is one past the largest 16-bit value; nlohmann's plain
    // conversion would narrow it to 0 without an error, so the reader must check the range itself.
    const std::pair<const char*, Edit> edits[] = {
        {"no schema", [](nlohmann::json& json) { json.erase("schema"); }},
        {"no version", [](nlohmann::json& json) { json.erase("version"); }},
        {"no date", [](nlohmann::json& json) { json.erase("generatedAt"); }},
        {"no privacy mode", [](nlohmann::json& json) { json.erase("privacyMode"); }},
        {"no display", [](nlohmann::json& json) { json.erase("display"); }},
        {"no capabilities text", [](nlohmann::json& json) { json.erase("capabilitiesMCCS"); }},
        {"no time-out flag", [](nlohmann::json& json) { json.erase("timedOut"); }},
        {"no cancellation flag", [](nlohmann::json& json) { json.erase("cancelled"); }},
        {"no entries", [](nlohmann::json& json) { json.erase("entries"); }},
        {"display without its external flag",
         [](nlohmann::json& json) { json["display"].erase("selectedExternalDisplay"); }},
        {"entry without code", [](nlohmann::json& json) { json["entries"][0].erase("code"); }},
        {"entry without label", [](nlohmann::json& json) { json["entries"][0].erase("label"); }},
        {"entry without status", [](nlohmann::json& json) { json["entries"][1].erase("status"); }},
        {"unknown status", [](nlohmann::json& json) { json["entries"][0]["status"] = "partial"; }},
        {"unknown privacy mode", [](nlohmann::json& json) { json["privacyMode"] = "everything"; }},
        {"date that is not ISO-8601", [](nlohmann::json& json) { json["generatedAt"] = "1 March 2025"; }},
        {"raw value beyond 16 bits", [](nlohmann::json& json) { json["entries"][0]["rawCurrent"] = 65536; }},
    };
    for (const auto& [name, edit] : edits) {
        // Each edit gets a new report that would otherwise decode, so an exception can only come
        // from that one change.
        auto json = nlohmann::json(sampleReport());
        edit(json);
        EXPECT_THROW(json.get<VCPDumpReport>(), JSONDecodingError) << name;
    }
}

TEST(VCPDumpCodeTest, WritesTheCodeByteAsTwoUpperCaseDigits) {
    // 0x0A and 0x00 show the padding to two digits; 0x8D and 0xDF show the upper-case letters.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x10, "0x10"}, {0x8D, "0x8D"}, {0x0A, "0x0A"}, {0x00, "0x00"}, {0xDF, "0xDF"}};
    for (const auto& [byte, text] : cases) {
        EXPECT_EQ(VCPDumpCode::hex(byte), text);
    }
}

TEST(VCPDumpEntryTest, ACodeThatDidNotAnswerKeepsAnyNonBlankText) {
    // Index 14 of the dump order is 0x8D, Audio Mute, which the expected entry below relies on.
    const auto& code = VCPDumpCode::curatedDumpOrder()[14];
    // The third text is an ideographic space and a line separator. Both lie outside ASCII, so a
    // blank check that looks at single bytes would take them for a message.
    const std::pair<std::string, std::string> cases[] = {
        {"", "응답하지 않음"},
        {" \n\t\r", "응답하지 않음"},
        {"\u3000\u2028", "응답하지 않음"},
        {" 모니터가 응답하지 않습니다.\n", " 모니터가 응답하지 않습니다.\n"},
    };
    for (const auto& [failure, message] : cases) {
        const auto entry = VCPDumpEntry::unsupported(code, failure);
        // Comparing the whole entry also proves that the value and both raw numbers stay empty.
        EXPECT_EQ(entry, (VCPDumpEntry{"0x8D", "Audio Mute", VCPDumpEntryStatus::unsupported, std::nullopt,
                                       std::nullopt, std::nullopt, message}))
            << failure;
    }
}

} // namespace
} // namespace ulvo
