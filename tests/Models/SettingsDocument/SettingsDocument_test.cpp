/*
 * Exports preferences as a settings document, reads documents back, and checks what an import
 * refuses and in which words. Most decode cases start from one valid document, exported with a
 * fixed date; a case changes its JSON, writes it out again and hands the bytes to the decoder,
 * which answers with either preferences or an error. A second table skips the document and passes
 * preferences straight to the colour range check, to pin its bounds and which bad value is named
 * first. The remaining tests compare user-visible text letter for letter, including the line,
 * column or path of a fault.
 */
#include "Models/SettingsDocument/SettingsDocument.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Models/SettingsDocument/ByteCountText.h"
#include "Models/SettingsDocument/ImportedColorAdjustmentSafety.h"
#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Models/SettingsDocument/SettingsDocumentLimits.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using DocumentError = SettingsDocumentError;

// Fixed, so that the exported text is the same on each run and the first test can compare the date
// literally.
const Date exportDate = *parseISO8601("2026-12-12T05:00:00Z");

// The field is chosen by pointer to member, and the others keep their defaults. A refused value in
// a test can therefore be traced to the one field that was set.
ColorAdjustment adjustmentWith(double ColorAdjustment::*field, double value) {
    ColorAdjustment adjustment;
    adjustment.*field = value;
    return adjustment;
}

// Puts a date in two differently shaped places, a member of a list element and the value of a map
// entry, so that the round trip covers both. The Korean name adds text outside ASCII.
Preferences recordWithSavedConfigurations() {
    Preferences preferences;
    preferences.displayAdjustments["vendor-1-model-2-serial-3-external"] =
        adjustmentWith(&ColorAdjustment::warmth, 0.25);
    DisplaySetupPreset desk;
    desk.id = "desk";
    desk.name = "책상";
    desk.createdAt = *parseISO8601("2026-01-02T03:04:05Z");
    preferences.customSetupPresets.push_back(desk);
    preferences.profileScheduleLastFiredAtByID["s1"] = *parseISO8601("2026-06-01T07:00:00Z");
    return preferences;
}

// EXPECT is used because ASSERT returns without a value and does not compile in a function that
// returns a string. After a failed encode the test is marked as failed, but the caller still gets
// whatever text the result holds.
std::string encoded(const SettingsDocument& document) {
    const auto result = SettingsDocumentCoder{}.encode(document);
    EXPECT_TRUE(result.succeeded());
    return result.text;
}

// Parsing throws if the export is no JSON, which ends the calling test instead of letting it go on
// with an empty value. Without an argument, the record holds the defaults of Preferences.
json documentJSON(const Preferences& preferences = {}) {
    return json::parse(encoded(SettingsDocument::exporting(preferences, exportDate)));
}

TEST(SettingsDocumentCoder, ExportWritesSortedPrettyJSONWithISODatesAndReadsBack) {
    const auto preferences = recordWithSavedConfigurations();
    const auto text = encoded(SettingsDocument::exporting(preferences, exportDate));

    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this prefix. The prefix fixes the order of the four top-level
    // keys, the two-space indent and the space before each colon.
    EXPECT_EQ(text.rfind("{\n  \"appName\" : \"Ulvo\",\n  \"documentVersion\" : 1,\n  \"exportedAt\" : "
                         "\"2026-12-12T05:00:00Z\",\n  \"preferences\" : {",
                         0),
              0U)
        << text.substr(0, 200);
    // The dates inside the record take the document's form too.
    EXPECT_NE(text.find("\"createdAt\" : \"2026-01-02T03:04:05Z\""), std::string::npos);
    // Here the date is the value of a map entry, reached by another path than the member of a list
    // element above.
    EXPECT_NE(text.find("\"s1\" : \"2026-06-01T07:00:00Z\""), std::string::npos);

    // Comparing the whole record also catches a field that is written but not read back, as long
    // as its value here differs from the default.
    const auto decoded = SettingsDocumentCoder{}.decode(text);
    ASSERT_TRUE(std::holds_alternative<Preferences>(decoded));
    EXPECT_EQ(std::get<Preferences>(decoded), preferences);
}

