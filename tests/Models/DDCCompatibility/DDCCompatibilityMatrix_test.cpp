/*
 * Fixes the format of the matrix document: the exact text written, the notices in both languages,
 * the counts per delivery class, and which input is read back or refused. The tests share small
 * builders for a matrix without rows, a row with its optional members set and a row without them,
 * and alter the returned copies for the case at hand. Reading a written document must restore an
 * equal value, while a document with one broken member must raise a decoding error. The last two
 * tests cover the preview object, which turns raw bytes into displayable text and has an identity
 * of its own.
 */
#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Models/DDCCompatibility/DDCCompatibilityMatrixPreview.h"
#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

// The notices are spelled out here instead of being fetched from the class, so any change of
// wording has to be made in both places.
const char* const englishEvidenceNotice =
    "Built from checks you already ran in this app. Generating this table does not probe monitors or write any "
    "DDC/CI value.";
const char* const englishScopeNotice =
    "A screen without its own serial number, or one that currently looks identical to another screen, shares "
    "saved results with same-model screens, so its row shows only what it answered in this session.";
// What Linux does not tell: it names the connector, and Ulvo shows it.
const char* const englishLimitationNotice =
    "Results describe what this computer observed, not the monitor model in general. Linux names the connector a "
    "monitor is plugged into (such as DP-1 or HDMI-A-1) but does not expose the cable, dock, or adapter type, so "
    "this table never claims one.";
const char* const koreanEvidenceNotice = "이미 사용자가 실행한 확인 결과만 모았습니다. 이 표를 만드는 동작은 "
                                         "모니터를 새로 확인하거나 DDC/CI 값을 쓰지 않습니다.";
const char* const koreanScopeNotice = "고유번호가 없거나 지금 다른 화면과 똑같이 보이는 화면은 같은 모델과 저장 "
                                      "결과를 공유하므로, 그 줄에는 이번 세션에 직접 확인한 내용만 표시합니다.";
const char* const koreanLimitationNotice =
    "결과는 이 컴퓨터에서 관찰된 내용이며 모니터 모델 전체의 성질이 아닙니다. Linux는 모니터가 꽂힌 단자의 "
    "이름(DP-1, HDMI-A-1 등)은 알려 주지만 케이블·독·어댑터 종류는 알려주지 않으므로 이 표도 그것을 단정하지 "
    "않습니다.";

