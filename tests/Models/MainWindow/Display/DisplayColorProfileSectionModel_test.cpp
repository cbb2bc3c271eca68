/*
 * Checks free functions that turn the color profile state of a display into what its section
 * shows: the selected id, the id to apply, button enabling, confirmation text, summaries and
 * empty-state text. Two builders make profiles and states in memory, so no real profile file is
 * involved. Selection, apply and apply-disabling run from one table because they must agree for
 * the same state and draft. A profile can be current through its own flag or through the id
 * recorded in the state, and several cases set these two apart.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/DisplayColorProfileSectionModel.h"

namespace ulvo {
namespace {

// With the defaults this is a custom profile with no flags and no file. The three booleans are
// positional, in the order current, default, factory, so (true, false, true) means a factory
// profile in use.
DisplayColorProfile sectionProfile(std::string id, std::string name, bool current = false, bool isDefault = false,
                                   bool factory = false, std::optional<std::string> file = std::nullopt) {
    DisplayColorProfile profile;
    profile.id = std::move(id);
    profile.name = std::move(name);
    profile.isCurrent = current;
    profile.isDefault = isDefault;
    profile.isFactory = factory;
    // Without a file name url is left unset, which the file help case for a missing location
    // depends on. With one, the path has a directory in front, so the expected "Display P3.icc"
    // also proves that just the last part is shown.
    if (file) profile.url = std::filesystem::path("/profiles") / *file;
    return profile;
}

// currentID is stored as given and is not matched against the isCurrent flags, so a test can make
// the two disagree.
DisplayColorProfileState sectionState(std::vector<DisplayColorProfile> profiles,
                                      std::optional<std::string> currentID = std::nullopt) {
    DisplayColorProfileState state;
    state.displayID = 7;
    state.availability = DisplayColorProfileState::Availability::available;
    state.profiles = std::move(profiles);
    state.currentProfileID = std::move(currentID);
    return state;
}

TEST(DisplayColorProfileSectionModel, SelectionApplyAndItsEnablingUseOneTrimmedID) {
    const auto twoProfiles =
        sectionState({sectionProfile("cur", "Current", true), sectionProfile("other", "Other")}, "cur");
    // No profile carries the current flag, and the recorded id "gone" names none of those listed.
    const auto noCurrent = sectionState({sectionProfile("a", "A"), sectionProfile("b", "B")}, "gone");
    struct Case {
        const char* why;
        DisplayColorProfileState state;
        // The pick not yet applied. nullopt means nothing was picked, which differs from a blank
        // draft: the first selects the current profile, the second selects the blank text itself.
        std::optional<std::string> draft;
        // The selection keeps the draft exactly as given, blanks included, while toApply holds the
        // trimmed id, or nullopt when there is nothing to apply.
        std::string selected;
        std::optional<std::string> toApply;
    };
    // To be applied, the trimmed draft must name a listed profile that is not the current one. "
    // other\n" trims to "other", which is listed and is not "cur", so it is applied; " \t" trims
    // to nothing, "vanished" is not listed, and "cur" is already in use.
    const std::vector<Case> cases{
        {"no draft: the current profile, nothing to apply", twoProfiles, std::nullopt, "cur", std::nullopt},
        {"a draft of another profile is applied", twoProfiles, "other", "other", "other"},
        {"a draft padded with blanks enables apply and applies the trimmed id", twoProfiles, "  other\n", "  other\n",
         "other"},
        {"picking the current profile never offers a re-apply", twoProfiles, "cur", "cur", std::nullopt},
        {"a blank draft", twoProfiles, " \t", " \t", std::nullopt},
        {"a draft whose profile has gone", twoProfiles, "vanished", "vanished", std::nullopt},
        {"no current profile: the recorded id is selected but matches no item", noCurrent, std::nullopt, "gone",
         std::nullopt},
        {"no current profile: any listed profile can be applied", noCurrent, "b", "b", "b"},
        {"a state without profiles", sectionState({}), "x", "x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(selectedColorProfileID(c.state, c.draft), c.selected);
        EXPECT_EQ(colorProfileIDToApply(c.state, c.draft), c.toApply);
        // The disabled flag has no column of its own: it must be the exact opposite of having an
        // id to apply, or an enabled button would have nothing to do.
        EXPECT_EQ(profileApplyDisabled(c.state, c.draft), !c.toApply.has_value());
    }
}

TEST(DisplayColorProfileSectionModel, CurrentProfileFallsBackFromFlagToRecordedID) {
    // No id is recorded here, so "b" can come from the flag alone. The next line has a recorded id
    // and no flag, and that id is returned although no listed profile has it. With neither, the
    // result is an empty string.
    EXPECT_EQ(currentColorProfileID(sectionState({sectionProfile("a", "A"), sectionProfile("b", "B", true)})), "b");
    EXPECT_EQ(currentColorProfileID(sectionState({sectionProfile("a", "A")}, "recorded")), "recorded");
    EXPECT_EQ(currentColorProfileID(sectionState({sectionProfile("a", "A")})), "");
}

TEST(DisplayColorProfileSectionModel, ConfirmationTargetNamesTheProfileAndTheDisplay) {
    // The blanks and the newline around the name must be gone before it is joined to the display
    // name with a middle dot.
    const auto state = sectionState({sectionProfile("p1", "  Studio D65 \n")});
    EXPECT_EQ(profileConfirmationTarget("p1", state, "LG 27", Language::korean), "Studio D65 · LG 27");
    // An id that is not listed gives a general phrase in the language asked for, so the
    // confirmation still names the display.
    EXPECT_EQ(profileConfirmationTarget("missing", state, "LG 27", Language::korean), "선택한 프로파일 · LG 27");
    EXPECT_EQ(profileConfirmationTarget("missing", state, "LG 27", Language::english), "Selected profile · LG 27");
}

TEST(DisplayColorProfileSectionModel, SummaryAndFileHelpPerLanguage) {
    // All three flags and a file are set, so one case fixes every optional part of the summary and
    // their order.
    const auto everything = sectionProfile("f", "Factory", true, true, true, "Display P3.icc");
    const auto custom = sectionProfile("c", "Mine");
    struct Case {
        const char* why;
        DisplayColorProfile profile;
        Language language;
        std::string summary;
        std::string help;
        // The status parts of the summary, without the profile kind in front or the file name at
        // the end. It is empty when no flag is set.
        std::string badges;
    };
    const std::vector<Case> cases{
        {"current default factory profile with a file", everything, Language::korean,
         "시스템 기본 프로파일 · 현재 사용 중 · 기본값 · 공장 제공 · Display P3.icc", "프로파일 파일: Display P3.icc",
         "현재 사용 중 · 기본값 · 공장 제공"},
        {"the same in English: the file name stays as it is", everything, Language::english,
         "System default profile · Currently in use · Default · Factory-provided · Display P3.icc",
         "Profile file: Display P3.icc", "Currently in use · Default · Factory-provided"},
        {"a custom profile without a file", custom, Language::korean, "사용자 지정 프로파일",
         "프로파일 파일 위치를 시스템이 제공하지 않았습니다.", ""},
        {"a custom profile without a file, English", custom, Language::english, "Custom profile",
         "The system did not provide the profile file location.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(profileSummary(c.profile, c.language), c.summary);
        EXPECT_EQ(profileFileHelp(c.profile, c.language), c.help);
        EXPECT_EQ(profileStatusBadgeLine(c.profile, c.language), c.badges);
    }
}

TEST(DisplayColorProfileSectionModel, RestoreIsDisabledOnlyWhileTheFactoryProfileIsCurrent) {
    // Restore is disabled when one profile is both factory and current, since there is nothing to
    // go back to. A custom profile in use, or a factory profile that is merely listed, leaves it
    // enabled.
    EXPECT_TRUE(restoreDefaultColorProfileDisabled(sectionState({sectionProfile("f", "F", true, false, true)})));
    EXPECT_FALSE(restoreDefaultColorProfileDisabled(sectionState({sectionProfile("u", "U", true)})));
    EXPECT_FALSE(restoreDefaultColorProfileDisabled(sectionState({sectionProfile("f", "F", false, false, true)})));
}

TEST(DisplayColorProfileSectionModel, EmptyStateAndPreviewTexts) {
    EXPECT_FALSE(showsColorProfileBlock(std::nullopt));
    // Not const, because a message is added further down to show what changes for the same state.
    auto unavailable = sectionState({});
    unavailable.availability = DisplayColorProfileState::Availability::unavailable;
    EXPECT_FALSE(showsColorProfileBlock(unavailable));
    EXPECT_TRUE(showsColorProfileBlock(sectionState({sectionProfile("a", "A")})));

    EXPECT_EQ(colorProfileEmptyStateDescription(std::nullopt),
              "이 디스플레이의 색상 프로파일 정보를 아직 읽지 못했습니다.");
    EXPECT_EQ(colorProfileEmptyStateDescription(unavailable),
              "이 디스플레이의 색상 프로파일 정보를 아직 읽지 못했습니다.");
    // A message in the state replaces the general text that this same state gave one check
    // earlier.
    unavailable.message = "레지스트리 오류";
    EXPECT_EQ(colorProfileEmptyStateDescription(unavailable), "레지스트리 오류");

    // The verdict rests on the profile name alone, so an unknown intent needs a text of its own
    // and must not be shown as SDR.
    EXPECT_EQ(profileDynamicRangePreviewText(DisplayProfileDynamicRangeIntent::sdr), "프로파일 이름 기준 SDR로 보임");
    EXPECT_EQ(profileDynamicRangePreviewText(DisplayProfileDynamicRangeIntent::hdr), "프로파일 이름 기준 HDR로 보임");
    EXPECT_EQ(profileDynamicRangePreviewText(DisplayProfileDynamicRangeIntent::unknown),
              "프로파일 이름만으로 판단할 수 없음");
}

} // namespace
} // namespace ulvo
