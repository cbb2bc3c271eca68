#include "Models/SettingsDocument/SettingsDocument.h"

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
using Error = SettingsDocumentError;

const Date exportDate = *parseISO8601("2026-12-12T05:00:00Z");

ColorAdjustment adjustmentWith(double ColorAdjustment::*field, double value) {
    ColorAdjustment adjustment;
    adjustment.*field = value;
    return adjustment;
}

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

std::string encoded(const SettingsDocument& document) {
    const auto result = SettingsDocumentCoder{}.encode(document);
    EXPECT_TRUE(result.succeeded());
    return result.text;
}

json documentJSON(const Preferences& preferences = {}) {
    return json::parse(encoded(SettingsDocument::exporting(preferences, exportDate)));
}

TEST(SettingsDocumentCoder, ExportWritesSortedPrettyJSONWithISODatesAndReadsBack) {
    const auto preferences = recordWithSavedConfigurations();
    const auto text = encoded(SettingsDocument::exporting(preferences, exportDate));

    EXPECT_EQ(text.rfind("{\n  \"appName\" : \"Ulvo\",\n  \"documentVersion\" : 1,\n  \"exportedAt\" : "
                         "\"2026-12-12T05:00:00Z\",\n  \"preferences\" : {",
                         0),
              0U)
        << text.substr(0, 200);
    // The dates inside the record take the document's form too.
    EXPECT_NE(text.find("\"createdAt\" : \"2026-01-02T03:04:05Z\""), std::string::npos);
    EXPECT_NE(text.find("\"s1\" : \"2026-06-01T07:00:00Z\""), std::string::npos);

    const auto decoded = SettingsDocumentCoder{}.decode(text);
    ASSERT_TRUE(std::holds_alternative<Preferences>(decoded));
    EXPECT_EQ(std::get<Preferences>(decoded), preferences);
}

