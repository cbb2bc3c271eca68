/*
 * Checks how the text a user types is turned into a preset, scene, display or target, using plain
 * lists and no CLI, settings or screens. A look-up ends in one match, several candidates or none,
 * and the tests read that from the variant it returns. Exact selectors are tried first, an id for
 * presets and scenes and a number for displays, before the looser match by name or the shared
 * identity. The candidate list then gives the user what is needed to choose again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/CLI/Commands/CLISafeApplyResolution.h"

namespace ulvo {
namespace {

using namespace CLISafeApplyResolution;

// Sets only the two fields that the look-up is tested on and leaves the others at their defaults.
DisplayPreset preset(std::string id, std::string name) {
    DisplayPreset result;
    result.id = std::move(id);
    result.name = std::move(name);
    return result;
}

std::vector<std::string> ids(const std::vector<DisplayPreset>& presets) {
    std::vector<std::string> result;
    for (const auto& item : presets) result.push_back(item.id);
    return result;
}

// What a resolution came to: "missing", the one id, or "ambiguous:" and the ids in order.
std::string outcome(const PresetResolution& resolution) {
    // Folds the three results into one string, so the table below can hold plain text and a
    // mismatch prints something readable. The final get relies on the two other alternatives
    // having been ruled out above it.
    if (std::holds_alternative<PresetResolution::Missing>(resolution.value)) return "missing";
    if (const auto* success = std::get_if<PresetResolution::Success>(&resolution.value)) return success->match.id;
    std::string text = "ambiguous:";
    for (const auto& id : ids(std::get<PresetResolution::Ambiguous>(resolution.value).candidates)) text += " " + id;
    return text;
}

TEST(CLISafeApplyResolutionTest, PresetsResolveByExactIdFirstThenByNormalisedName) {
    // The entries added here collide on purpose with the built-ins: one by id and two by name,
    // after trimming and ignoring case.
    std::vector<DisplayPreset> list = DisplayPreset::builtIns();
    list.push_back(preset("night", "Duplicate Of A Built-in Id"));
    list.push_back(preset("u-1", "coding"));
    list.push_back(preset("u-2", "  NIGHT\n"));
    list.push_back(preset("u-3", "Ärger"));
    list.push_back(preset(" u-4", "Spaced Id"));

    // For " night " no id fits because of the spaces, so the names decide: Night and "  NIGHT\n"
    // both become night, and the ids come back in list order. For "night" the id matches at once
    // and the names are not consulted. The umlaut pair shows that case is ignored beyond ASCII,
    // and an empty query finds nothing.
    const std::vector<std::pair<std::string, std::string>> cases{
        // An exact id wins over every name, and the built-in comes before a custom copy of its id.
        {"coding", "coding"},
        {"night", "night"},
        // Ids compare case-sensitively and untrimmed; names ignore case and surrounding spaces.
        {"Night", "ambiguous: night u-2"},
        {" night ", "ambiguous: night u-2"},
        {"CODING", "ambiguous: coding u-1"},
        {"Bright Room", "bright-room"},
        {"ärger", "u-3"},
        {"ÄRGER", "u-3"},
        {"u-4", "missing"},
        {" u-4", " u-4"},
        {"", "missing"},
        {"sunset", "missing"},
    };
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(outcome(resolvePreset(query, list)), expected) << "query \"" << query << "\"";
    }
}

TEST(CLISafeApplyResolutionTest, ScenesUseTheSameRules) {
    std::vector<DisplayScene> list = DisplayScene::builtIns();
    DisplayScene custom;
    custom.id = "s-1";
    custom.name = " work ";
    list.push_back(custom);
    const auto byName = resolveScene("WORK", list);
    const auto* ambiguous = std::get_if<SceneResolution::Ambiguous>(&byName.value);
    ASSERT_NE(ambiguous, nullptr);
    // Names are listed as stored, not trimmed. The custom name has a space on each side, which
    // together with the separators gives the double spaces before and after it.
    EXPECT_EQ(candidateList(ambiguous->candidates), "Work (work),  work  (s-1)");
    const auto byId = resolveScene("s-1", list);
    ASSERT_TRUE(std::holds_alternative<SceneResolution::Success>(byId.value));
    EXPECT_EQ(std::get<SceneResolution::Success>(byId.value).match.name, " work ");
}

TEST(CLISafeApplyResolutionTest, DisplaysResolveByNumberThenByIdentity) {
    // Two look-alike monitors without serial numbers share one identity raw value.
    const auto left = test::externalDisplay(3, "Twin", 0, {0, 0, 1920, 1080});
    const auto right = test::externalDisplay(5, "Twin", 0, {1920, 0, 1920, 1080});
    const auto unique = test::externalDisplay(8, "Studio", 42, {0, 1080, 2560, 1440});
    const std::vector<DisplaySnapshot> displays{left, right, unique};
    const std::string twinIdentity = DisplayIdentity::of(left).rawValue;
    // The ambiguous case below depends on this, so the test stops here if the twins ever get
    // different identities.
    ASSERT_EQ(twinIdentity, DisplayIdentity::of(right).rawValue);

    // A number is unique even among twins, so it picks the right-hand one without any ambiguity.
    const auto byNumber = resolveDisplay("5", displays);
    ASSERT_TRUE(std::holds_alternative<DisplayResolution::Success>(byNumber.value));
    EXPECT_EQ(std::get<DisplayResolution::Success>(byNumber.value).match.id, 5u);

    const auto byIdentity = resolveDisplay(DisplayIdentity::of(unique).rawValue, displays);
    ASSERT_TRUE(std::holds_alternative<DisplayResolution::Success>(byIdentity.value));
    EXPECT_EQ(std::get<DisplayResolution::Success>(byIdentity.value).match.id, 8u);

    const auto shared = resolveDisplay(twinIdentity, displays);
    const auto* ambiguous = std::get_if<DisplayResolution::Ambiguous>(&shared.value);
    ASSERT_NE(ambiguous, nullptr);
    // Each candidate carries what tells it apart: the number to select it by.
    EXPECT_EQ(candidateList(ambiguous->candidates),
              "Twin (#3) (" + twinIdentity + "), Twin (#5) (" + twinIdentity + ")");

    // A number has to be written as the display shows it, so "05" does not select 5, and a
    // display's name is no selector even though two displays bear it.
    for (const std::string missing : {"9", "05", "Twin", "vendor-1234"}) {
        EXPECT_TRUE(std::holds_alternative<DisplayResolution::Missing>(resolveDisplay(missing, displays).value))
            << missing;
    }
}

TEST(CLISafeApplyResolutionTest, TargetNeedsExactlyOneOfDisplayAndAllVisible) {
    // The expected choice is either a target or the text of a refusal, so one comparison covers
    // both outcomes.
    struct Case {
        std::optional<std::string> selector;
        bool allVisible;
        CLISafeApplyTargetChoice expected;
    };
    const std::string needsTarget = "apply-safe-scene에는 --display 또는 --all-visible 대상이 필요합니다.";
    // The selector is trimmed before it is judged: " 2\n" selects display 2, and a blank one next
    // to --all-visible raises no conflict, while a blank one alone is refused like a missing one.
    const std::vector<Case> cases{
        {" 2\n", false, {AutomationTarget::display("2")}},
        {"2", true, {std::string("--display와 --all-visible은 함께 사용할 수 없습니다.")}},
        // A selector of only white space counts as none.
        {"  \t", true, {AutomationTarget::allVisible()}},
        {"  ", false, {needsTarget}},
        {std::nullopt, true, {AutomationTarget::allVisible()}},
        {std::nullopt, false, {needsTarget}},
    };
    for (const auto& testCase : cases) {
        CLIOptions options;
        options.displaySelector = testCase.selector;
        options.allVisible = testCase.allVisible;
        // The command word is passed in because the message about a missing target names the
        // command.
        EXPECT_EQ(safeApplyTarget(options, "apply-safe-scene"), testCase.expected)
            << testCase.selector.value_or("<none>") << " / " << testCase.allVisible;
    }
}

} // namespace
} // namespace ulvo
