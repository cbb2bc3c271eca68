/*
 * Checks how a colour adjustment is read from JSON and written back. Decoding starts from one
 * complete stored object, and each case edits a copy and expects either a value or a decoding
 * error. The encoding tests then check the keys, the member order, the round trip through text and
 * the handling of values that JSON cannot express.
 */
#include "Models/ColorAdjustment.h"

#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/ColorAdjustmentMemberOrder.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

// A stored adjustment with every key present and no value neutral.
json fullStoredAdjustment() {
    return json{
        {"softwareBrightness", 0.8}, {"contrast", 1.1}, {"gamma", 0.9},     {"redGamma", 1.2}, {"greenGamma", 1.3},
        {"blueGamma", 1.4},          {"redGain", 0.5},  {"greenGain", 0.6}, {"blueGain", 0.7}, {"warmth", -0.25},
        {"outputFilter", "invert"}};
}

// The typed counterpart of the stored object above. The two must be changed together, because the
// decoding cases expect exactly these values.
ColorAdjustment fullAdjustment() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.8;
    adjustment.contrast = 1.1;
    adjustment.gamma = 0.9;
    adjustment.redGamma = 1.2;
    adjustment.greenGamma = 1.3;
    adjustment.blueGamma = 1.4;
    adjustment.redGain = 0.5;
    adjustment.greenGain = 0.6;
    adjustment.blueGain = 0.7;
    adjustment.warmth = -0.25;
    adjustment.outputFilter = OutputFilter::invert;
    return adjustment;
}

// The edit is a plain function pointer, so the lambdas in the table may not capture anything.
struct ColorAdjustmentDecodeCase {
    const char* name;
    // Applied to the full stored adjustment before decoding.
    void (*edit)(json&);
    // The decoded adjustment, or nothing when decoding must fail.
    std::optional<ColorAdjustment> expected;
};

// What decoding yields when the optional keys are absent or null: 1 for each channel gamma and no
// output filter. The other values still come from the stored object.
ColorAdjustment withChannelDefaults() {
    auto adjustment = fullAdjustment();
    adjustment.redGamma = adjustment.greenGamma = adjustment.blueGamma = 1;
    adjustment.outputFilter = OutputFilter::none;
    return adjustment;
}

ColorAdjustment withRedGammaDefault() {
    auto adjustment = fullAdjustment();
    adjustment.redGamma = 1;
    return adjustment;
}

ColorAdjustment withIntegerBrightness() {
    auto adjustment = fullAdjustment();
    adjustment.softwareBrightness = 1;
    return adjustment;
}

// Decoding does not limit values, so 9 stays 9 here. Bringing it into range is left to
// ColorAdjustmentSafety, which is tested separately.
ColorAdjustment withOutOfRangeGamma() {
    auto adjustment = fullAdjustment();
    adjustment.gamma = 9;
    return adjustment;
}

class ColorAdjustmentDecoding : public ::testing::TestWithParam<ColorAdjustmentDecodeCase> {};

TEST_P(ColorAdjustmentDecoding, DecodesOrFails) {
    const auto& c = GetParam();
    // A fresh object for each case, so one edit cannot leak into the next.
    json stored = fullStoredAdjustment();
    c.edit(stored);
    if (c.expected) {
        EXPECT_EQ(stored.get<ColorAdjustment>(), *c.expected);
    } else {
        // The type matters: an exception of an unrelated type would fail the case just as no
        // exception would.
        EXPECT_THROW(stored.get<ColorAdjustment>(), JSONDecodingError);
    }
}