struct DecodeCase {
    const char* name;
    std::function<std::string()> bytes;
    // Nothing: the document is accepted.
    std::optional<Error> error;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

std::function<std::string()> edited(std::function<void(json&)> edit) {
    return [edit] {
        auto document = documentJSON();
        edit(document);
        return document.dump();
    };
}

class SettingsDocumentDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SettingsDocumentDecoding, AcceptsOnlyThisProgramsVersionOneDocuments) {
    const auto decoded = SettingsDocumentCoder{}.decode(GetParam().bytes());
    if (GetParam().error) {
        ASSERT_TRUE(std::holds_alternative<Error>(decoded));
        const auto& error = std::get<Error>(decoded);
        if (const auto* invalid = std::get_if<Error::InvalidData>(&error.value)) {
            // The reason is checked where it is the point (UndecodableDocumentsSayWhatAndWhere).
            EXPECT_TRUE(std::holds_alternative<Error::InvalidData>(GetParam().error->value));
            EXPECT_FALSE(invalid->reason.empty());
        } else {
            EXPECT_EQ(error, *GetParam().error);
        }
    } else {
        EXPECT_TRUE(std::holds_alternative<Preferences>(decoded));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDocumentDecoding,
    ::
        testing::
            Values(
                DecodeCase{"CurrentName", edited([](json&) {}), std::nullopt},
                DecodeCase{"LegacyName", edited([](json& d) { d["appName"] = "Quillane"; }), std::nullopt},
                DecodeCase{"VersionWrittenAsWholeFloat", edited([](json& d) { d["documentVersion"] = 1.0; }),
                           std::nullopt},
                DecodeCase{"NameInLowerCase", edited([](json& d) { d["appName"] = "ulvo"; }),
                           Error::unsupportedAppName("ulvo")},
                DecodeCase{"OtherProgram", edited([](json& d) { d["appName"] = "Other"; }),
                           Error::unsupportedAppName("Other")},
                DecodeCase{"VersionTwo", edited([](json& d) { d["documentVersion"] = 2; }),
                           Error::unsupportedDocumentVersion(2)},
                DecodeCase{"NameIsCheckedBeforeVersion", edited([](json& d) {
                               d["appName"] = "Other";
                               d["documentVersion"] = 2;
                           }),
                           Error::unsupportedAppName("Other")},
                // The version is looked at only once the whole document has decoded.
                DecodeCase{"VersionTwoWithBrokenRecord", edited([](json& d) {
                               d["documentVersion"] = 2;
                               d["preferences"]["textSize"] = "huge";
                           }),
                           Error::invalidData()},
                DecodeCase{"MissingExportDate", edited([](json& d) { d.erase("exportedAt"); }), Error::invalidData()},
                DecodeCase{"ExportDateAsSeconds", edited([](json& d) { d["exportedAt"] = 802929600; }),
                           Error::invalidData()},
                DecodeCase{"ExportDateNotISO", edited([](json& d) { d["exportedAt"] = "12/12/2026"; }),
                           Error::invalidData()},
                DecodeCase{"MissingPreferences", edited([](json& d) { d.erase("preferences"); }), Error::invalidData()},
                DecodeCase{"MissingName", edited([](json& d) { d.erase("appName"); }), Error::invalidData()},
                DecodeCase{"VersionAsText", edited([](json& d) { d["documentVersion"] = "1"; }), Error::invalidData()},
                DecodeCase{"FractionalVersion", edited([](json& d) { d["documentVersion"] = 1.5; }),
                           Error::invalidData()},
                DecodeCase{"NestedDateInSecondsForm",
                           edited(
                               [](json& d) {
                                   d["preferences"]["profileScheduleLastFiredAtByID"] = json{{"s1", 802929600}};
                               }),
                           Error::invalidData()},
                DecodeCase{"NotJSON", [] { return std::string("{\"appName\": "); }, Error::invalidData()},
                DecodeCase{"Empty", [] { return std::string(); }, Error::invalidData()},
                DecodeCase{"TopLevelArray", [] { return std::string("[1, 2]"); }, Error::invalidData()},
                DecodeCase{
                    "InvalidUTF8",
                    [] {
                        auto text = documentJSON().dump();
                        text.replace(text.find("Ulvo"), 4, "Ul\xff\xfe");
                        return text;
                    },
                    Error::invalidData()},
                DecodeCase{"UnsafeColourValue", edited([](json& d) {
                               d["preferences"]["displayAdjustments"]["k"] =
                                   adjustmentWith(&ColorAdjustment::gamma, 3.5);
                           }),
                           Error::unsafeColorAdjustment("디스플레이 k")},
                DecodeCase{"UnsafeColourInWrongVersion", edited([](json& d) {
                               d["documentVersion"] = 3;
                               d["preferences"]["displayAdjustments"]["k"] =
                                   adjustmentWith(&ColorAdjustment::gamma, 3.5);
                           }),
                           Error::unsupportedDocumentVersion(3)}));

ColorAdjustment unsafe() {
    return adjustmentWith(&ColorAdjustment::contrast, 2.5);
}

DisplayScene sceneNamed(std::string name) {
    DisplayScene scene;
    scene.id = name;
    scene.name = std::move(name);
    return scene;
}

struct SafetyCase {
    const char* name;
    std::function<Preferences()> record;
    // The label of the reported value; nothing when the record is accepted.
    std::optional<std::string> label;
};

void PrintTo(const SafetyCase& c, std::ostream* os) {
    *os << c.name;
}

Preferences withDisplayValue(std::string key, ColorAdjustment adjustment) {
    Preferences preferences;
    preferences.displayAdjustments[std::move(key)] = adjustment;
    return preferences;
}

class ImportedColourSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(ImportedColourSafety, RefusesTheFirstValueOutsideItsRange) {
    const auto error = ColorAdjustmentSafety::validateImportedPreferences(GetParam().record());
    if (GetParam().label) {
        EXPECT_EQ(error, Error::unsafeColorAdjustment(*GetParam().label));
    } else {
        EXPECT_EQ(error, std::nullopt);
    }
}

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
                       auto preferences = withDisplayValue("b", unsafe());
                       preferences.displayAdjustments["a"] = unsafe();
                       return preferences;
                   },
                   "디스플레이 a"},
        SafetyCase{"DisplayValuesBeforePresets",
                   [] {
                       auto preferences = withDisplayValue("z", unsafe());
                       preferences.customPresets.push_back({"p", "밤", unsafe(), DisplayPreset::Kind::custom});
                       return preferences;
                   },
                   "디스플레이 z"},
        SafetyCase{
            "PresetsInListOrder",
            [] {
                Preferences preferences;
                preferences.customPresets.push_back({"p1", "안전", ColorAdjustment{}, DisplayPreset::Kind::custom});
                preferences.customPresets.push_back({"p2", "위험", unsafe(), DisplayPreset::Kind::custom});
                return preferences;
            },
            "프리셋 위험"},
        SafetyCase{"SceneFallback",
                   [] {
                       Preferences preferences;
                       auto scene = sceneNamed("야간");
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
                       scene.softwareAdjustmentsByDisplayIdentity["k"] = unsafe();
                       preferences.customScenes.push_back(scene);
                       return preferences;
                   },
                   "작업 모드 야간 · 디스플레이 k"}));

