/*
 * Tests a record of four colour values: its JSON form, clamping, neutral check, equality and hash.
 * Decoding fills gaps with neutral values and clamps the rest, while encoding writes finite values
 * as they stand, so an out-of-range record changes when it is read back. Values that are not
 * finite become neutral in both directions. A value of the wrong JSON type makes decoding throw
 * and leaves the target as it was.
 */
#include "Models/AdvancedColor/AdvancedColorAdjustment.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {
namespace {

using nlohmann::json;
using Adjustment = AdvancedColorAdjustment;

// Inside this namespace the name takes precedence over the nan function from <cmath>.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// All four parameters are doubles, so swapped arguments would still compile. Nothing is clamped
// here, which lets tests build records that are out of range.
Adjustment make(double saturation, double vibrance, double hue, double grayscale) {
    return Adjustment{saturation, vibrance, hue, grayscale};
}

struct AdvancedColorDecodeCase {
    const char* name;
    json stored;
    Adjustment expected;
};

TEST(AdvancedColorAdjustmentTest, DecodingFillsNeutralValuesAndClamps) {
    // The rows show the limits: saturation 0 to 2, hue -180 to 180, grayscale 0 to 1, and vibrance
    // not below 0. Neutral is 1 for saturation and 0 for the others, so a missing saturation must
    // not decode as 0.
    const AdvancedColorDecodeCase cases[] = {
        {"empty object is neutral", json::object(), Adjustment::neutral()},
        {"values in range are kept",
         {{"saturation", 1.2}, {"vibranceAmount", 0.3}, {"hueRotationDegrees", -20}, {"grayscaleAmount", 0.5}},
         make(1.2, 0.3, -20, 0.5)},
        {"values out of range are clamped",
         {{"saturation", 5}, {"vibranceAmount", -1}, {"hueRotationDegrees", 400}, {"grayscaleAmount", 2}},
         make(2, 0, 180, 1)},
        {"lower bounds",
         {{"saturation", -3}, {"hueRotationDegrees", -181}, {"grayscaleAmount", -0.5}},
         make(0, 0, -180, 0)},
        {"null keys take their neutral value",
         {{"saturation", nullptr},
          {"vibranceAmount", 0.4},
          {"hueRotationDegrees", nullptr},
          {"grayscaleAmount", nullptr}},
         make(1, 0.4, 0, 0)},
        {"missing keys take their neutral value", {{"hueRotationDegrees", 90}}, make(1, 0, 90, 0)},
        {"other keys are ignored", {{"saturation", 0.5}, {"contrast", "high"}, {"extra", {1, 2}}}, make(0.5, 0, 0, 0)},
        // Not reachable from JSON text, but a value built in code may hold one.
        {"values that are not finite become neutral",
         {{"saturation", nan}, {"vibranceAmount", infinity}, {"hueRotationDegrees", -infinity}},
         Adjustment::neutral()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.stored.get<Adjustment>(), testCase.expected) << testCase.name;
    }
}

TEST(AdvancedColorAdjustmentTest, DecodingFailsWholeOnValuesThatAreNotNumbers) {
    // The first row pairs a valid saturation with a bad vibrance, so a decoder that stored fields
    // as it read them would leave 1.5 in the target.
    const std::pair<const char*, json> cases[] = {
        {"text", {{"saturation", 1.5}, {"vibranceAmount", "0.5"}}},
        {"Boolean", {{"grayscaleAmount", true}}},
        {"array", {{"hueRotationDegrees", json::array({10})}}},
        {"not an object", json::array({1, 0, 0, 0})},
    };
    for (const auto& [name, stored] : cases) {
        Adjustment target = make(0.7, 0.1, 12, 0.2);
        // from_json is called directly because get() returns a new value and could not show what
        // happens to an existing target.
        EXPECT_THROW(from_json(stored, target), JSONDecodingError) << name;
        EXPECT_EQ(target, make(0.7, 0.1, 12, 0.2)) << name << ": no partial record";
    }
}

TEST(AdvancedColorAdjustmentTest, EncodingWritesStoredValuesUnclampedAndReadsBackClamped) {
    // 3 and -190 are out of range. They are written unchanged and become 2 and -180 when read
    // back.
    const auto adjustment = make(3, 0.25, -190, 0.5);
    const json encoded = adjustment;
    // The JSON library compares integers and floating-point numbers by value, so the literal 3
    // matches a stored 3.0.
    EXPECT_EQ(
        encoded,
        (json{{"saturation", 3}, {"vibranceAmount", 0.25}, {"hueRotationDegrees", -190}, {"grayscaleAmount", 0.5}}));
    EXPECT_EQ(encoded.get<Adjustment>(), make(2, 0.25, -180, 0.5));

    const json clamped = make(2, 0, 180, 1);
    EXPECT_EQ(clamped.get<Adjustment>(), make(2, 0, 180, 1)) << "a clamped record survives a round trip";
}

TEST(AdvancedColorAdjustmentTest, ValuesThatAreNotFiniteAreNeverStored) {
    const json encoded = make(nan, infinity, -infinity, nan);
    EXPECT_EQ(encoded,
              (json{{"saturation", 1}, {"vibranceAmount", 0}, {"hueRotationDegrees", 0}, {"grayscaleAmount", 0}}));
    // JSON has no notation for NaN or infinity, so a record that kept one would have no faithful
    // text.
    EXPECT_TRUE(JSONWriter().write(encoded).succeeded()) << "the stored form has a JSON text";

    const json mixed = make(0.5, nan, 30, 0.2);
    EXPECT_EQ(mixed.get<Adjustment>(), make(0.5, 0, 30, 0.2)) << "only the bad value becomes neutral";
}

TEST(AdvancedColorAdjustmentTest, ClampedAndNeutral) {
    struct Case {
        const char* name;
        Adjustment adjustment;
        Adjustment clamped;
        bool neutral;
    };
    // A deviation of 1e-7 counts as neutral and one of 2e-6 does not, but clamped() keeps both.
    // Neutrality is judged after clamping, so a grayscale of -3 becomes 0 and passes. Infinite
    // saturation goes to the neutral 1, not to the upper limit 2.
    const Case cases[] = {
        {"neutral", Adjustment::neutral(), Adjustment::neutral(), true},
        {"within the tolerance", make(1.0000001, 0, 0, 0), make(1.0000001, 0, 0, 0), true},
        {"just outside the tolerance", make(1, 0, 0, 2e-6), make(1, 0, 0, 2e-6), false},
        {"clamping makes it neutral", make(1, -0.5, 0, -3), make(1, 0, 0, 0), true},
        {"clamped but not neutral", make(5, 0, 200, 0), make(2, 0, 180, 0), false},
        {"NaN everywhere", make(nan, nan, nan, nan), Adjustment::neutral(), true},
        {"infinite saturation is not a strong saturation", make(infinity, 0, 0, 0.3), make(1, 0, 0, 0.3), false},
    };
    for (const auto& testCase : cases) {
        // NaN is unequal even to itself, so the NaN row can pass only if clamped() has replaced
        // it.
        EXPECT_EQ(testCase.adjustment.clamped(), testCase.clamped) << testCase.name;
        EXPECT_EQ(testCase.adjustment.isNeutral(), testCase.neutral) << testCase.name;
    }
}

TEST(AdvancedColorAdjustmentTest, EqualityAndHashCoverEveryField) {
    const auto base = make(1.1, 0.2, 30, 0.4);
    const std::hash<Adjustment> hash;
    // Each entry differs from base in one field, so a field left out of the comparison or the hash
    // makes its entry fail.
    const Adjustment changed[] = {make(1.2, 0.2, 30, 0.4), make(1.1, 0.3, 30, 0.4), make(1.1, 0.2, 31, 0.4),
                                  make(1.1, 0.2, 30, 0.5)};
    for (const auto& other : changed) {
        EXPECT_NE(base, other);
        // Unequal values may share a hash in general, so this holds for these chosen inputs and is
        // no promise for others.
        EXPECT_NE(hash(base), hash(other));
    }
    EXPECT_EQ(hash(base), hash(make(1.1, 0.2, 30, 0.4)));
}

} // namespace
} // namespace ulvo
