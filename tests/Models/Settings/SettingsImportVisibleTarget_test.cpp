/*
 * Checks which connected displays are offered as targets for imported settings and how each offer
 * is labelled. visibleImportTargets takes the displays, a map of aliases and a language, and
 * returns targets whose picker label joins a name with a note about the serial number.
 * aliasKeyForVisibleTarget then searches such a list, so it can answer only for displays that were
 * offered.
 */
#include "Models/Settings/SettingsImportVisibleTarget.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayIdentity.h"
#include "Models/SettingsImport/SettingsImportFixtures.h"

namespace ulvo {
namespace {

TEST(SettingsImportVisibleTargets, OffersEveryConnectedDisplayButLookAlikesInTheirOrder) {
    const test::ImportDesk desk;
    const auto targets = SettingsImportVisibleTargets::visibleImportTargets(desk.displays(), {}, Language::english);
    ASSERT_EQ(targets.size(), 2U);
    // With a serial number, one identity fills all three fields; the display without one takes its
    // alias key from soloAliasKey() instead.
    EXPECT_EQ(targets[0], (SettingsImportVisibleTarget{desk.serial(), desk.serial(), desk.serial(),
                                                       "Left · Serial verified"}));
    EXPECT_EQ(targets[1],
              (SettingsImportVisibleTarget{desk.solo(), desk.solo(), desk.soloAliasKey(), "Solo · No serial number"}));

    EXPECT_EQ(SettingsImportVisibleTargets::aliasKeyForVisibleTarget(targets, desk.solo()), desk.soloAliasKey());
    // The twin is not among the targets, so the lookup gives nullopt and no substitute key.
    EXPECT_EQ(SettingsImportVisibleTargets::aliasKeyForVisibleTarget(targets, desk.twin()), std::nullopt);

    // Two identical monitors alone: nothing to offer.
    EXPECT_TRUE(
        SettingsImportVisibleTargets::visibleImportTargets({desk.twinA, desk.twinB}, {}, Language::korean).empty());
}

TEST(SettingsImportVisibleTargets, PickerLabelsUseTheAliasOrTheNameWithOnlyFallbackNamesTranslated) {
    struct Case {
        const char* name;
        DisplaySnapshot display;
        std::map<std::string, std::string> aliases;
        Language language;
        std::string label;
    };
    const auto numbered = test::externalDisplay(2, "Display 2", 11, {0, 0, 1920, 1080});
    // Only the exact form "Display 2" is translated; a suffix or a lower-case letter makes it a
    // name to keep. Aliases are found by the display's raw identity and trimmed, so " 책상 왼쪽 "
    // loses its outer spaces and "  " falls back to the name.
    const Case cases[] = {
        {"numbered fallback in Korean", numbered, {}, Language::korean, "디스플레이 2 · 고유번호 확인됨"},
        {"numbered fallback in English", numbered, {}, Language::english, "Display 2 · Serial verified"},
        {"a suffix is not a fallback name",
         test::externalDisplay(2, "Display 2 (1)", 11, {0, 0, 10, 10}),
         {},
         Language::korean,
         "Display 2 (1) · 고유번호 확인됨"},
        {"lower case is not a fallback name",
         test::externalDisplay(2, "display 2", 11, {0, 0, 10, 10}),
         {},
         Language::korean,
         "display 2 · 고유번호 확인됨"},
        {"built-in panel in Korean", test::builtInDisplay(), {}, Language::korean, "내장 디스플레이 · 고유번호 없음"},
        {"an alias wins",
         numbered,
         {{DisplayIdentity::of(numbered).rawValue, " 책상 왼쪽 "}},
         Language::korean,
         "책상 왼쪽 · 고유번호 확인됨"},
        {"a blank alias is no alias",
         numbered,
         {{DisplayIdentity::of(numbered).rawValue, "  "}},
         Language::english,
         "Display 2 · Serial verified"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto targets =
            SettingsImportVisibleTargets::visibleImportTargets({testCase.display}, testCase.aliases, testCase.language);
        // Stops this test before targets[0] is read from an empty list.
        ASSERT_EQ(targets.size(), 1U);
        EXPECT_EQ(targets[0].pickerLabel, testCase.label);
    }
}

} // namespace
} // namespace ulvo
