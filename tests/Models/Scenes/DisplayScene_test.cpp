/*
 * Covers DisplayScene in three areas: the built-in list, the choice of adjustment and of shown
 * name, and the JSON form. The built-ins are compared with a table written out here, so changing a
 * shipped value means changing both. The JSON tests share one imported custom scene with two
 * displays and two hardware actions; round trips compare it whole, while the strict decoding suite
 * damages a fresh encoded copy in one place per case and expects either success or
 * JSONDecodingError.
 */
#include "Models/Scenes/DisplayScene.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

// One expected built-in. koreanName is not stored in the scene; it is compared with what
// displayName returns for Korean, while name serves as both the stored and the English name.
struct BuiltInRow {
    std::string id;
    std::string name;
    std::string koreanName;
    double softwareBrightness;
    double contrast;
    double redGain;
    double greenGain;
    double blueGain;
    double warmth;
};

TEST(DisplaySceneBuiltIns, HoldTheFiveScenesWithOnlyAFallback) {
    const std::vector<BuiltInRow> expected{
        {"work", "Work", "업무", 0.94, 1.02, 1, 1, 0.97, 0.1},
        {"night", "Night", "야간", 0.7, 0.94, 1.04, 0.98, 0.82, 0.58},
        {"design", "Design", "디자인", 1, 1, 1, 1, 1, 0},
        {"meeting", "Meeting", "회의", 1.12, 1.03, 1, 1, 0.98, 0.05},
        {"movie", "Movie", "영화", 0.98, 1.16, 1.03, 1, 0.93, 0.22},
    };
    const auto& scenes = DisplayScene::builtIns();
    // Stops the test on a size mismatch, since the loop below indexes scenes by the length of the
    // expected table.
    ASSERT_EQ(scenes.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const auto& row = expected[index];
        SCOPED_TRACE(row.id);
        ColorAdjustment adjustment;
        adjustment.softwareBrightness = row.softwareBrightness;
        adjustment.contrast = row.contrast;
        adjustment.redGain = row.redGain;
        adjustment.greenGain = row.greenGain;
        adjustment.blueGain = row.blueGain;
        adjustment.warmth = row.warmth;
        // Per-display adjustments and hardware actions keep their defaults here, so the comparison
        // expects built-ins to carry nothing but the fallback.
        DisplayScene scene;
        scene.id = row.id;
        scene.name = row.name;
        scene.kind = DisplayScene::Kind::builtIn;
        scene.fallbackAdjustment = adjustment;
        EXPECT_EQ(scenes[index], scene);
        EXPECT_EQ(scenes[index].displayName(Language::korean), row.koreanName);
        EXPECT_EQ(scenes[index].displayName(Language::english), row.name);
    }
    // Index 2 is the design scene. Its row of ones with zero warmth has to equal a default
    // ColorAdjustment, which ties the neutral scene to the type's own defaults.
    EXPECT_EQ(scenes[2].fallbackAdjustment, ColorAdjustment{});
}

TEST(DisplaySceneAdjustment, EntryThenFallbackThenNothing) {
    ColorAdjustment warm;
    warm.warmth = 0.4;
    DisplayScene custom;
    custom.id = "custom-1";
    custom.name = "Evening";
    custom.softwareAdjustmentsByDisplayIdentity["display-a"] = warm;
    EXPECT_EQ(custom.adjustment("display-a"), warm);
    // Without a fallback, a display that has no entry gets nullopt, not a neutral adjustment, so
    // callers can tell "leave alone" from "reset".
    EXPECT_EQ(custom.adjustment("display-b"), std::nullopt);

    ColorAdjustment dim;
    dim.softwareBrightness = 0.6;
    custom.fallbackAdjustment = dim;
    // Adding a fallback must not disturb a display that has its own entry; only display-b changes
    // its answer.
    EXPECT_EQ(custom.adjustment("display-a"), warm);
    EXPECT_EQ(custom.adjustment("display-b"), dim);

    // A built-in has no per-display entries, so any identity falls through to the same fallback.
    const auto& work = DisplayScene::builtIns().front();
    EXPECT_EQ(work.adjustment("display-a"), work.fallbackAdjustment);
    EXPECT_EQ(work.adjustment("display-b"), work.fallbackAdjustment);
}

