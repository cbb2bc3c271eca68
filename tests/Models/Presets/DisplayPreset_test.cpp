/*
 * Checks the built-in display presets, the name a preset shows and its JSON form. The built-in
 * list is compared row by row, in order. A shown name is translated only for a built-in preset
 * with a known id, and is otherwise the stored name. The JSON tests share customPreset(): it is
 * written, read back and then edited, to show that a missing or mistyped member is refused while
 * an extra key is ignored.
 */
#include "Models/Presets/DisplayPreset.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

// The rows below fill these fields by position. The six numbers share one type, so reordering the
// fields would shift values between columns without a compile error.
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

TEST(DisplayPresetBuiltIns, HoldTheSixPresetsInListOrder) {
    const std::vector<BuiltInRow> expected{
        {"neutral", "Neutral", "기본", 1, 1, 1, 1, 1, 0},
        {"coding", "Coding", "코딩", 0.92, 1, 1, 1, 0.96, 0.12},
        {"night", "Night", "야간", 0.72, 0.95, 1.04, 0.98, 0.82, 0.55},
        {"movie", "Movie", "영화", 1, 1.14, 1.03, 1, 0.94, 0.2},
        {"bright-room", "Bright Room", "밝은 방", 1.18, 1.04, 1, 1, 1, 0},
        {"blue-overlay-relief", "Blue Overlay Relief", "블루 오버레이 완화", 1.03, 1, 1, 1, 0.92, 0.18},
    };
    const auto& presets = DisplayPreset::builtIns();
    // An assertion that stops the test, because the loop indexes presets by the size of expected
    // and would run past a shorter list.
    ASSERT_EQ(presets.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const auto& row = expected[index];
        const auto& preset = presets[index];
        SCOPED_TRACE(row.id);
        // Fields without a column in the table, such as outputFilter, keep their defaults, so a
        // built-in is expected to leave them there.
        ColorAdjustment adjustment;
        adjustment.softwareBrightness = row.softwareBrightness;
        adjustment.contrast = row.contrast;
        adjustment.redGain = row.redGain;
        adjustment.greenGain = row.greenGain;
        adjustment.blueGain = row.blueGain;
        adjustment.warmth = row.warmth;
        EXPECT_EQ(preset, (DisplayPreset{row.id, row.name, adjustment, DisplayPreset::Kind::builtIn}));
        EXPECT_EQ(preset.displayName(Language::korean), row.koreanName);
        // English has no translation step: the stored name of a built-in is already the English
        // one.
        EXPECT_EQ(preset.displayName(Language::english), row.name);
    }
    // Ties the neutral row (1, 1, 1, 1, 1, 0) to the default adjustment, so changing one without
    // the other fails here.
    EXPECT_EQ(presets.front().adjustment, ColorAdjustment{});
    // The same address on a second call shows that builtIns() hands out one shared list and does
    // not build a new one each time.
    EXPECT_EQ(&DisplayPreset::builtIns(), &presets);
}

struct DisplayNameCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    DisplayPreset::Kind kind;
    const char* id;
    Language language;
    const char* expected;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the type;
// failures then print the case name instead of raw bytes.
void PrintTo(const DisplayNameCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayPresetDisplayName : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplayPresetDisplayName, FollowsKindIdAndLanguage) {
    const auto& c = GetParam();
    // "Stored Name" belongs to no built-in, so the result tells whether the name was translated or
    // passed through.
    const DisplayPreset preset{c.id, "Stored Name", ColorAdjustment{}, c.kind};
    EXPECT_EQ(preset.displayName(c.language), c.expected);
}

