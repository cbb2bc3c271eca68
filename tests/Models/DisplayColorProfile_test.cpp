/*
 * Tests how colour profiles are named, badged and sorted, how a display's state is built from
 * them, and what the profile errors say. The available() factory takes the registry's list, ranks
 * it, derives the current profile's ID from the ranking and reports the display as unavailable
 * when the list is empty. Afterwards currentProfile() looks that ID up, with the profiles' own
 * flags as a fallback. Many expected texts are Korean strings written out in full, so rewording
 * one in the model breaks a test here.
 */
#include "Models/DisplayColorProfile.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/ColorProfileError.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/Language.h"

namespace ulvo {
namespace {

// The flags go by position: current, default, factory. A call ending in false, true therefore
// makes a default profile that is not current.
DisplayColorProfile profile(std::string id, std::string name, bool current = false, bool isDefault = false,
                            bool factory = false) {
    DisplayColorProfile result;
    result.id = std::move(id);
    result.name = std::move(name);
    result.isCurrent = current;
    result.isDefault = isDefault;
    result.isFactory = factory;
    return result;
}

// Reduces a list to its IDs, so that a test of the order can be written as one short vector.
std::vector<std::string> ids(const std::vector<DisplayColorProfile>& profiles) {
    std::vector<std::string> result;
    for (const auto& p : profiles) {
        result.push_back(p.id);
    }
    return result;
}

struct NameCase {
    const char* name;
    std::string profileName;
    std::optional<std::string> modeDescription;
    const char* expected;
};

class DisplayColorProfileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayColorProfileName, FallsBackInOrder) {
    auto p = profile("com.example.p1", GetParam().profileName);
    p.modeDescription = GetParam().modeDescription;
    EXPECT_EQ(p.displayName(), GetParam().expected);
}

// The name is trimmed, whereas the mode description is only checked for being blank and keeps its
// outer spaces when used. If both are blank or missing, the text is a fixed label followed by the
// ID.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayColorProfileName,
    ::testing::Values(NameCase{"NameTrimmed", "  Display P3\n", std::nullopt, "Display P3"},
                      NameCase{"BlankNameUsesModeDescriptionUntrimmed", "   ", std::string(" Calibrated "),
                               " Calibrated "},
                      NameCase{"BlankBothUsesId", "\t", std::string(" \n "), "색상 프로파일 com.example.p1"},
                      NameCase{"NoModeDescriptionUsesId", "", std::nullopt, "색상 프로파일 com.example.p1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayColorProfile, BadgesInFixedOrder) {
    EXPECT_EQ(profile("p", "P", true, true, true).statusBadges(),
              (std::vector<std::string>{"현재 사용 중", "기본값", "공장 제공"}));
    // Without the current flag the other two badges keep their order.
    EXPECT_EQ(profile("p", "P", false, true, true).statusBadges(), (std::vector<std::string>{"기본값", "공장 제공"}));
    EXPECT_TRUE(profile("p", "P").statusBadges().empty());
}

TEST(DisplayColorProfileState, SortsCurrentDefaultFactoryThenNameIgnoringCase) {
    // Flags outrank names: Zulu leads because it is current, and Zzz, both default and factory,
    // comes before Aardvark, which is only default. Among the unflagged, apple and Apple tie and
    // keep their input order, and Banana follows them; a case-sensitive sort would put the
    // capitals first.
    const auto state = DisplayColorProfileState::available(
        4, std::string("UUID-4"),
        {profile("zeta", "zeta"), profile("factory", "Factory", false, false, true),
         profile("both", "Zzz", false, true, true), profile("apple", "apple"), profile("Banana", "Banana"),
         profile("current", "Zulu", true), profile("default", "Aardvark", false, true),
         profile("apple-again", "Apple")});
    EXPECT_EQ(ids(state.profiles), (std::vector<std::string>{"current", "both", "default", "factory", "apple",
                                                             "apple-again", "Banana", "zeta"}));
    EXPECT_EQ(state.availability, DisplayColorProfileState::Availability::available);
    EXPECT_EQ(state.message, std::nullopt);
    EXPECT_EQ(state.currentProfileID, std::optional<std::string>("current"));
    EXPECT_EQ(state.displayID, 4U);
    EXPECT_EQ(state.displayUUID, std::optional<std::string>("UUID-4"));
}

TEST(DisplayColorProfileState, OfTwoCurrentProfilesTheHigherRankedIsCurrent) {
    // The ID comes from the sorted list: B is also the default, so it wins over A, although A is
    // listed first and has the earlier name.
    const auto byDefault = DisplayColorProfileState::available(
        1, std::nullopt, {profile("plain", "A", true), profile("default", "B", true, true)});
    EXPECT_EQ(byDefault.currentProfileID, std::optional<std::string>("default"));

    // With equal flags the name decides, so A wins over b despite being listed second.
    const auto byName = DisplayColorProfileState::available(
        1, std::nullopt, {profile("second", "b", true), profile("first", "A", true)});
    EXPECT_EQ(byName.currentProfileID, std::optional<std::string>("first"));

    // Being the default does not make a profile current: y is the default here, and the state
    // still has no current ID.
    const auto none =
        DisplayColorProfileState::available(1, std::nullopt, {profile("x", "X"), profile("y", "Y", false, true)});
    EXPECT_EQ(none.currentProfileID, std::nullopt);
    EXPECT_EQ(none.currentProfile(), std::nullopt);
}

TEST(DisplayColorProfileState, EqualNamesKeepRegistryOrder) {
    // The IDs are deliberately out of order, so both an unstable sort and a tie-break by ID could
    // show up as a different sequence.
    const auto state = DisplayColorProfileState::available(
        1, std::nullopt, {profile("3", "same"), profile("1", "SAME"), profile("2", "Same")});
    EXPECT_EQ(ids(state.profiles), (std::vector<std::string>{"3", "1", "2"}));
}

// A registry that lists nothing for the display: no profile is set (nothing failed), and there is
// nothing to choose from.
TEST(DisplayColorProfileState, EmptyListIsADisplayWithoutAProfile) {
    const auto state = DisplayColorProfileState::available(9, std::nullopt, {});
    EXPECT_EQ(state.availability, DisplayColorProfileState::Availability::unavailable);
    EXPECT_TRUE(state.noProfileSet);
    EXPECT_EQ(state.message, std::optional<std::string>(DisplayColorProfileState::noProfileSetMessage()));
    // The stored message is what the English text is looked up by, so its wording and the
    // translation entry have to change together.
    EXPECT_EQ(localizedString(Language::english, *state.message),
              "No color profile is set for this display, which is usual on Linux. With one set, color-managed apps "
              "correct colors for this screen's characteristics. Ulvo's screen color adjustment works without one.");
    // One listed profile is enough to clear the flag, even though it is not marked as current.
    EXPECT_FALSE(DisplayColorProfileState::available(9, std::nullopt, {profile("1", "sRGB")}).noProfileSet);
    EXPECT_EQ(state.currentProfileID, std::nullopt);
    EXPECT_EQ(state.currentProfile(), std::nullopt);
}

TEST(DisplayColorProfileState, CurrentProfileFallsBackToFlag) {
    // Filled in by hand instead of through available(), so that the current ID and the flags can
    // contradict each other.
    DisplayColorProfileState state;
    state.profiles = {profile("a", "A"), profile("b", "B", true), profile("c", "C", true)};
    state.currentProfileID = "missing";
    // No profile has this ID, so the first flagged one in list order is returned: b, not c.
    EXPECT_EQ(state.currentProfile()->id, "b");
    state.currentProfileID = "c";
    // A matching ID wins over the flag of b, which stands earlier in the list.
    EXPECT_EQ(state.currentProfile()->id, "c");
    state.currentProfileID = "a";
    // The matching profile need not be flagged itself: a is returned although b and c carry the
    // flag.
    EXPECT_EQ(state.currentProfile()->id, "a");
}

TEST(DisplayColorProfileState, AvailabilityRawValues) {
    using Availability = DisplayColorProfileState::Availability;
    EXPECT_EQ(fromRawValue<Availability>("available"), Availability::available);
    EXPECT_EQ(fromRawValue<Availability>("unavailable"), Availability::unavailable);
    // Matching is case-sensitive, and an unknown text gives nullopt instead of a default value.
    EXPECT_EQ(fromRawValue<Availability>("Available"), std::nullopt);
    EXPECT_EQ(rawValue(Availability::unavailable), "unavailable");
}

TEST(ColorProfileError, Descriptions) {
    EXPECT_EQ(ColorProfileError::displayUUIDUnavailable(1).errorDescription(),
              "이 디스플레이의 시스템 색상 프로파일 식별자를 찾지 못했습니다.");
    EXPECT_EQ(ColorProfileError::profileNotFound("com.example.x").errorDescription(),
              "색상 프로파일을 찾지 못했습니다: com.example.x");
    EXPECT_EQ(ColorProfileError::profileURLUnavailable("Display P3").errorDescription(),
              "이 색상 프로파일은 적용할 파일 위치를 제공하지 않습니다: Display P3");
    // The text given to writeFailed is returned as it is, with no prefix.
    EXPECT_EQ(ColorProfileError::writeFailed("exactly this").errorDescription(), "exactly this");

    // Equality includes the display number although the description leaves it out: 1 and 2 are
    // different errors with the same text.
    EXPECT_NE(ColorProfileError::displayUUIDUnavailable(1), ColorProfileError::displayUUIDUnavailable(2));
    EXPECT_EQ(ColorProfileError::displayUUIDUnavailable(1).errorDescription(),
              ColorProfileError::displayUUIDUnavailable(2).errorDescription());
    // The kind of error counts as well, so the same payload x does not make these two equal.
    EXPECT_NE(ColorProfileError::profileNotFound("x"), ColorProfileError::writeFailed("x"));
}

} // namespace
} // namespace ulvo
