/*
 * Checks how a display arrangement is captured, compared with the current one and stored as JSON.
 * Snapshots from the display fixtures go through ProtectedDisplayLayout::of to test capture, while
 * the drift tests build layouts by hand so that the saved origin can differ from the current one.
 * The JSON tests start from one fixed layout, convert it under two date forms, then damage copies
 * of it to see which the decoder accepts. Apart from the date form, which one test switches for
 * its own scope, the tests share only constants and small builders.
 */
#include "Models/Layout/ProtectedDisplayLayout.h"

#include <chrono>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/JSONDecoding.h"
#include "Models/Layout/DisplayLayoutProtection.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using test::builtInDisplay;
using test::externalDisplay;

// A whole number of seconds, so the half second that savedLayout adds is the only part a text date
// without fractions can lose.
const Date savedOn = referenceDate + 818'744'400s; // 2026-12-12T05:00:00Z

TEST(ProtectedDisplayLayoutMaking, SavesEveryDisplayInOrderWithFreshIds) {
    // The negative origin with a quarter point shows that neither sign nor fraction is lost;
    // -120.25 is exact in binary, so plain equality is enough.
    const auto left = externalDisplay(3, "Studio Panel", 901, {-2560, -120.25, 2560, 1440});
    const auto layout = ProtectedDisplayLayout::of({builtInDisplay(1), left}, savedOn);
    EXPECT_EQ(layout.savedAt, savedOn);
    ASSERT_EQ(layout.entries.size(), 2U);
    EXPECT_EQ(layout.entries[0].displayIdentityRawValue, DisplayIdentity::of(builtInDisplay(1)).rawValue);
    EXPECT_EQ(layout.entries[0].displayLabel, "Built-in Display");
    EXPECT_EQ(layout.entries[1].displayIdentityRawValue, "vendor-1234-model-5678-serial-901-external");
    EXPECT_EQ(layout.entries[1].displayLabel, "Studio Panel");
    EXPECT_EQ(layout.entries[1].originX, -2560);
    EXPECT_EQ(layout.entries[1].originY, -120.25);
    EXPECT_EQ(layout.entries[0].id.size(), 36U);
    EXPECT_NE(layout.entries[0].id, layout.entries[1].id);
    // The same display captured twice still gets two ids, so an entry's id cannot be derived from
    // the display's identity.
    EXPECT_NE(ProtectedDisplayLayout::of({left}, savedOn).entries[0].id,
              ProtectedDisplayLayout::of({left}, savedOn).entries[0].id);

    EXPECT_TRUE(ProtectedDisplayLayout::of({}, savedOn).entries.empty());
}

// Takes identity and label from the snapshot but the origin from the caller, so a test can save a
// position other than the one in the display's bounds.
ProtectedDisplayLayout::Entry entry(std::string id, const DisplaySnapshot& display, double x, double y) {
    return {std::move(id), DisplayIdentity::of(display).rawValue, display.name, x, y};
}

