/*
 * Checks when a preset or a work mode is reported as unavailable because displays take no colour
 * tables. Both functions get a map from display to refusal reason, and a display missing from that
 * map takes tables. A preset depends on its one display, while a work mode is refused only if all
 * visible displays are in the map. The result is nullopt when the choice is available, otherwise
 * the line that SoftwareColorUnavailableText builds from the chosen reason.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/ColorOutput/SoftwareColorUnavailableText.h"
#include "Models/Presets/SoftwareColorChoiceAvailability.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"

namespace ulvo {
namespace {

const std::string gnomeRefusal(platform::GnomeProblemTexts::colourTablesWithheld);
const std::string otherRefusal = "the output has no gamma ramp";

TEST(SoftwareColorChoiceAvailabilityTest, APresetIsUnavailableExactlyWhereItsDisplayTakesNoTablesWithTheSlidersWords) {
    // Being a key in the map is what counts, not having a reason: display 3 is unavailable too,
    // while display 2 is not listed and gives nullopt.
    const std::map<DisplayID, std::string> withoutTables{{1, gnomeRefusal}, {3, ""}};
    for (const Language language : {Language::korean, Language::english}) {
        SCOPED_TRACE(rawValue(language));
        EXPECT_EQ(SoftwareColorChoiceAvailability::presetUnavailableLine(withoutTables, 1, language),
                  SoftwareColorUnavailableText::line(language, gnomeRefusal));
        EXPECT_EQ(SoftwareColorChoiceAvailability::presetUnavailableLine(withoutTables, 3, language),
                  SoftwareColorUnavailableText::line(language, ""))
            << "a display without a reason still says why";
        EXPECT_EQ(SoftwareColorChoiceAvailability::presetUnavailableLine(withoutTables, 2, language), std::nullopt);
    }
    // The loop compares against the same text function, so a change of wording would pass there;
    // this spells the English line out.
    EXPECT_EQ(SoftwareColorChoiceAvailability::presetUnavailableLine(withoutTables, 1, Language::english).value_or(""),
              "Software colour unavailable: GNOME gives other programs no colour tables (its own Night Light uses "
              "them), so Ulvo's software colour adjustments are not available in a GNOME session; use Night Light "
              "or a colour profile in GNOME's settings");
}

TEST(SoftwareColorChoiceAvailabilityTest, AWorkModeIsUnavailableOnlyWhenNoVisibleDisplayTakesTables) {
    struct WorkModeCase {
        const char* name;
        std::map<DisplayID, std::string> withoutTables;
        std::vector<DisplayID> visible;
        std::optional<DisplayID> shown;
        std::optional<std::string> expectedReason;
    };
    // The reason comes from the shown display if it is visible, otherwise from the first in
    // visible order. With {2, 1} visible and none shown, display 2 supplies it; with 7 shown but
    // only {1, 2} visible, display 1 does, even though 7 has an entry. An empty visible list gives
    // no line at all.
    const WorkModeCase cases[] = {
        {"every display takes tables", {}, {1, 2}, 1, std::nullopt},
        {"one display of two still takes tables", {{1, gnomeRefusal}}, {1, 2}, 1, std::nullopt},
        {"no display is visible", {{1, gnomeRefusal}}, {}, 1, std::nullopt},
        {"none takes tables: the shown display's reason",
         {{1, gnomeRefusal}, {2, otherRefusal}},
         {1, 2},
         2,
         otherRefusal},
        {"none takes tables, no display shown: the first's",
         {{1, gnomeRefusal}, {2, otherRefusal}},
         {2, 1},
         std::nullopt,
         otherRefusal},
        {"the shown display is gone: the first visible one's",
         {{1, gnomeRefusal}, {2, otherRefusal}, {7, ""}},
         {1, 2},
         7,
         gnomeRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Language language : {Language::korean, Language::english}) {
            const auto line =
                SoftwareColorChoiceAvailability::workModeUnavailableLine(c.withoutTables, c.visible, c.shown, language);
            if (!c.expectedReason) {
                EXPECT_EQ(line, std::nullopt);
            } else {
                EXPECT_EQ(line, SoftwareColorUnavailableText::line(language, *c.expectedReason));
            }
        }
    }
}

} // namespace
} // namespace ulvo
