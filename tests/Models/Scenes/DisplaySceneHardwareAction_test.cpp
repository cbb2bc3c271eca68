/*
 * Pins down how a DisplaySceneHardwareAction travels to JSON and back. Direct tests encode full,
 * bare and null-carrying actions and compare the decoded result. A parameterised suite then feeds
 * single stored objects to the decoder, where every refusal has to surface as JSONDecodingError.
 * The helper that builds those objects starts from a valid one, so each case differs from good
 * input in one place.
 */
#include "Models/Scenes/DisplaySceneHardwareAction.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

TEST(DisplaySceneHardwareActionJSON, KeepsAnyCombinationOfOptionalsAsItCame) {
    DisplaySceneHardwareAction full;
    full.id = "a1";
    full.targetDisplayIdentityRawValue = "vendor-1-model-2-serial-3-external";
    full.kind = DisplaySceneHardwareAction::Kind::ddcControl;
    full.normalizedValue = 0.5;
    full.vcpCodeRawValue = 255;
    full.rawValue = 65535;
    full.modeID = "7-1512x982-3024x1964-120.00";
    full.note = "brightness is a mode here";
    const json encoded = full;
    // One key for each field set above, so a field lost in encoding shows up here even before the
    // comparison after decoding.
    EXPECT_EQ(encoded.size(), 8U);
    EXPECT_EQ(encoded.at("kind"), "ddcControl");
    EXPECT_EQ(encoded.get<DisplaySceneHardwareAction>(), full);

    const auto bare = json{{"id", "a2"}, {"kind", "displayMode"}}.get<DisplaySceneHardwareAction>();
    DisplaySceneHardwareAction expected;
    expected.id = "a2";
    expected.kind = DisplaySceneHardwareAction::Kind::displayMode;
    EXPECT_EQ(bare, expected);
    // Unset optionals must leave no key at all, not a null, so the two-key object comes back
    // exactly as it went in.
    EXPECT_EQ(json(bare), (json{{"id", "a2"}, {"kind", "displayMode"}}));

    // An explicit null reads the same as a missing key for an optional field.
    const auto nulls = json{{"id", "a3"}, {"kind", "brightness"}, {"note", nullptr}, {"rawValue", nullptr}}
                           .get<DisplaySceneHardwareAction>();
    EXPECT_EQ(nulls.note, std::nullopt);
    EXPECT_EQ(nulls.rawValue, std::nullopt);
}

TEST(DisplaySceneHardwareActionJSON, ValueWithoutJSONFormIsLeftOut) {
    DisplaySceneHardwareAction action;
    action.id = "a1";
    // JSON has no number for NaN, so the encoder has to drop the key.
    action.normalizedValue = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(json(action).contains("normalizedValue"));
}

struct HardwareActionDecodeCase {
    const char* name;
    json stored;
    bool decodes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the type
// it prints.
void PrintTo(const HardwareActionDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySceneHardwareActionDecoding : public ::testing::TestWithParam<HardwareActionDecodeCase> {};

TEST_P(DisplaySceneHardwareActionDecoding, IsStrict) {
    if (GetParam().decodes) {
        EXPECT_NO_THROW(GetParam().stored.get<DisplaySceneHardwareAction>());
    } else {
        // The exact type matters: an exception of the JSON library's own that escaped unconverted
        // would fail here.
        EXPECT_THROW(GetParam().stored.get<DisplaySceneHardwareAction>(), JSONDecodingError);
    }
}

// Adds one key to an object that already holds the required id and kind, so a refusal can only
// come from that key.
json action(const char* key, json value) {
    json stored{{"id", "a"}, {"kind", "ddcControl"}};
    stored[key] = std::move(value);
    return stored;
}

// The limits are tested from both sides where they matter: 255 passes and 300 fails for the code,
// 65535 passes and 65536 fails for the raw value. A fraction such as 16.5 must be refused, not cut
// down to 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySceneHardwareActionDecoding,
    ::testing::Values(HardwareActionDecodeCase{"CodeAtTop", action("vcpCodeRawValue", 255), true},
                      HardwareActionDecodeCase{"CodeAboveAByte", action("vcpCodeRawValue", 300), false},
                      HardwareActionDecodeCase{"NegativeCode", action("vcpCodeRawValue", -1), false},
                      HardwareActionDecodeCase{"FractionalCode", action("vcpCodeRawValue", 16.5), false},
                      HardwareActionDecodeCase{"RawValueAtTop", action("rawValue", 65535), true},
                      HardwareActionDecodeCase{"RawValueAbove16Bits", action("rawValue", 65536), false},
                      HardwareActionDecodeCase{"NormalizedValueAsText", action("normalizedValue", "50%"), false},
                      HardwareActionDecodeCase{"NoteNotText", action("note", 1), false},
                      HardwareActionDecodeCase{"UnknownKind", json{{"id", "a"}, {"kind", "volume"}}, false},
                      HardwareActionDecodeCase{"MissingKind", json{{"id", "a"}}, false},
                      HardwareActionDecodeCase{"MissingId", json{{"kind", "brightness"}}, false},
                      HardwareActionDecodeCase{"NotAnObject", json::array({"a", "brightness"}), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