struct DriftCase {
    const char* name;
    DisplayRect currentBounds;
    bool drifted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DriftCase.
void PrintTo(const DriftCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayLayoutDriftTolerance : public ::testing::TestWithParam<DriftCase> {};

TEST_P(DisplayLayoutDriftTolerance, MovesOfMoreThanHalfAPointAreDrift) {
    // The same snapshot supplies the entry's identity and the current position, so the two match
    // in each case and only the bounds decide the outcome.
    const auto moved = externalDisplay(3, "Studio Panel", 901, GetParam().currentBounds);
    ProtectedDisplayLayout layout{{entry("E", moved, 1920, 0)}, savedOn};
    // The built-in display has no saved entry and must not add a drift of its own.
    const auto drifts = DisplayLayoutProtection::drift(layout, {builtInDisplay(1), moved});
    if (!GetParam().drifted) {
        EXPECT_TRUE(drifts.empty());
        return;
    }
    ASSERT_EQ(drifts.size(), 1U);
    // The drift's id joins the entry's id and the current display's id: "E" and 3 give "E-3".
    EXPECT_EQ(drifts[0],
              (DisplayLayoutDrift{"E-3", "E", 3, "Studio Panel", DisplayLayoutPoint{1920, 0},
                                  DisplayLayoutPoint{GetParam().currentBounds.x, GetParam().currentBounds.y}}));
}

// The saved origin is (1920, 0). Each axis is compared alone and exactly 0.5 still passes:
// (1919.5, 0.5) is about 0.71 away in a straight line, yet is no drift, while 0.6 in x alone is.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayLayoutDriftTolerance,
                         ::testing::Values(DriftCase{"Unmoved", {1920, 0, 2560, 1440}, false},
                                           DriftCase{"WithinHalfAPoint", {1920.4, -0.5, 2560, 1440}, false},
                                           DriftCase{"ExactlyHalfAPointBothWays", {1919.5, 0.5, 2560, 1440}, false},
                                           DriftCase{"OverHalfAPointInX", {1920.6, 0, 2560, 1440}, true},
                                           DriftCase{"OverHalfAPointInY", {1920, -0.75, 2560, 1440}, true},
                                           DriftCase{"AcrossTheDesk", {-2560, 0, 2560, 1440}, true},
                                           DriftCase{"SizeAloneIsNoDrift", {1920, 0, 1920, 1080}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayLayoutDrift, AmbiguousOrMissingDisplaysAreNeverReported) {
    // The twins differ only in display id and position, so the saved entry cannot tell which one
    // it means. Both stand far from the saved (0, 0), so picking either would show up as a drift.
    const auto twinA = externalDisplay(4, "Twin", 0, {3000, 0, 1920, 1080});
    const auto twinB = externalDisplay(5, "Twin", 0, {5000, 0, 1920, 1080});
    const auto absent = externalDisplay(6, "Away", 777, {0, 0, 1920, 1080});
    ProtectedDisplayLayout layout{{entry("T", twinA, 0, 0), entry("A", absent, 0, 0)}, savedOn};
    EXPECT_TRUE(DisplayLayoutProtection::drift(layout, {twinA, twinB}).empty());
    EXPECT_TRUE(DisplayLayoutProtection::drift(ProtectedDisplayLayout{{}, savedOn}, {twinA}).empty());
}

TEST(DisplayLayoutDrift, FollowsEntryOrderAndComparesEveryEntryOfAnIdentity) {
    const auto left = externalDisplay(3, "Left", 101, {-1000, 0, 1920, 1080});
    const auto right = externalDisplay(7, "Right", 202, {4000, 0, 1920, 1080});
    const auto unsaved = externalDisplay(9, "New", 303, {9000, 0, 1920, 1080});
    // Entries run R, L1, L2 while the displays are passed left first, so the expected order can
    // only come from the entries. L1 and L2 share one identity and are judged separately: L1 is
    // 920 points off, L2 only 0.25 and therefore not reported.
    ProtectedDisplayLayout layout{
        {entry("R", right, 1920, 0), entry("L1", left, -1920, 0), entry("L2", left, -1000.25, 0)}, savedOn};
    const auto drifts = DisplayLayoutProtection::drift(layout, {left, unsaved, right});
    ASSERT_EQ(drifts.size(), 2U);
    EXPECT_EQ(drifts[0].id, "R-7");
    EXPECT_EQ(drifts[1].id, "L1-3");
    EXPECT_EQ(drifts[1].savedOrigin, (DisplayLayoutPoint{-1920, 0}));
    EXPECT_EQ(drifts[1].currentOrigin, (DisplayLayoutPoint{-1000, 0}));
}

ProtectedDisplayLayout savedLayout() {
    return ProtectedDisplayLayout{
        {{"E1", "vendor-1-model-2-serial-3-external", "Left", -1920.5, 0},
         {"E2", "vendor-1552-model-41007-serial-missing-name-Built-in-Display-builtin", "내장 디스플레이", 0, 0}},
        savedOn + 500ms};
}

TEST(ProtectedDisplayLayoutJSON, SavedAtTakesTheDateFormOfTheEnclosingCoder) {
    const json inPreferences = savedLayout();
    // Without a scoped form the date is a number of seconds since referenceDate, and the half
    // second survives.
    EXPECT_EQ(inPreferences.at("savedAt"), json(818'744'400.5));
    EXPECT_EQ(inPreferences.at("entries").at(0),
              (json{{"id", "E1"},
                    {"displayIdentityRawValue", "vendor-1-model-2-serial-3-external"},
                    {"displayLabel", "Left"},
                    {"originX", -1920.5},
                    {"originY", 0}}));
    EXPECT_EQ(inPreferences.get<ProtectedDisplayLayout>(), savedLayout());

    // Applies to the conversions below until the test ends, so the numeric checks have to come
    // before it.
    ScopedJSONDateForm document(JSONDateForm::iso8601);
    const json inDocument = savedLayout();
    EXPECT_EQ(inDocument.at("savedAt"), "2026-12-12T05:00:00Z");
    // The text form carries whole seconds, so the value read back is savedOn without the 500 ms.
    EXPECT_EQ(inDocument.get<ProtectedDisplayLayout>().savedAt, savedOn);
    // A numeric date read while the text form is in force is an error instead of being accepted as
    // the other form.
    EXPECT_THROW(inPreferences.get<ProtectedDisplayLayout>(), JSONDecodingError);
}

struct ProtectedLayoutDecodeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture anything.
    void (*edit)(json&);
    bool decodes;
};

void PrintTo(const ProtectedLayoutDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProtectedDisplayLayoutDecoding : public ::testing::TestWithParam<ProtectedLayoutDecodeCase> {};

TEST_P(ProtectedDisplayLayoutDecoding, IsStrict) {
    json stored = savedLayout();
    GetParam().edit(stored);
    if (GetParam().decodes) {
        EXPECT_NO_THROW(stored.get<ProtectedDisplayLayout>());
    } else {
        // The exact exception type matters: an error of the JSON library's own type escaping from
        // a missing key would fail the case.
        EXPECT_THROW(stored.get<ProtectedDisplayLayout>(), JSONDecodingError);
    }
}

// Unknown keys and an empty list decode, but a missing key or a value of the wrong type fails the
// whole layout, even when only one entry is affected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectedDisplayLayoutDecoding,
    ::testing::Values(
        ProtectedLayoutDecodeCase{"ExtraKeys",
                                  [](json& j) {
                                      // Extra keys are tried both inside an entry and beside the
                                      // entries list.
                                      j["entries"][0]["width"] = 1920;
                                      j["version"] = 1;
                                  },
                                  true},
        ProtectedLayoutDecodeCase{"EmptyEntries", [](json& j) { j["entries"] = json::array(); }, true},
        ProtectedLayoutDecodeCase{"MissingEntries", [](json& j) { j.erase("entries"); }, false},
        ProtectedLayoutDecodeCase{"MissingSavedAt", [](json& j) { j.erase("savedAt"); }, false},
        ProtectedLayoutDecodeCase{"EntryWithoutOriginY", [](json& j) { j["entries"][1].erase("originY"); }, false},
        ProtectedLayoutDecodeCase{"EntryWithoutId", [](json& j) { j["entries"][0].erase("id"); }, false},
        ProtectedLayoutDecodeCase{"OriginAsText", [](json& j) { j["entries"][0]["originX"] = "-1920"; }, false},
        ProtectedLayoutDecodeCase{"LabelNotText", [](json& j) { j["entries"][0]["displayLabel"] = json::array(); },
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
