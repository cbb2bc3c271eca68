/*
 * Checks how a display is matched to its backlight device, from the pure choice up to the walk
 * over the listed devices. describeBacklight turns a device's info dictionary into a candidate,
 * selectBacklight picks a candidate by vendor, product and serial or declines, and
 * resolveBacklight runs against the fake platforms and returns the chosen handle with one
 * reference. The rule running through the tables is that doubt gives no backlight, because a wrong
 * choice would dim another display.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Services/Brightness/BacklightResolver.h"
#include "Services/Brightness/BacklightSelection.h"
#include "Support/Fakes/FakeBacklightPlatform.h"
#include "Support/Fakes/FakeDisplayPlatform.h"

namespace ulvo::test {
namespace {

// Numbers of the display being looked for; the tables vary the candidates around them.
constexpr std::uint32_t vendor = 1552;
constexpr std::uint32_t product = 41234;
// An entry missing from the dictionary, as opposed to one reported as 0. The choice treats both as
// unknown.
constexpr std::optional<std::uint32_t> none = std::nullopt;

BacklightCandidate candidate(platform::BacklightHandle device, std::optional<std::uint32_t> candidateVendor,
                                  std::optional<std::uint32_t> candidateProduct,
                                  std::optional<std::uint32_t> candidateSerial) {
    return {device, candidateVendor, candidateProduct, candidateSerial};
}

TEST(BacklightSelectionTest, ChoosesTheDisplaysOwnBacklightOrNoneWhenUnsure) {
    struct Case {
        std::string name;
        std::vector<BacklightCandidate> candidates;
        // 0 means that the display reports no serial, so the serials of candidates cannot rule
        // them out.
        std::uint32_t expectedSerial;
        // Opens the fallback for a sole candidate that lacks numbers: a built-in panel may take it
        // if nothing contradicts, an external display may not.
        bool isBuiltIn;
        std::optional<platform::BacklightHandle> chosen;
    };
    // Serials decide between candidates whose vendor and product fit. With 55 expected, a
    // candidate with 55 wins over one with 0; without an exact match, one with 0 or no serial is
    // taken, and one with 66 is refused. Two equally good candidates give nothing, even for a
    // built-in panel.
    const std::vector<Case> cases{
        {"one match by vendor and product",
         {candidate(1, 7, 8, none), candidate(2, vendor, product, none)},
         0,
         false,
         2},
        {"built-in panel without numbers, sole candidate", {candidate(1, none, none, none)}, 0, true, 1},
        {"same without being built in", {candidate(1, none, none, none)}, 0, false, std::nullopt},
        {"sole candidate with another vendor", {candidate(1, 999, none, none)}, 0, true, std::nullopt},
        {"sole candidate with another product", {candidate(1, none, 999, none)}, 0, true, std::nullopt},
        {"sole candidate with vendor 0 does not contradict", {candidate(1, 0, 0, none)}, 0, true, 1},
        {"sole candidate with another serial", {candidate(1, none, none, 77)}, 55, true, std::nullopt},
        {"sole candidate with a serial while none is expected", {candidate(1, none, none, 77)}, 0, true, 1},
        {"two exact serial matches are ambiguous",
         {candidate(1, vendor, product, 55), candidate(2, vendor, product, 55)},
         55,
         false,
         std::nullopt},
        {"exact serial beats serial 0",
         {candidate(1, vendor, product, 0), candidate(2, vendor, product, 55)},
         55,
         false,
         2},
        {"no exact serial: the one without serial",
         {candidate(1, vendor, product, 0), candidate(2, vendor, product, 66)},
         55,
         false,
         1},
        {"no exact serial: absent serial counts as none",
         {candidate(1, vendor, product, 66), candidate(2, vendor, product, none)},
         55,
         false,
         2},
        {"no exact serial and only other serials", {candidate(1, vendor, product, 66)}, 55, false, std::nullopt},
        {"expected serial 0, two look-alikes, external",
         {candidate(1, vendor, product, 0), candidate(2, vendor, product, 0)},
         0,
         false,
         std::nullopt},
        {"expected serial 0, two look-alikes, built in: more than one is listed",
         {candidate(1, vendor, product, 0), candidate(2, vendor, product, 0)},
         0,
         true,
         std::nullopt},
        {"no backlight listed", {}, 0, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectBacklight(c.candidates, vendor, product, c.expectedSerial, c.isBuiltIn), c.chosen)
            << c.name;
    }
}

TEST(BacklightResolverTest, DescribesOnlyNumericEntriesOfTheInfoDictionary) {
    struct Case {
        std::string name;
        std::optional<nlohmann::json> info;
        BacklightCandidate expected;
    };
    // A field that cannot be used becomes absent, while the candidate itself remains with its
    // handle 5. The text "1552" is not parsed, 1552.9 becomes 1552, and -1 wraps to 4294967295,
    // which is 2^32 - 1. Infinity has no integer value and counts as absent.
    const std::vector<Case> cases{
        {"numbers",
         nlohmann::json{{"DisplayVendorID", 1552}, {"DisplayProductID", 41234}, {"DisplaySerialNumber", 9}},
         {5, 1552, 41234, 9}},
        {"no dictionary", std::nullopt, {5, none, none, none}},
        {"not a dictionary", nlohmann::json::array({1552}), {5, none, none, none}},
        {"texts and Booleans are not numbers",
         nlohmann::json{{"DisplayVendorID", "1552"}, {"DisplayProductID", true}},
         {5, none, none, none}},
        {"fractions are cut off, negatives wrap",
         nlohmann::json{{"DisplayVendorID", 1552.9}, {"DisplayProductID", -1}},
         {5, 1552, 4294967295u, none}},
        {"non-finite",
         nlohmann::json{{"DisplayVendorID", std::numeric_limits<double>::infinity()}},
         {5, none, none, none}},
    };
    for (const auto& c : cases) {
        // A new fake for each case, so the options checked below come from this call and not from
        // an earlier one.
        FakeBacklightPlatform backlight;
        backlight.backlights = {{5, FakeBacklightPlatform::backlightWithInfo(c.info)}};
        EXPECT_EQ(describeBacklight(backlight, 5), c.expected) << c.name;
        EXPECT_EQ(backlight.lastInfoOptions, platform::displayInfoOnlyPreferredName) << c.name;
    }
}

class BacklightResolverWalkTest : public ::testing::Test {
protected:
    FakeBacklightPlatform backlight;
    FakeDisplayPlatform displays;

    void SetUp() override {
        displays.displays = {fakeDisplay(1, vendor, product, 0, true, true),
                             fakeDisplay(2, 4268, 41200, 808, false, false)};
        // Device 11 fits display 2, device 12 fits display 1, and 13 fits neither. The match for
        // display 1 is in the middle, so the walk has to release devices on both sides of it.
        backlight.backlights = {
            {11, FakeBacklightPlatform::backlightWithInfo(FakeBacklightPlatform::info(4268, 41200, 0))},
            {12, FakeBacklightPlatform::backlightWithInfo(FakeBacklightPlatform::info(vendor, product, 0))},
            {13, FakeBacklightPlatform::backlightWithInfo(FakeBacklightPlatform::info(1, 2, 3))},
        };
    }
};

TEST_F(BacklightResolverWalkTest, KeepsTheChosenBacklightsReferenceAndReleasesTheOthers) {
    EXPECT_EQ(resolveBacklight(backlight, displays, 1), 12u);
    // This reference now belongs to the caller, here the test, which keeps it.
    EXPECT_EQ(backlight.references(12), 1);
    EXPECT_EQ(backlight.references(11), 0);
    EXPECT_EQ(backlight.references(13), 0);

    // Display 2 has serial 808, and the look-alike backlight device reports serial 0: it is still its own.
    EXPECT_EQ(resolveBacklight(backlight, displays, 2), 11u);
    // The second walk hands over a reference of its own, independent of the one still held on 12.
    EXPECT_EQ(backlight.references(11), 1);
    EXPECT_EQ(backlight.references(13), 0);
}

TEST_F(BacklightResolverWalkTest, ReleasesEverythingWhenNothingFitsOrTheQueryFails) {
    // No listed device reports 77 and 88, so the walk sees all three and chooses none.
    displays.displays.push_back(fakeDisplay(3, 77, 88, 0, false, false));
    EXPECT_EQ(resolveBacklight(backlight, displays, 3), std::nullopt);
    // Without a choice nobody takes over a reference, so a count above 0 would be a leak.
    for (const auto handle : {11u, 12u, 13u}) EXPECT_EQ(backlight.references(handle), 0) << handle;

    // Display 1 has a fitting device, so an empty result here can only come from the failed query.
    backlight.matchingError = platform::BacklightResultCode::error;
    EXPECT_EQ(resolveBacklight(backlight, displays, 1), std::nullopt);
}

} // namespace
} // namespace ulvo::test