// The overall brightness, contrast, gamma, the three gains and the warmth are required, so a
// missing key fails. The channel gammas and the filter may be missing or null, but a wrong type
// still fails instead of falling back to the default. Filter names are matched with their case, so
// "Invert" is refused.
INSTANTIATE_TEST_SUITE_P(
    Stored, ColorAdjustmentDecoding,
    ::testing::Values(
        ColorAdjustmentDecodeCase{"AllKeys", [](json&) {}, fullAdjustment()},
        ColorAdjustmentDecodeCase{"OptionalKeysMissing",
                                  [](json& j) {
                                      j.erase("redGamma");
                                      j.erase("greenGamma");
                                      j.erase("blueGamma");
                                      j.erase("outputFilter");
                                  },
                                  withChannelDefaults()},
        ColorAdjustmentDecodeCase{"OptionalKeysNull",
                                  [](json& j) {
                                      // A null must give the same result as a missing key. For a
                                      // required key such as contrast it is an error instead.
                                      j["redGamma"] = nullptr;
                                      j["greenGamma"] = nullptr;
                                      j["blueGamma"] = nullptr;
                                      j["outputFilter"] = nullptr;
                                  },
                                  withChannelDefaults()},
        ColorAdjustmentDecodeCase{"OneChannelGammaMissing", [](json& j) { j.erase("redGamma"); },
                                  withRedGammaDefault()},
        ColorAdjustmentDecodeCase{"UnknownKeyIgnored", [](json& j) { j["sharpness"] = 3; }, fullAdjustment()},
        ColorAdjustmentDecodeCase{"IntegerNumber", [](json& j) { j["softwareBrightness"] = 1; },
                                  withIntegerBrightness()},
        ColorAdjustmentDecodeCase{"OutOfRangeTakenAsIs", [](json& j) { j["gamma"] = 9; }, withOutOfRangeGamma()},
        ColorAdjustmentDecodeCase{"WarmthMissing", [](json& j) { j.erase("warmth"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"BrightnessMissing", [](json& j) { j.erase("softwareBrightness"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"ContrastMissing", [](json& j) { j.erase("contrast"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"GammaMissing", [](json& j) { j.erase("gamma"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"RedGainMissing", [](json& j) { j.erase("redGain"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"GreenGainMissing", [](json& j) { j.erase("greenGain"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"BlueGainMissing", [](json& j) { j.erase("blueGain"); }, std::nullopt},
        ColorAdjustmentDecodeCase{"RequiredNull", [](json& j) { j["contrast"] = nullptr; }, std::nullopt},
        ColorAdjustmentDecodeCase{"NumberAsText", [](json& j) { j["gamma"] = "1"; }, std::nullopt},
        ColorAdjustmentDecodeCase{"NumberAsBoolean", [](json& j) { j["redGain"] = true; }, std::nullopt},
        ColorAdjustmentDecodeCase{"OptionalNumberAsText", [](json& j) { j["blueGamma"] = "1"; }, std::nullopt},
        ColorAdjustmentDecodeCase{"UnknownFilter", [](json& j) { j["outputFilter"] = "sepia"; }, std::nullopt},
        ColorAdjustmentDecodeCase{"FilterInOtherCase", [](json& j) { j["outputFilter"] = "Invert"; }, std::nullopt},
        ColorAdjustmentDecodeCase{"FilterAsNumber", [](json& j) { j["outputFilter"] = 1; }, std::nullopt},
        ColorAdjustmentDecodeCase{"NotAnObject",
                                  [](json& j) {
                                      // Replaces the whole value rather than one member, which
                                      // works because the edit receives the object by reference.
                                      j = json::array({1, 2});
                                  },
                                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The eleven members in the order of the fields, wherever a value keeps the order it is given.
TEST(ColorAdjustmentEncoding, WritesAllElevenKeysInTheOrderOfTheFields) {
    ColorAdjustment adjustment;
    adjustment.outputFilter = OutputFilter::invert;
    const std::string inFieldOrder =
        R"({"softwareBrightness":1.0,"contrast":1.0,"gamma":1.0,"redGamma":1.0,"greenGamma":1.0,"blueGamma":1.0,)"
        R"("redGain":1.0,"greenGain":1.0,"blueGain":1.0,"warmth":0.0,"outputFilter":"invert"})";
    // An ordered_json keeps members in the order they are inserted, so the text shows the order in
    // which the encoder writes them. A plain json object would sort the keys.
    EXPECT_EQ(nlohmann::ordered_json(adjustment).dump(), inFieldOrder);
    // Inside a record stored by code point: the adjustment's own members in the order of the
    // fields, every other object as it was.
    const json record = {{"zeta", 1}, {"alpha", {{"b", true}, {"a", adjustment}}}, {"list", {adjustment, "x"}}};
    // The adjustment is found both under a key and inside an array. The record's own keys stay
    // sorted as alpha, list, zeta, and "a" still comes before "b"; only the members within the
    // adjustments change order.
    EXPECT_EQ(keepingColorAdjustmentMemberOrder(record).dump(),
              R"({"alpha":{"a":)" + inFieldOrder + R"(,"b":true},"list":[)" + inFieldOrder + R"(,"x"],"zeta":1})");
    // An object with other members is no adjustment, even with the eleven among them.
    json larger = adjustment;
    // With a twelfth member the object no longer counts as an adjustment, so its text must stay
    // the same, sorted keys included.
    larger["more"] = 1;
    EXPECT_EQ(keepingColorAdjustmentMemberOrder(larger).dump(), larger.dump());
}

TEST(ColorAdjustmentEncoding, WritesAllElevenKeys) {
    const json encoded = ColorAdjustment{};
    // Comparing json objects ignores the order of their members, so this checks only the keys and
    // values. The order has its own test above.
    EXPECT_EQ(encoded, json({{"softwareBrightness", 1.0},
                             {"contrast", 1.0},
                             {"gamma", 1.0},
                             {"redGamma", 1.0},
                             {"greenGamma", 1.0},
                             {"blueGamma", 1.0},
                             {"redGain", 1.0},
                             {"greenGain", 1.0},
                             {"blueGain", 1.0},
                             {"warmth", 0.0},
                             {"outputFilter", "none"}}));
}

TEST(ColorAdjustmentEncoding, RoundTripsThroughText) {
    ColorAdjustment extreme;
    extreme.softwareBrightness = 0.1;
    extreme.contrast = 2;
    extreme.gamma = 3;
    extreme.redGamma = 0.4;
    extreme.greenGamma = 2.5;
    // The next double above 1. It survives only if the text carries enough digits to restore the
    // exact value.
    extreme.blueGamma = 1.0000000000000002;
    extreme.redGain = 0;
    // Very small but not zero, so it also tests that the exponent is written and read back.
    extreme.greenGain = 1e-300;
    extreme.blueGain = 2;
    extreme.warmth = -1;

    for (const auto& adjustment : {ColorAdjustment{}, fullAdjustment(), extreme}) {
        const std::string text = json(adjustment).dump();
        EXPECT_EQ(json::parse(text).get<ColorAdjustment>(), adjustment) << text;
    }
}

// JSON has no way to write NaN or infinity, and the library writes such numbers as null. A null
// contrast would then fail to decode, so the encoder has to replace these values before they reach
// the text.
TEST(ColorAdjustmentEncoding, NonFiniteValuesAreStoredNeutral) {
    ColorAdjustment broken = fullAdjustment();
    broken.warmth = std::numeric_limits<double>::quiet_NaN();
    broken.contrast = std::numeric_limits<double>::infinity();
    broken.blueGain = -std::numeric_limits<double>::infinity();

    // Neutral means 0 for warmth and 1 for contrast and gain, whatever the sign of the infinity.
    // The remaining values must stay as they were.
    ColorAdjustment expected = fullAdjustment();
    expected.warmth = 0;
    expected.contrast = 1;
    expected.blueGain = 1;

    const std::string text = json(broken).dump();
    EXPECT_EQ(json::parse(text).get<ColorAdjustment>(), expected) << text;
}

} // namespace
} // namespace ulvo