TEST(SettingsDocumentError, DescriptionsAreTheTextsShownToTheUser) {
    const struct {
        Error error;
        const char* text;
    } cases[] = {
        {Error::unsupportedAppName("ulvo"), "Ulvo 설정 파일이 아닙니다: ulvo"},
        {Error::unsupportedDocumentVersion(2), "지원하지 않는 설정 파일 버전입니다: 2"},
        {Error::fileTooLarge(settingsDocumentMaximumBytes),
         "설정 파일이 너무 큽니다. 최대 1 MB 이하의 Ulvo 설정 파일만 가져올 수 있습니다."},
        {Error::unsafeColorAdjustment("프리셋 밤"),
         "안전 범위를 벗어난 화면 색상값이 있어 가져오기를 중단했습니다: 프리셋 밤"},
        {Error::invalidData(), "설정 파일을 읽을 수 없습니다."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.text);
    }
}

// Every document that cannot be read says what is wrong and where, instead of the same words for
// all of them: the parser's line and column for text that is no JSON, the path for a structure
// JSON allows but an import must not have.
TEST(SettingsDocumentCoder, UndecodableDocumentsSayWhatAndWhere) {
    const std::string valid = documentJSON().dump(2);
    std::string deep = "{\"appName\": ";
    for (int level = 0; level < 100; ++level) deep += "[";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> said;
    } cases[] = {
        {"NaN", "{\n  \"appName\": NaN\n}", {"line 2, column 14", "invalid literal"}},
        {"duplicate key at the top",
         "{\"appName\": \"Ulvo\", \"appName\": \"Other\"}",
         {"the key \"appName\" appears twice", "at the top level"}},
        {"duplicate key inside",
         R"({"appName":"Ulvo","preferences":{"a":{"b":1,"b":2}}})",
         {"the key \"b\" appears twice", "/preferences/a"}},
        {"deep nesting", deep, {"nested more than 64 levels deep"}},
        {"trailing data", valid + "\n{}", {"expected end of input"}},
        {"UTF-16", std::string("\xff\xfe{\0\"\0", 6), {"UTF-16", "save it as UTF-8"}},
        {"invalid UTF-8 in a string", "{\n\"appName\": \"Ul\xff\"}", {"line 2", "UTF-8"}},
        {"a missing key",
         R"({"appName":"Ulvo","documentVersion":1,"exportedAt":"2026-12-12T05:00:00Z"})",
         {"not a settings document", "preferences"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = SettingsDocumentCoder{}.decode(c.bytes);
        ASSERT_TRUE(std::holds_alternative<Error>(decoded));
        const auto* invalid = std::get_if<Error::InvalidData>(&std::get<Error>(decoded).value);
        ASSERT_NE(invalid, nullptr);
        for (const auto& part : c.said) EXPECT_NE(invalid->reason.find(part), std::string::npos) << invalid->reason;
        // The reason quotes the file; a terminal must never receive a control character from it.
        for (const char byte : invalid->reason) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20);
        EXPECT_EQ(std::get<Error>(decoded).describedWith([](std::string text) { return text; }),
                  "설정 파일을 읽을 수 없습니다. (" + invalid->reason + ")");
    }
}

TEST(FileStyleByteCountText, UsesDecimalUnitsWithAdaptivePrecision) {
    const struct {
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