// Only the first row is translated, as it alone has the built-in kind, a known id and Korean
// together. The other five each miss at least one of these; "Night" with a capital counts as an
// unknown id.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayPresetDisplayName,
                         ::testing::Values(DisplayNameCase{"BuiltInKnownIdKorean", DisplayPreset::Kind::builtIn,
                                                           "night", Language::korean, "야간"},
                                           DisplayNameCase{"BuiltInKnownIdEnglish", DisplayPreset::Kind::builtIn,
                                                           "night", Language::english, "Stored Name"},
                                           DisplayNameCase{"CustomWithBuiltInIdKorean", DisplayPreset::Kind::custom,
                                                           "movie", Language::korean, "Stored Name"},
                                           DisplayNameCase{"CustomWithBuiltInIdEnglish", DisplayPreset::Kind::custom,
                                                           "movie", Language::english, "Stored Name"},
                                           DisplayNameCase{"BuiltInUnknownIdKorean", DisplayPreset::Kind::builtIn,
                                                           "sunset", Language::korean, "Stored Name"},
                                           DisplayNameCase{"BuiltInIdIsCaseSensitive", DisplayPreset::Kind::builtIn,
                                                           "Night", Language::korean, "Stored Name"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a new preset on each call, so editing its JSON leaves the expected value alone.
// Brightness 0.8 and warmth 0.3 differ from the default 1 and 0, so losing either on the way
// through JSON shows.
DisplayPreset customPreset() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.8;
    adjustment.warmth = 0.3;
    adjustment.outputFilter = OutputFilter::invert;
    return DisplayPreset{"7D1C2E0B-8B4B-4C53-9E38-2D1F2C0B9A11", "저녁 작업", adjustment, DisplayPreset::Kind::custom};
}

TEST(DisplayPresetJSON, WritesTheFourKeysAndReadsEveryPresetBack) {
    const json encoded = customPreset();
    // An exact count, so that a fifth key fails here even if the preset still reads back equal.
    EXPECT_EQ(encoded.size(), 4U);
    EXPECT_EQ(encoded.at("id"), "7D1C2E0B-8B4B-4C53-9E38-2D1F2C0B9A11");
    EXPECT_EQ(encoded.at("name"), "저녁 작업");
    EXPECT_EQ(encoded.at("kind"), "custom");
    EXPECT_EQ(encoded.at("adjustment").at("outputFilter"), "invert");
    EXPECT_EQ(encoded.get<DisplayPreset>(), customPreset());

    for (const auto& preset : DisplayPreset::builtIns()) {
        const json builtIn = preset;
        EXPECT_EQ(builtIn.at("kind"), "builtIn");
        EXPECT_EQ(builtIn.get<DisplayPreset>(), preset) << preset.id;
    }
}

struct DisplayPresetDecodeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*edit)(json&);
    bool decodes;
};

void PrintTo(const DisplayPresetDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayPresetDecoding : public ::testing::TestWithParam<DisplayPresetDecodeCase> {};

// Each case edits the JSON of a readable preset in one place, so a failure to decode can only come
// from that edit.
TEST_P(DisplayPresetDecoding, IsStrict) {
    json stored = customPreset();
    GetParam().edit(stored);
    if (GetParam().decodes) {
        EXPECT_EQ(stored.get<DisplayPreset>(), customPreset());
    } else {
        // The type matters: an exception of the JSON library's own would fail this check.
        EXPECT_THROW(stored.get<DisplayPreset>(), JSONDecodingError);
    }
}

// A kind that is missing, null or unknown is refused alike, with no default taken. The last case
// shows that strictness reaches into the nested object: an adjustment without contrast fails and
// is not filled in with the default 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayPresetDecoding,
    ::testing::Values(DisplayPresetDecodeCase{"ExtraKey", [](json& j) { j["comment"] = "hand edited"; }, true},
                      DisplayPresetDecodeCase{"MissingId", [](json& j) { j.erase("id"); }, false},
                      DisplayPresetDecodeCase{"MissingName", [](json& j) { j.erase("name"); }, false},
                      DisplayPresetDecodeCase{"MissingAdjustment", [](json& j) { j.erase("adjustment"); }, false},
                      DisplayPresetDecodeCase{"MissingKind", [](json& j) { j.erase("kind"); }, false},
                      DisplayPresetDecodeCase{"NullKind", [](json& j) { j["kind"] = nullptr; }, false},
                      DisplayPresetDecodeCase{"UnknownKind", [](json& j) { j["kind"] = "shared"; }, false},
                      DisplayPresetDecodeCase{"NameNotText", [](json& j) { j["name"] = 12; }, false},
                      DisplayPresetDecodeCase{"AdjustmentNotObject", [](json& j) { j["adjustment"] = "neutral"; },
                                              false},
                      DisplayPresetDecodeCase{"AdjustmentMissingContrast",
                                              [](json& j) { j["adjustment"].erase("contrast"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