// A Korean name is expected only when three things hold together: the kind is builtIn, the id is a
// known scene id and the language is Korean. Otherwise the stored name is shown.
struct DisplayNameCase {
    const char* name;
    DisplayScene::Kind kind;
    const char* id;
    Language language;
    const char* expected;
};

void PrintTo(const DisplayNameCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySceneDisplayName : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplaySceneDisplayName, FollowsKindIdAndLanguage) {
    const auto& c = GetParam();
    DisplayScene scene;
    scene.id = c.id;
    // Differs from every built-in name, so the result shows whether it came from the stored field
    // or from the translation.
    scene.name = "Stored Name";
    scene.kind = c.kind;
    EXPECT_EQ(scene.displayName(c.language), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySceneDisplayName,
    ::testing::Values(
        DisplayNameCase{"BuiltInDesignKorean", DisplayScene::Kind::builtIn, "design", Language::korean, "디자인"},
        DisplayNameCase{"BuiltInDesignEnglish", DisplayScene::Kind::builtIn, "design", Language::english,
                        "Stored Name"},
        DisplayNameCase{"CustomWithBuiltInId", DisplayScene::Kind::custom, "meeting", Language::korean, "Stored Name"},
        DisplayNameCase{"BuiltInUnknownId", DisplayScene::Kind::builtIn, "focus", Language::korean, "Stored Name"},
        // "coding" is a preset id, not a scene id.
        DisplayNameCase{"PresetIdIsNoSceneId", DisplayScene::Kind::builtIn, "coding", Language::korean, "Stored Name"}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a fresh custom scene on each call, so a test may edit its copy freely. It has no
// fallback, a non-ASCII name, two displays with different adjustments, and two actions that fill
// different optional fields.
DisplayScene importedScene() {
    ColorAdjustment left;
    left.softwareBrightness = 0.85;
    left.blueGain = 0.9;
    ColorAdjustment right;
    right.outputFilter = OutputFilter::invert;
    DisplaySceneHardwareAction brightness;
    brightness.id = "action-1";
    brightness.targetDisplayIdentityRawValue = "vendor-1234-model-5678-serial-901-external";
    brightness.kind = DisplaySceneHardwareAction::Kind::brightness;
    brightness.normalizedValue = 0.45;
    DisplaySceneHardwareAction input;
    input.id = "action-2";
    input.kind = DisplaySceneHardwareAction::Kind::inputSource;
    input.vcpCodeRawValue = 0x60;
    input.rawValue = 0x0F;
    input.note = "DisplayPort 1";

    DisplayScene scene;
    scene.id = "4A0F6C1E-2B7D-4F0E-8E55-1D9C3A7B5E21";
    scene.name = "회의실";
    scene.kind = DisplayScene::Kind::custom;
    scene.softwareAdjustmentsByDisplayIdentity = {{"vendor-1234-model-5678-serial-901-external", left},
                                                  {"vendor-1234-model-5678-serial-902-external", right}};
    // The order counts: later tests expect the inputSource action at index 1 and damage the
    // brightness action at index 0.
    scene.hardwareActions = {brightness, input};
    return scene;
}

TEST(DisplaySceneJSON, ReadsBackEveryField) {
    auto withFallback = importedScene();
    // A default-valued fallback is still a present one, so it must survive the round trip and not
    // collapse into "none".
    withFallback.fallbackAdjustment = ColorAdjustment{};
    // The three scenes cover no fallback, a neutral fallback and a built-in with empty
    // collections; index 4 is the movie scene.
    for (const auto& scene : {importedScene(), withFallback, DisplayScene::builtIns()[4]}) {
        const json encoded = scene;
        EXPECT_EQ(encoded.get<DisplayScene>(), scene) << encoded.dump();
    }
    const json encoded = importedScene();
    EXPECT_EQ(encoded.at("hardwareActions").size(), 2U);
    EXPECT_EQ(encoded.at("hardwareActions").at(1).at("kind"), "inputSource");
    EXPECT_EQ(encoded.at("softwareAdjustmentsByDisplayIdentity").size(), 2U);
}

TEST(DisplaySceneJSON, WritesEmptyCollectionsAndLeavesOutAMissingFallback) {
    DisplayScene scene;
    scene.id = "s";
    scene.name = "Empty";
    scene.kind = DisplayScene::Kind::custom;
    const json encoded = scene;
    // Both collections are required when decoding, so the encoder must write them even when empty.
    // The optional fallback is the only field left out.
    EXPECT_EQ(encoded, (json{{"id", "s"},
                             {"name", "Empty"},
                             {"kind", "custom"},
                             {"softwareAdjustmentsByDisplayIdentity", json::object()},
                             {"hardwareActions", json::array()}}));
}

TEST(DisplaySceneJSON, NullFallbackReadsAsNoneAndIsWrittenBackWithoutTheKey) {
    // The scene has no fallback, so this assignment creates the key with a null value.
    json stored = importedScene();
    stored["fallbackAdjustment"] = nullptr;
    const auto decoded = stored.get<DisplayScene>();
    EXPECT_EQ(decoded.fallbackAdjustment, std::nullopt);
    EXPECT_FALSE(json(decoded).contains("fallbackAdjustment"));
}

// The edit function receives a complete, valid stored scene and changes it in place. It is a plain
// function pointer, so the lambdas given to it cannot capture anything.
struct SceneDecodeCase {
    const char* name;
    void (*edit)(json&);
    bool decodes;
};

void PrintTo(const SceneDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySceneDecoding : public ::testing::TestWithParam<SceneDecodeCase> {};

TEST_P(DisplaySceneDecoding, IsStrict) {
    // Encoded anew for each case, so one edit never leaks into the next.
    json stored = importedScene();
    GetParam().edit(stored);
    if (GetParam().decodes) {
        EXPECT_NO_THROW(stored.get<DisplayScene>());
    } else {
        EXPECT_THROW(stored.get<DisplayScene>(), JSONDecodingError);
    }
}

// Unknown keys are tolerated, but required keys must be present and of the right type: an empty
// action list passes, while a missing or null one does not. The nested cases show that one bad
// adjustment or action makes the whole scene fail instead of being dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySceneDecoding,
    ::testing::Values(
        SceneDecodeCase{"EmptyActionList", [](json& j) { j["hardwareActions"] = json::array(); }, true},
        SceneDecodeCase{"ExtraKey", [](json& j) { j["version"] = 2; }, true},
        SceneDecodeCase{"MissingActionList", [](json& j) { j.erase("hardwareActions"); }, false},
        SceneDecodeCase{"NullActionList", [](json& j) { j["hardwareActions"] = nullptr; }, false},
        SceneDecodeCase{"MissingAdjustmentMap", [](json& j) { j.erase("softwareAdjustmentsByDisplayIdentity"); },
                        false},
        SceneDecodeCase{"AdjustmentMapIsList",
                        [](json& j) { j["softwareAdjustmentsByDisplayIdentity"] = json::array(); }, false},
        SceneDecodeCase{"MissingKind", [](json& j) { j.erase("kind"); }, false},
        SceneDecodeCase{"UnknownKind", [](json& j) { j["kind"] = "shared"; }, false},
        SceneDecodeCase{"MissingName", [](json& j) { j.erase("name"); }, false},
        SceneDecodeCase{"BadNestedAdjustment",
                        [](json& j) { j["softwareAdjustmentsByDisplayIdentity"].begin()->erase("warmth"); }, false},
        SceneDecodeCase{"BadFallback",
                        [](json& j) {
                            // A fallback, once present and not null, must be a complete
                            // adjustment; warmth alone is not filled up with defaults.
                            j["fallbackAdjustment"] = json{{"warmth", 0}};
                        },
                        false},
        SceneDecodeCase{"BadNestedAction", [](json& j) { j["hardwareActions"][0]["kind"] = "volume"; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
