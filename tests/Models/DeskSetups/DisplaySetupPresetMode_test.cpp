/*
 * Checks a saved display mode in three ways: how it is found again in a list of modes, how it is
 * labelled, and how it passes through JSON. savedMode and listMode agree on number and sizes when
 * the list entry gets number 7 and width 1920, so a case can change one fact and see whether the
 * match still holds. Matching and labels run from case tables; the JSON test fixes the written
 * form first and then alters one member at a time in copies of it.
 */
#include "Models/DeskSetups/DisplaySetupPresetMode.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

// The default id keeps its 59.94 whatever rate is passed, so a case can vary the rate without
// touching the id.
DisplaySetupPresetMode savedMode(double refreshRate, std::string id = "7-1920x1080-3840x2160-59.94") {
    return DisplaySetupPresetMode{std::move(id), 7, 1920, 1080, 3840, 2160, refreshRate};
}

// Pixel width is derived as twice the width: 1920 gives 3840, as in savedMode, while 2560 gives
// 5120 and so changes both widths at once.
DisplayModeSnapshot listMode(std::string id, std::int32_t number, std::int64_t width, double refreshRate) {
    DisplayModeSnapshot mode;
    mode.id = std::move(id);
    mode.modeNumber = number;
    mode.width = width;
    mode.height = 1080;
    mode.pixelWidth = width * 2;
    mode.pixelHeight = 2160;
    mode.refreshRate = refreshRate;
    return mode;
}

struct MatchCase {
    const char* name;
    DisplaySetupPresetMode saved;
    std::vector<DisplayModeSnapshot> modes;
    // The id of the mode that must be found, or nothing.
    std::optional<std::string> expectedID;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MatchCase; without it a failure would dump the raw bytes of the case.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySetupPresetModeMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DisplaySetupPresetModeMatching, FindsByIdThenByNumbersSizesAndRate) {
    const auto found = GetParam().saved.matchingMode(GetParam().modes);
    if (GetParam().expectedID) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, *GetParam().expectedID);
    } else {
        EXPECT_EQ(found, std::nullopt);
    }
}

// In the first case the mode with the saved id wins although its width is 1280, its rate is 60,
// and exact twins stand before and after it. The rate cases bracket the tolerance: 59.94 against
// 60 differs by 0.06 and fails, 59.995 against 60 differs by 0.005 and passes. Among equal twins
// the earliest in the list is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetModeMatching,
    ::testing::Values(
        MatchCase{"SameIdWinsOverALaterExactTwin",
                  savedMode(59.94),
                  {listMode("other", 7, 1920, 59.94), listMode("7-1920x1080-3840x2160-59.94", 7, 1280, 60),
                   listMode("renamed", 7, 1920, 59.94)},
                  "7-1920x1080-3840x2160-59.94"},
        MatchCase{"RateOffBy006IsAnotherMode", savedMode(59.94), {listMode("renamed", 7, 1920, 60)}, std::nullopt},
        MatchCase{"RateOffBy0005IsTheSameMode", savedMode(59.995), {listMode("renamed", 7, 1920, 60)}, "renamed"},
        MatchCase{"FirstOfTwoTwinsUnderOtherIds",
                  savedMode(60),
                  {listMode("first", 7, 1920, 60), listMode("second", 7, 1920, 60)},
                  "first"},
        MatchCase{"OtherModeNumber", savedMode(60), {listMode("renamed", 8, 1920, 60)}, std::nullopt},
        MatchCase{"OtherPointSize", savedMode(60), {listMode("renamed", 7, 2560, 60)}, std::nullopt},
        MatchCase{"IdComparedExactly", savedMode(75, "ID"), {listMode("id", 7, 1920, 60)}, std::nullopt},
        MatchCase{"EmptyList", savedMode(60), {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplaySetupPresetModeMatching, TwinMustAlsoMatchPixelSize) {
    auto twin = listMode("renamed", 7, 1920, 60);
    // Number, width, height, pixel width and rate still agree with savedMode(60), so only the
    // pixel height, 1080 against 2160, can prevent the match.
    twin.pixelHeight = 1080;
    EXPECT_EQ(savedMode(60).matchingMode({twin}), std::nullopt);
}

struct LabelCase {
    const char* name;
    DisplaySetupPresetMode mode;
    const char* expected;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySetupPresetModeLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DisplaySetupPresetModeLabel, ReadsLikeADisplayMode) {
    EXPECT_EQ(GetParam().mode.label(), GetParam().expected);
}

// The pixel part appears only where pixel and point sizes differ, and a rate of 0 drops the Hz
// part. Rates show as whole numbers: 59.5 gives 60 and 143.856 gives 144.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetModeLabel,
    ::testing::Values(
        LabelCase{"ScaledWithRate", {"m", 1, 1512, 982, 3024, 1964, 120}, "1512×982 · 3024×1964 px · 120 Hz"},
        LabelCase{"NativeWithoutRate", {"m", 1, 1920, 1080, 1920, 1080, 0}, "1920×1080"},
        LabelCase{"RateRoundsHalfAway", {"m", 1, 1920, 1080, 1920, 1080, 59.5}, "1920×1080 · 60 Hz"},
        LabelCase{"FractionalRateRounds", {"m", 1, 2560, 1440, 2560, 1440, 143.856}, "2560×1440 · 144 Hz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplaySetupPresetModeJSON, WritesEverySevenKeysAndChecksIntegerRanges) {
    const DisplaySetupPresetMode mode{"7-1512x982-3024x1964-120.00", -3, 1512, 982, 3024, 1964, 119.88};
    const json encoded = mode;
    EXPECT_EQ(encoded, (json{{"id", "7-1512x982-3024x1964-120.00"},
                             {"ioDisplayModeID", -3},
                             {"width", 1512},
                             {"height", 982},
                             {"pixelWidth", 3024},
                             {"pixelHeight", 1964},
                             {"refreshRate", 119.88}}));
    EXPECT_EQ(encoded.get<DisplaySetupPresetMode>(), mode);

    auto outOfRange = encoded;
    // This is one more than the largest signed 32-bit integer, so it must be refused instead of
    // wrapping to a negative number.
    outOfRange["ioDisplayModeID"] = 2147483648LL;
    EXPECT_THROW(outOfRange.get<DisplaySetupPresetMode>(), JSONDecodingError);
    auto fractional = encoded;
    fractional["width"] = 1512.5;
    EXPECT_THROW(fractional.get<DisplaySetupPresetMode>(), JSONDecodingError);
    auto missingRate = encoded;
    missingRate.erase("refreshRate");
    EXPECT_THROW(missingRate.get<DisplaySetupPresetMode>(), JSONDecodingError);
    // A float without a fraction still counts as an integer: 982.0 reads as 982, whereas 1512.5
    // above is refused.
    auto wholeNumberAsFloat = encoded;
    wholeNumberAsFloat["height"] = 982.0;
    EXPECT_EQ(wholeNumberAsFloat.get<DisplaySetupPresetMode>(), mode);
}

} // namespace
} // namespace ulvo