// One row of the decode table. The bytes come from a function, so a document is built when its
// test runs and not while the table is being set up.
struct SettingsDocumentDecodeCase {
    const char* name;
    std::function<std::string()> bytes;
    // Nothing: the document is accepted.
    std::optional<DocumentError> error;
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. Without it, a parameter would be printed as raw bytes.
void PrintTo(const SettingsDocumentDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns a function that exports a fresh document on each call, applies the edit and writes it
// compactly. No case sees the edit of another. The edit is captured by value, because the returned
// function outlives this call.
std::function<std::string()> edited(std::function<void(json&)> edit) {
    return [edit] {
        auto document = documentJSON();
        edit(document);
        return document.dump();
    };
}

class SettingsDocumentDecoding : public ::testing::TestWithParam<SettingsDocumentDecodeCase> {};

// Rows without an error must decode to preferences, the others to an error. Apart from unreadable
// data, errors are compared whole, so the reported name or version number counts as well as the
// kind.
TEST_P(SettingsDocumentDecoding, AcceptsOnlyThisProgramsVersionOneDocuments) {
    const auto decoded = SettingsDocumentCoder{}.decode(GetParam().bytes());
    if (GetParam().error) {
        ASSERT_TRUE(std::holds_alternative<DocumentError>(decoded));
        const auto& error = std::get<DocumentError>(decoded);
        // The expected value is made without a reason while the decoder supplies one, so comparing
        // the two whole would fail. Only the kind is matched here, plus the rule that some reason
        // is given.
        if (const auto* invalid = std::get_if<DocumentError::InvalidData>(&error.value)) {
            // The reason is checked where it is the point (UndecodableDocumentsSayWhatAndWhere).
            EXPECT_TRUE(std::holds_alternative<DocumentError::InvalidData>(GetParam().error->value));
            EXPECT_FALSE(invalid->reason.empty());
        } else {
            EXPECT_EQ(error, *GetParam().error);
        }
    } else {
        EXPECT_TRUE(std::holds_alternative<Preferences>(decoded));
    }
}

// Rows with two faults pin the order of the checks: the structure of the whole document, then the
// program name, then the version, then the colour ranges. A version written as 1.0 is accepted as
// a whole number, while 1.5 and the text "1" count as unreadable data.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDocumentDecoding,
    ::
        testing::
            Values(
                SettingsDocumentDecodeCase{"CurrentName", edited([](json&) {}), std::nullopt},
                SettingsDocumentDecodeCase{"LegacyName", edited([](json& d) { d["appName"] = "Quillane"; }),
                                           std::nullopt},
                SettingsDocumentDecodeCase{"VersionWrittenAsWholeFloat",
                                           edited([](json& d) { d["documentVersion"] = 1.0; }), std::nullopt},
                SettingsDocumentDecodeCase{"NameInLowerCase", edited([](json& d) { d["appName"] = "ulvo"; }),
                                           DocumentError::unsupportedAppName("ulvo")},
                SettingsDocumentDecodeCase{"OtherProgram", edited([](json& d) { d["appName"] = "Other"; }),
                                           DocumentError::unsupportedAppName("Other")},
                SettingsDocumentDecodeCase{"VersionTwo", edited([](json& d) { d["documentVersion"] = 2; }),
                                           DocumentError::unsupportedDocumentVersion(2)},
                SettingsDocumentDecodeCase{"NameIsCheckedBeforeVersion", edited([](json& d) {
                                               // Both values are wrong, and the name is the one
                                               // reported. Swapping the two checks would give an
                                               // unsupported version 2 instead.
                                               d["appName"] = "Other";
                                               d["documentVersion"] = 2;
                                           }),
                                           DocumentError::unsupportedAppName("Other")},
                // The version is looked at only once the whole document has decoded.
                SettingsDocumentDecodeCase{"VersionTwoWithBrokenRecord", edited([](json& d) {
                                               d["documentVersion"] = 2;
                                               // Text where the record cannot take it makes the
                                               // decoding fail, so the result is unreadable data
                                               // although version 2 would be refused too.
                                               d["preferences"]["textSize"] = "huge";
                                           }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"MissingExportDate", edited([](json& d) { d.erase("exportedAt"); }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"ExportDateAsSeconds", edited([](json& d) { d["exportedAt"] = 802929600; }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"ExportDateNotISO", edited([](json& d) { d["exportedAt"] = "12/12/2026"; }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"MissingPreferences", edited([](json& d) { d.erase("preferences"); }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"MissingName", edited([](json& d) { d.erase("appName"); }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"VersionAsText", edited([](json& d) { d["documentVersion"] = "1"; }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"FractionalVersion", edited([](json& d) { d["documentVersion"] = 1.5; }),
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{
                    "NestedDateInSecondsForm",
                    edited(
                        [](json& d) {
                            // A number in place of the date text, inside the record this time: the
                            // ISO form is required at depth as well as for the export date.
                            d["preferences"]["profileScheduleLastFiredAtByID"] = json{{"s1", 802929600}};
                        }),
                    DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"NotJSON", [] { return std::string("{\"appName\": "); },
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"Empty", [] { return std::string(); }, DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"TopLevelArray", [] { return std::string("[1, 2]"); },
                                           DocumentError::invalidData()},
                SettingsDocumentDecodeCase{
                    "InvalidUTF8",
                    [] {
                        // The bad bytes go in after the JSON is written, since the library's dump
                        // throws on strings that are not valid UTF-8.
                        auto text = documentJSON().dump();
                        // The first match is the value of appName, whose key sorts first in the
                        // written text. Four bytes replace four, so the JSON around them stays
                        // intact and only the encoding is wrong.
                        text.replace(text.find("Ulvo"), 4, "Ul\xff\xfe");
                        return text;
                    },
                    DocumentError::invalidData()},
                SettingsDocumentDecodeCase{"UnsafeColourValue", edited([](json& d) {
                                               // A complete adjustment is stored, so the record
                                               // still decodes and the refusal comes from the range
                                               // check. The label in the error is the word for
                                               // display followed by the map key, here k.
                                               d["preferences"]["displayAdjustments"]["k"] =
                                                   adjustmentWith(&ColorAdjustment::gamma, 3.5);
                                           }),
                                           DocumentError::unsafeColorAdjustment("디스플레이 k")},
                SettingsDocumentDecodeCase{"UnsafeColourInWrongVersion", edited([](json& d) {
                                               // Version 3 is reported and not the colour, which
                                               // shows that ranges are looked at only after the
                                               // version has been accepted.
                                               d["documentVersion"] = 3;
                                               d["preferences"]["displayAdjustments"]["k"] =
                                                   adjustmentWith(&ColorAdjustment::gamma, 3.5);
                                           }),
                                           DocumentError::unsupportedDocumentVersion(3)}));

// The contrast of 2.5 lies outside the accepted range. Cases that are about order or labels use
// this value where the exact bound does not matter.
ColorAdjustment unsafe() {
    return adjustmentWith(&ColorAdjustment::contrast, 2.5);
}

// The id is copied from the name before the name is moved away; the other order would leave the id
// with a moved-from string.
DisplayScene sceneNamed(std::string name) {
    DisplayScene scene;
    scene.id = name;
    scene.name = std::move(name);
    return scene;
}

// One row for the range check. It carries a record instead of document text, so values that JSON
// cannot hold, such as NaN and infinity, can be tested too.
struct SafetyCase {
    const char* name;
    std::function<Preferences()> record;
    // The label of the reported value; nothing when the record is accepted.
    std::optional<std::string> label;
};

void PrintTo(const SafetyCase& c, std::ostream* os) {
    *os << c.name;
}

// Makes a record with a single display entry. Cases that need a second bad value add it to the
// returned record.
Preferences withDisplayValue(std::string key, ColorAdjustment adjustment) {
    Preferences preferences;
    preferences.displayAdjustments[std::move(key)] = adjustment;
    return preferences;
}

class ImportedColourSafety : public ::testing::TestWithParam<SafetyCase> {};

// The check returns an optional error, so comparing it with an expected error also fails properly
// when nothing was reported.
TEST_P(ImportedColourSafety, RefusesTheFirstValueOutsideItsRange) {
    const auto error = ColorAdjustmentSafety::validateImportedPreferences(GetParam().record());
    if (GetParam().label) {
        EXPECT_EQ(error, DocumentError::unsafeColorAdjustment(*GetParam().label));
    } else {
        EXPECT_EQ(error, std::nullopt);
    }
}

// Software brightness is accepted from 0.1 to 1.5 with both ends included: 1.5 passes and
// 1.5000001 does not. The later rows hold more than one value and fix which of them is named, as
// only the first bad one is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportedColourSafety,
    ::testing::Values(
        SafetyCase{"BrightnessAtLowestBound",
                   [] { return withDisplayValue("d", adjustmentWith(&ColorAdjustment::softwareBrightness, 0.1)); },
                   std::nullopt},
        SafetyCase{"BrightnessAtHighestBound",
                   [] { return withDisplayValue("d", adjustmentWith(&ColorAdjustment::softwareBrightness, 1.5)); },
                   std::nullopt},
        SafetyCase{"GainOfZero", [] { return withDisplayValue("d", adjustmentWith(&ColorAdjustment::redGain, 0)); },
                   std::nullopt},
        SafetyCase{
            "BrightnessJustAbove",
            [] { return withDisplayValue("d", adjustmentWith(&ColorAdjustment::softwareBrightness, 1.5000001)); },
            "디스플레이 d"},
        SafetyCase{
            "BrightnessJustBelow",
            [] { return withDisplayValue("d", adjustmentWith(&ColorAdjustment::softwareBrightness, 0.0999999)); },
            "디스플레이 d"},
        SafetyCase{"WarmthNotANumber",
                   [] {
                       // Every ordered comparison with NaN is false, so a check that only asks
                       // whether a value is below the minimum or above the maximum would let it
                       // through.
                       return withDisplayValue(
                           "d", adjustmentWith(&ColorAdjustment::warmth, std::numeric_limits<double>::quiet_NaN()));
                   },
                   "디스플레이 d"},
        SafetyCase{"ChannelGammaInfinite",
                   [] {
                       return withDisplayValue(
                           "d", adjustmentWith(&ColorAdjustment::blueGamma, std::numeric_limits<double>::infinity()));
                   },
                   "디스플레이 d"},
        SafetyCase{"DisplayKeysInAscendingOrder",
                   [] {
                       // The entry b is inserted first, yet a is reported: the order of the keys
                       // decides, not the order of insertion.
                       auto preferences = withDisplayValue("b", unsafe());
                       preferences.displayAdjustments["a"] = unsafe();
                       return preferences;
                   },
                   "디스플레이 a"},
        SafetyCase{"DisplayValuesBeforePresets",
                   [] {
                       // The display key z sorts after the preset id p but is still reported
                       // first, because display values are checked as a group before the presets.
                       auto preferences = withDisplayValue("z", unsafe());
                       preferences.customPresets.push_back({"p", "밤", unsafe(), DisplayPreset::Kind::custom});
                       return preferences;
                   },
                   "디스플레이 z"},
        SafetyCase{
            "PresetsInListOrder",
            [] {
                Preferences preferences;
                // The first preset holds default values and passes, so the check has to go on to
                // the second. The label uses the preset's name and not its id p2.
                preferences.customPresets.push_back({"p1", "안전", ColorAdjustment{}, DisplayPreset::Kind::custom});
                preferences.customPresets.push_back({"p2", "위험", unsafe(), DisplayPreset::Kind::custom});
                return preferences;
            },
            "프리셋 위험"},
        SafetyCase{"SceneFallback",
                   [] {
                       Preferences preferences;
                       auto scene = sceneNamed("야간");
                       // Both values of the scene are bad. The fallback is checked first, and its
                       // label is the scene name alone, without a display key.
                       scene.fallbackAdjustment = unsafe();
                       scene.softwareAdjustmentsByDisplayIdentity["k"] = unsafe();
                       preferences.customScenes.push_back(scene);
                       return preferences;
                   },
                   "작업 모드 야간"},
        SafetyCase{"SceneDisplayValueWithoutFallback",
                   [] {
                       Preferences preferences;
                       auto scene = sceneNamed("야간");
                       // With no fallback set, the check reaches the value for one display, and
                       // the label joins the scene name and the key k to show which entry is
                       // meant.
                       scene.softwareAdjustmentsByDisplayIdentity["k"] = unsafe();
                       preferences.customScenes.push_back(scene);
                       return preferences;
                   },
                   "작업 모드 야간 · 디스플레이 k"}));

// Unreadable data made without a reason gives the bare sentence, with no empty parentheses after
// it. The size limit goes in as a byte count and comes out as 1 MB.
TEST(SettingsDocumentError, DescriptionsAreTheTextsShownToTheUser) {
    const struct {
        DocumentError error;
        const char* text;
    } cases[] = {
        {DocumentError::unsupportedAppName("ulvo"), "Ulvo 설정 파일이 아닙니다: ulvo"},
        {DocumentError::unsupportedDocumentVersion(2), "지원하지 않는 설정 파일 버전입니다: 2"},
        {DocumentError::fileTooLarge(settingsDocumentMaximumBytes),
         "설정 파일이 너무 큽니다. 최대 1 MB 이하의 Ulvo 설정 파일만 가져올 수 있습니다."},
        {DocumentError::unsafeColorAdjustment("프리셋 밤"),
         "안전 범위를 벗어난 화면 색상값이 있어 가져오기를 중단했습니다: 프리셋 밤"},
        {DocumentError::invalidData(), "설정 파일을 읽을 수 없습니다."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.text);
    }
}

// Every document that cannot be read says what is wrong and where, in the words of the message it
// ends (translated where it is shown), instead of the same words for all of them: the line and
// column for text that is no JSON, the path for a structure JSON allows but an import must not have.
TEST(SettingsDocumentCoder, UndecodableDocumentsSayWhatAndWhere) {
    const std::string valid = documentJSON().dump(2);
    // The dump does not end in a line break, so the number of lines is one more than the number of
    // breaks. Both cases that append to the valid document count from here.
    const auto validLines = static_cast<std::size_t>(std::count(valid.begin(), valid.end(), '\n')) + 1;
    // The brackets are never closed, so this text is also cut short. Expecting the nesting error
    // shows that the depth is checked while reading, before the end of the text is reached.
    std::string deep = "{\"appName\": ";
    for (int level = 0; level < 100; ++level) deep += "[";
    // The document's object and 63 arrays are open when the 65th level starts: the key that
    // leads to the first array, then the index of each array but the one being read.
    std::string deepWhere = "/appName";
    // Of the 63 open arrays, the innermost is still being read and adds no index, which leaves 62
    // steps after the key.
    for (int level = 0; level < 62; ++level) deepWhere += "/0";
    // Positions count from 1. In the NaN case two spaces, nine characters of quoted key, the colon
    // and a space come first, so N is character 14. In the Korean key each syllable takes three
    // bytes but counts once, which puts x at 8 and not at 12. A text that ends early is reported
    // one past its last character.
    const struct {
        const char* name;
        // A std::string and not a C string, because some cases contain NUL bytes. Those pass an
        // explicit length; without it, construction would stop at the first NUL and the case would
        // lose its point.
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"not JSON at all", "settings", "1번째 줄, 1번째 글자: JSON 값이 와야 할 곳에 다른 글자가 있습니다"},
        {"empty", "", "1번째 줄, 1번째 글자: 파일이 문서 중간에서 끝납니다"},
        {"NaN", "{\n  \"appName\": NaN\n}", "2번째 줄, 14번째 글자: JSON 값이 와야 할 곳에 다른 글자가 있습니다"},
        {"columns count characters, not bytes", "{\"이름\": x}",
         "1번째 줄, 8번째 글자: JSON 값이 와야 할 곳에 다른 글자가 있습니다"},
        {"cut short", "{\"appName\": ", "1번째 줄, 13번째 글자: 파일이 문서 중간에서 끝납니다"},
        // Where the parser stands: at the end of what it read in the colon's place.
        {"a colon missing", "{\"appName\" \"Ulvo\"}", "1번째 줄, 17번째 글자: 키 뒤에 콜론(:)이 없습니다"},
        {"a line break inside quotes", "{\"appName\": \"Ul\nvo\"}",
         "1번째 줄, 16번째 글자: 따옴표 안에 줄바꿈이나 제어 문자가 그대로 들어 있습니다"},
        {"duplicate key at the top", "{\"appName\": \"Ulvo\", \"appName\": \"Other\"}",
         "\"appName\" 키가 최상위 객체에 두 번 있습니다"},
        {"duplicate key inside", R"({"appName":"Ulvo","preferences":{"a":{"b":1,"b":2}}})",
         "\"b\" 키가 /preferences/a 객체에 두 번 있습니다"},
        {"deep nesting", deep, "값이 64단계보다 깊게 중첩되어 있습니다(위치: " + deepWhere + ")"},
        {"trailing data", valid + "\n{}",
         std::to_string(validLines + 1) + "번째 줄, 1번째 글자: 문서가 끝난 뒤에 다른 내용이 더 있습니다"},
        // The parser would stop at a NUL as at the end of the text and never read what follows.
        {"a NUL after a whole document", valid + std::string("\0garbage", 8),
         std::to_string(validLines) +
             "번째 줄, 2번째 글자: NUL 문자(0 바이트)가 있습니다. 설정 파일은 텍스트여야 합니다"},
        {"a NUL inside a string", std::string("{\"appName\": \"Ul\0vo\"}", 20),
         "1번째 줄, 16번째 글자: NUL 문자(0 바이트)가 있습니다. 설정 파일은 텍스트여야 합니다"},
        {"UTF-16", std::string("\xff\xfe{\0\"\0", 6), "파일이 UTF-16 텍스트입니다. UTF-8로 저장한 뒤 다시 가져오세요"},
        {"invalid UTF-8 in a string", "{\n\"appName\": \"Ul\xff\"}",
         "2번째 줄, 15번째 글자: UTF-8 텍스트가 아닌 바이트가 있습니다"},
        {"a missing key", R"({"appName":"Ulvo","documentVersion":1,"exportedAt":"2026-12-12T05:00:00Z"})",
         "JSON이지만 Ulvo 설정 문서가 아닙니다: \"preferences\" 항목이 없습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = SettingsDocumentCoder{}.decode(c.bytes);
        ASSERT_TRUE(std::holds_alternative<DocumentError>(decoded));
        const auto* invalid = std::get_if<DocumentError::InvalidData>(&std::get<DocumentError>(decoded).value);
        // Has to stop the test, since the next lines read through this pointer.
        ASSERT_NE(invalid, nullptr);
        EXPECT_EQ(invalid->reason, c.reason);
        EXPECT_EQ(invalid->reason.find("parse"), std::string::npos) << "none of the parser's own words";
        // The function passed in stands for the translation and returns its text unchanged, so the
        // Korean sentence can be compared directly. It also fixes how the reason is appended, in
        // parentheses after the full stop.
        EXPECT_EQ(std::get<DocumentError>(decoded).describedWith([](std::string text) { return text; }),
                  "설정 파일을 읽을 수 없습니다. (" + c.reason + ")");
    }
}

// A key from the file is quoted as it is, and echoed for where the text goes: as visible escapes
// for a terminal or the interface, unchanged for a JSON document (whose writer escapes it).
TEST(SettingsDocumentCoder, AKeyFromTheFileIsEchoedForWhereTheTextGoes) {
    // The duplicate key is the means to get text from the file into a message. It holds an escape
    // character, written as a JSON escape that the decoder resolves, and a right-to-left override
    // given as raw UTF-8.
    const auto decoded = SettingsDocumentCoder{}.decode("{\"a\\u001b[31m\u202E\": 1, \"a\\u001b[31m\u202E\": 2}");
    ASSERT_TRUE(std::holds_alternative<DocumentError>(decoded));
    const auto& error = std::get<DocumentError>(decoded);
    const auto same = [](std::string text) { return text; };
    // Without a target the invisible characters are spelled out, so they cannot change the colour
    // or direction of the text around them.
    EXPECT_EQ(error.describedWith(same),
              "설정 파일을 읽을 수 없습니다. (\"a\\x1b[31m\\u{202e}\" 키가 최상위 객체에 두 번 있습니다)");
    // For a JSON document the same characters come through raw. Spelling them out here would have
    // the JSON writer escape the backslashes again.
    EXPECT_EQ(error.describedWith(same, EchoTarget::jsonDocument),
              "설정 파일을 읽을 수 없습니다. (\"a\x1b[31m\u202E\" 키가 최상위 객체에 두 번 있습니다)");
}

// Units step by 1000, kilobytes have no decimals, megabytes show up to one and gigabytes up to
// two. So 1,499 bytes give 1 KB, and 1,048,576 bytes are 1.048576 MB, shown as 1 MB with the zero
// dropped. Rounding can move a value up a unit: 999,999 bytes become 1 MB and not 1000 KB.
TEST(FileStyleByteCountText, UsesDecimalUnitsWithAdaptivePrecision) {
    const struct {
        // The largest case, 2,250,000,000, does not fit a signed 32-bit integer.
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},      {1, "1 byte"},     {999, "999 bytes"},  {1'000, "1 KB"},       {1'499, "1 KB"},
        {999'499, "999 KB"}, {999'999, "1 MB"}, {1'048'576, "1 MB"}, {1'500'000, "1.5 MB"}, {2'250'000'000, "2.25 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileStyleByteCountText(c.bytes), c.text) << c.bytes;
    }
}

} // namespace
} // namespace ulvo