// The writer escapes "/" in every text.
std::string escapedSlashes(std::string text) {
    // Moves on by two to get past the backslash and the slash just written; stepping by less would
    // find the same slash again and never end. In "DDC/CI" the slash is at 3, becomes two
    // characters, and the search goes on at 5 with "CI".
    for (std::size_t at = 0; (at = text.find('/', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\/");
    return text;
}

// Dereferences the parse result without checking it, so pass only well-formed ISO 8601 literals.
Date matrixDate(const char* iso) {
    return *parseISO8601(iso);
}

// Sets the date and the English notices and leaves the rest at its defaults. The first test relies
// on those defaults: privacy-preserving mode, no rows, a zero summary, the schema name and version
// 1.
DDCCompatibilityMatrix emptyMatrix() {
    DDCCompatibilityMatrix matrix;
    matrix.generatedAt = matrixDate("2026-03-08T12:00:00Z");
    matrix.evidenceNotice = DDCCompatibilityMatrix::evidenceNoticeText(Language::english);
    matrix.evidenceScopeNotice = DDCCompatibilityMatrix::evidenceScopeNoticeText(Language::english);
    matrix.limitationNotice = DDCCompatibilityMatrix::limitationNoticeText(Language::english);
    return matrix;
}

// A hardware-details row with every optional member present.
DDCCompatibilityRow detailedRow() {
    DDCCompatibilityRow row;
    row.rowID = "display-2";
    row.displayLabel = "Studio Panel";
    row.displayIdentity = "vendor-1234-model-5678-serial-901-external";
    row.isBuiltin = false;
    row.hasReliableSerial = true;
    row.busCount = 2;
    row.deliveryClass = DDCDeliveryClass::partialResponse;
    row.deliveryClassLabel = "Some controls answered";
    // Keep at least one responding code: the refusal test overwrites element 0 of this list in the
    // JSON and expects an error about its type.
    row.respondingCodes = {"0x10", "0x12"};
    row.nonRespondingCodes = {"0x62"};
    row.unstableCodes = {"0x8D"};
    row.lastCheckedDayUTC = "2026-02-28";
    row.lastCheckFailed = false;
    row.evidenceMatchesCurrentConnection = true;
    row.evidenceIsStale = false;
    row.sharedIdentityEvidence = false;
    row.sessionProbeStatus = DDCReliabilityProbeStatus::succeeded;
    row.sessionProbeDurationBucket = DDCReliabilityDurationBucket::oneHundredTo499ms;
    row.sessionWriteStatus = DDCWriteReliabilityStatus::timedOut;
    row.sessionWriteDurationBucket = DDCReliabilityDurationBucket::oneTo2s;
    row.sessionAttemptedWriteCount = 3;
    row.sessionFailedWriteCount = 1;
    return row;
}

// A privacy-preserving row of a display without any evidence.
DDCCompatibilityRow bareRow() {
    // Members not set here keep their defaults, and the expected text for this row further down
    // spells them out: false flags, zero write counts, empty code lists, "none" buckets, "notRun"
    // and "noRecord".
    DDCCompatibilityRow row;
    row.rowID = "display-1";
    row.displayLabel = "External display 1";
    row.deliveryClass = DDCDeliveryClass::notProbedYet;
    row.deliveryClassLabel = "Not probed yet";
    row.sharedIdentityEvidence = true;
    return row;
}

// Writes a JSON value in the pretty layout. A failed write is recorded without stopping the test,
// and whatever text there is goes back to the caller, whose comparison then shows the difference.
std::string written(const nlohmann::json& value) {
    const auto result = JSONWriter(JSONLayout::pretty).write(value);
    EXPECT_TRUE(result.succeeded());
    return result.text;
}

// Compares the full text, so spacing, key order and line breaks are all part of the format. Keys
// are sorted, a space stands on both sides of the colon, empty containers stay on one line as []
// or {}, and no newline follows the last brace.
TEST(DDCCompatibilityMatrixTest, AnEmptyMatrixIsStillACompleteDocument) {
    const auto result = emptyMatrix().jsonData();
    ASSERT_TRUE(result.succeeded());
    // Of the three English notices only the evidence notice contains a slash, in "DDC/CI", so it
    // is the one that needs escaping here.
    EXPECT_EQ(result.text, "{\n"
                           "  \"evidenceNotice\" : \"" +
                               escapedSlashes(englishEvidenceNotice) +
                               "\",\n"
                               "  \"evidenceScopeNotice\" : \"" +
                               std::string(englishScopeNotice) +
                               "\",\n"
                               "  \"generatedAt\" : \"2026-03-08T12:00:00Z\",\n"
                               "  \"limitationNotice\" : \"" +
                               std::string(englishLimitationNotice) +
                               "\",\n"
                               "  \"privacyMode\" : \"privacyPreserving\",\n"
                               "  \"rows\" : [],\n"
                               "  \"schema\" : \"UlvoDDCCompatibilityMatrix\",\n"
                               "  \"summary\" : {\n"
                               "    \"countsByDeliveryClass\" : {},\n"
                               "    \"displayCount\" : 0\n"
                               "  },\n"
                               "  \"version\" : 1\n"
                               "}");
    EXPECT_EQ(emptyMatrix().jsonData(), result) << "the same matrix always gives the same bytes";
}

// The texts are compared as the class returns them, before any writing. The slashes in the Korean
// notices are therefore plain here; escaping is the writer's work.
TEST(DDCCompatibilityMatrixTest, NoticesFollowTheLanguage) {
    using M = DDCCompatibilityMatrix;
    EXPECT_EQ(M::evidenceNoticeText(Language::english), englishEvidenceNotice);
    EXPECT_EQ(M::evidenceScopeNoticeText(Language::english), englishScopeNotice);
    EXPECT_EQ(M::limitationNoticeText(Language::english), englishLimitationNotice);
    EXPECT_EQ(M::evidenceNoticeText(Language::korean), koreanEvidenceNotice);
    EXPECT_EQ(M::evidenceScopeNoticeText(Language::korean), koreanScopeNotice);
    EXPECT_EQ(M::limitationNoticeText(Language::korean), koreanLimitationNotice);
}

// Besides the layout, this fixes the text form of the enum values, such as "100to499ms", "1to2s"
// and "timedOut", which a renamed enumerator must not change. Keys sort by byte value, so
// "lastCheckFailed" comes before "lastCheckedDayUTC" because a capital F is less than a small e.
TEST(DDCCompatibilityMatrixTest, RowsAreWrittenInTheWritersFormat) {
    EXPECT_EQ(written(nlohmann::json(detailedRow())),
              "{\n"
              "  \"busCount\" : 2,\n"
              "  \"deliveryClass\" : \"partialResponse\",\n"
              "  \"deliveryClassLabel\" : \"Some controls answered\",\n"
              "  \"displayIdentity\" : \"vendor-1234-model-5678-serial-901-external\",\n"
              "  \"displayLabel\" : \"Studio Panel\",\n"
              "  \"evidenceIsStale\" : false,\n"
              "  \"evidenceMatchesCurrentConnection\" : true,\n"
              "  \"hasReliableSerial\" : true,\n"
              "  \"isBuiltin\" : false,\n"
              "  \"lastCheckFailed\" : false,\n"
              "  \"lastCheckedDayUTC\" : \"2026-02-28\",\n"
              "  \"nonRespondingCodes\" : [\n"
              "    \"0x62\"\n"
              "  ],\n"
              "  \"respondingCodes\" : [\n"
              "    \"0x10\",\n"
              "    \"0x12\"\n"
              "  ],\n"
              "  \"rowID\" : \"display-2\",\n"
              "  \"sessionAttemptedWriteCount\" : 3,\n"
              "  \"sessionFailedWriteCount\" : 1,\n"
              "  \"sessionProbeDurationBucket\" : \"100to499ms\",\n"
              "  \"sessionProbeStatus\" : \"succeeded\",\n"
              "  \"sessionWriteDurationBucket\" : \"1to2s\",\n"
              "  \"sessionWriteStatus\" : \"timedOut\",\n"
              "  \"sharedIdentityEvidence\" : false,\n"
              "  \"unstableCodes\" : [\n"
              "    \"0x8D\"\n"
              "  ]\n"
              "}");

    // Members without a value are left out, never written as null.
    EXPECT_EQ(written(nlohmann::json(bareRow())), "{\n"
                                                  "  \"deliveryClass\" : \"notProbedYet\",\n"
                                                  "  \"deliveryClassLabel\" : \"Not probed yet\",\n"
                                                  "  \"displayLabel\" : \"External display 1\",\n"
                                                  "  \"hasReliableSerial\" : false,\n"
                                                  "  \"isBuiltin\" : false,\n"
                                                  "  \"nonRespondingCodes\" : [],\n"
                                                  "  \"respondingCodes\" : [],\n"
                                                  "  \"rowID\" : \"display-1\",\n"
                                                  "  \"sessionAttemptedWriteCount\" : 0,\n"
                                                  "  \"sessionFailedWriteCount\" : 0,\n"
                                                  "  \"sessionProbeDurationBucket\" : \"none\",\n"
                                                  "  \"sessionProbeStatus\" : \"notRun\",\n"
                                                  "  \"sessionWriteDurationBucket\" : \"none\",\n"
                                                  "  \"sessionWriteStatus\" : \"noRecord\",\n"
                                                  "  \"sharedIdentityEvidence\" : true,\n"
                                                  "  \"unstableCodes\" : []\n"
                                                  "}");
}

// The count depends on the delivery class of each row and not on the row's identity: the same
// partial row passed twice counts as 2, and with the full one the total is 3.
TEST(DDCCompatibilityMatrixTest, SummaryCountsOnlyTheClassesThatOccur) {
    auto full = detailedRow();
    full.deliveryClass = DDCDeliveryClass::fullResponse;
    const auto partial = detailedRow();
    const auto summary = DDCCompatibilitySummary::fromRows({partial, full, partial});

    EXPECT_EQ(summary.displayCount, 3);
    // Compares parsed JSON values instead of text, so the order of the members in the literal does
    // not matter.
    EXPECT_EQ(
        nlohmann::json(summary),
        nlohmann::json::parse(R"({"displayCount":3,"countsByDeliveryClass":{"fullResponse":1,"partialResponse":2}})"));

    // Without rows the counts must still be present as an empty object, since a summary lacking
    // them is refused on reading.
    const auto empty = DDCCompatibilitySummary::fromRows({});
    EXPECT_EQ(empty.displayCount, 0);
    EXPECT_EQ(nlohmann::json(empty), nlohmann::json::parse(R"({"displayCount":0,"countsByDeliveryClass":{}})"));
}

// Uses one bare and one detailed row, so the round trip covers optional members both absent and
// present.
TEST(DDCCompatibilityMatrixTest, ReadsBackWhatItWrites) {
    auto matrix = emptyMatrix();
    matrix.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
    matrix.rows = {bareRow(), detailedRow()};
    matrix.summary = DDCCompatibilitySummary::fromRows(matrix.rows);
    matrix.schema = "SomethingElse"; // read without being checked
    matrix.version = 7;

    const auto result = matrix.jsonData();
    ASSERT_TRUE(result.succeeded());
    // Equality here includes the odd schema name and version 7, so the reader has to keep the
    // values it finds and not put the defaults in their place.
    EXPECT_EQ(nlohmann::json::parse(result.text).get<DDCCompatibilityMatrix>(), matrix);
}

// Null has to read the same as a missing key for the optional members, although the writer leaves
// them out. This holds for them alone: a null notice is among the refused cases below.
TEST(DDCCompatibilityMatrixTest, OptionalMembersMayBeNullAndUnknownMembersAreIgnored) {
    auto json = nlohmann::json(bareRow());
    // These are the six keys that the detailed row writes and the bare row does not, 22 against
    // 16. A new optional member belongs in this list too.
    for (const char* key : {"displayIdentity", "busCount", "lastCheckedDayUTC", "lastCheckFailed",
                            "evidenceMatchesCurrentConnection", "evidenceIsStale"}) {
        json[key] = nullptr;
    }
    json["somethingNew"] = "kept out";
    EXPECT_EQ(json.get<DDCCompatibilityRow>(), bareRow());
}

TEST(DDCCompatibilityMatrixTest, RefusesDocumentsThatBreakTheFormat) {
    // Builds a fresh document on every call, so the damage done by one case cannot carry over into
    // the next.
    const auto matrixJSON = [] {
        auto matrix = emptyMatrix();
        matrix.rows = {detailedRow()};
        matrix.summary = DDCCompatibilitySummary::fromRows(matrix.rows);
        return nlohmann::json(matrix);
    };
    // Each case spoils one thing in a valid document. The lambdas capture nothing, which is what
    // lets them convert to the plain function pointer. Some values sit right at a limit:
    // 4294967296 is 2^32, one more than an unsigned 32-bit count can hold, and -1 is one below its
    // range. Others, such as "fullresponse" and "HardwareDetails", differ from an accepted name in
    // capitals alone, so names must match exactly.
    const struct {
        const char* name;
        void (*change)(nlohmann::json&);
    } cases[] = {
        {"missing schema", [](nlohmann::json& j) { j.erase("schema"); }},
        {"null notice", [](nlohmann::json& j) { j["limitationNotice"] = nullptr; }},
        {"version as text", [](nlohmann::json& j) { j["version"] = "1"; }},
        {"date with fractions", [](nlohmann::json& j) { j["generatedAt"] = "2026-03-08T12:00:00.5Z"; }},
        {"date as a number", [](nlohmann::json& j) { j["generatedAt"] = 794664000; }},
        {"privacy mode in other capitals", [](nlohmann::json& j) { j["privacyMode"] = "HardwareDetails"; }},
        {"rows not an array", [](nlohmann::json& j) { j["rows"] = nlohmann::json::object(); }},
        {"row without its label", [](nlohmann::json& j) { j["rows"][0].erase("displayLabel"); }},
        {"row with an unknown class", [](nlohmann::json& j) { j["rows"][0]["deliveryClass"] = "fullresponse"; }},
        {"row with an unknown probe status", [](nlohmann::json& j) { j["rows"][0]["sessionProbeStatus"] = "done"; }},
        {"row with an unknown bucket", [](nlohmann::json& j) { j["rows"][0]["sessionWriteDurationBucket"] = "1s"; }},
        {"row with an unknown write status", [](nlohmann::json& j) { j["rows"][0]["sessionWriteStatus"] = "ok"; }},
        {"bus count beyond 32 bits", [](nlohmann::json& j) { j["rows"][0]["busCount"] = 4294967296LL; }},
        {"negative bus count", [](nlohmann::json& j) { j["rows"][0]["busCount"] = -1; }},
        {"optional flag as text", [](nlohmann::json& j) { j["rows"][0]["evidenceIsStale"] = "false"; }},
        {"code that is not text", [](nlohmann::json& j) { j["rows"][0]["respondingCodes"][0] = 16; }},
        {"summary without counts", [](nlohmann::json& j) { j["summary"].erase("countsByDeliveryClass"); }},
        {"count under an unknown class",
         [](nlohmann::json& j) { j["summary"]["countsByDeliveryClass"]["allGood"] = 1; }},
        {"count that is not a number",
         [](nlohmann::json& j) { j["summary"]["countsByDeliveryClass"]["partialResponse"] = "1"; }},
    };
    // Checks the unspoiled document first. If it were refused as well, the cases below would pass
    // without proving anything about their changes.
    ASSERT_NO_THROW(matrixJSON().get<DDCCompatibilityMatrix>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = matrixJSON();
        c.change(json);
        // The type matters: callers can rely on JSONDecodingError for every one of these cases,
        // and an exception of an unrelated type fails the test.
        EXPECT_THROW(json.get<DDCCompatibilityMatrix>(), JSONDecodingError);
    }
}

// Replaces bytes that are not valid UTF-8 with U+FFFD, which is EF BF BD in UTF-8, and leaves the
// rest as it was. The byte FF cannot occur in UTF-8, while EC 99 B8 is a complete three-byte
// character and has to survive.
TEST(DDCCompatibilityMatrixPreviewTest, TextReplacesIllFormedBytes) {
    DDCCompatibilityMatrixPreview preview;
    // The literal is split after \xFF because a hex escape takes in all hex digits that follow,
    // and the "B" would become part of it. The expected text is split at the same place for the
    // same reason.
    preview.data = "{\"displayLabel\" : \"A\xFF"
                   "B \xEC\x99\xB8\"}";
    EXPECT_EQ(preview.text(), "{\"displayLabel\" : \"A\xEF\xBF\xBD"
                              "B \xEC\x99\xB8\"}");

    // E2 opens a three-byte character and 82 continues it, but the data ends there. The cut-off
    // sequence gives one replacement character, not one for each byte.
    preview.data = "\xE2\x82";
    EXPECT_EQ(preview.text(), "\xEF\xBF\xBD");
}

// Two previews with the same data still differ, because each new object gets its own id and the
// comparison takes it into account.
TEST(DDCCompatibilityMatrixPreviewTest, EveryPreviewHasItsOwnIdentity) {
    DDCCompatibilityMatrixPreview first;
    first.data = "{}";
    DDCCompatibilityMatrixPreview second;
    second.data = "{}";
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);

    // A copy keeps the id and so equals its source. Changing the privacy mode then makes them
    // differ under the same id, which shows that equality does not rest on the id alone.
    auto copy = first;
    EXPECT_EQ(copy, first);
    copy.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
    EXPECT_NE(copy, first);
}

} // namespace
} // namespace ulvo
