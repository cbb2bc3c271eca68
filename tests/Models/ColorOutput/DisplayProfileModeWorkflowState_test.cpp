/*
 * Checks the preview that DisplayProfileModeWorkflowState::make puts together from a display, an
 * optional label and an optional profile state. The profile state supplies the availability, the
 * current profile and the list of intents, while the display supplies the identity, the mode label
 * and, when no label is given, the name to show. Where the tests check the gate of a preview it is
 * previewOnly, with or without profiles.
 */
#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

using Intent = DisplayProfileDynamicRangeIntent;
using Gate = DisplayProfileModeWorkflowState::Gate;
using Availability = DisplayColorProfileState::Availability;

// Sets no intent: the tests choose names such as "HDR10" or "BT709" and leave it to the
// classification of the texts.
DisplayColorProfile workflowProfile(std::string id, std::string name, bool isCurrent = false) {
    DisplayColorProfile result;
    result.id = std::move(id);
    result.name = std::move(name);
    result.isCurrent = isCurrent;
    return result;
}

DisplaySnapshot monitor(std::string name) {
    auto display = test::externalDisplay(2, std::move(name), 808464432, {1512, 0, 2560, 1440});
    // The label "2560×1440 · 5120×2880 px · 60 Hz" comes from this mode: the first size, then the
    // pixel size, then the refresh rate.
    display.currentMode = DisplayModeSnapshot::make(31, 2560, 1440, 5120, 2880, 60, true);
    // Copies the mode set just above, so currentMode must be filled before it is dereferenced
    // here.
    display.modes = {*display.currentMode};
    return display;
}

TEST(DisplayProfileModeWorkflowGateTest, RawValuesRoundTrip) {
    EXPECT_EQ(rawValue(Gate::previewOnly), "previewOnly");
    EXPECT_EQ(rawValue(Gate::unavailableDisplay), "unavailableDisplay");
    EXPECT_EQ(fromRawValue<Gate>("previewOnly"), Gate::previewOnly);
    EXPECT_EQ(fromRawValue<Gate>("unavailableDisplay"), Gate::unavailableDisplay);
    EXPECT_EQ(fromRawValue<Gate>("preview"), std::nullopt);
}

TEST(DisplayProfileModeWorkflowStateTest, PreviewOfADisplayWithProfiles) {
    const auto display = monitor("Ulvo Reference 27");
    // Intents in list order: sdr, unknown, sdr, hdr.
    const auto state = DisplayColorProfileState::available(
        2, "5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202",
        {workflowProfile("3", "sRGB IEC61966-2.1"), workflowProfile("1", "Ulvo Reference 27"),
         workflowProfile("4", "Rec709 Video"), workflowProfile("2", "  Ulvo Reference 27 HDR PQ ", true)});

    const auto preview = DisplayProfileModeWorkflowState::make(display, std::string("Reference"), state);

    // Filled field by field and compared in one go, so a field that make sets differently shows up
    // without an assertion of its own.
    DisplayProfileModeWorkflowState expected;
    expected.displayID = 2;
    expected.displayLabel = "Reference";
    // Taken from the same display, so the test ties the preview to DisplayIdentity without fixing
    // the format of the raw value.
    expected.displayIdentityRawValue = DisplayIdentity::of(display).rawValue;
    expected.currentModeLabel = "2560×1440 · 5120×2880 px · 60 Hz";
    expected.profileAvailability = Availability::available;
    expected.currentProfileID = "2";
    expected.currentProfileName = "Ulvo Reference 27 HDR PQ"; // the display name is trimmed
    expected.currentProfileIntent = Intent::hdr;
    // The two sdr profiles give one entry and unknown moves to the end, although the list order is
    // sdr, unknown, sdr, hdr.
    expected.availableProfileIntents = {Intent::sdr, Intent::hdr, Intent::unknown};
    expected.gate = Gate::previewOnly;
    EXPECT_EQ(preview, expected);
}

TEST(DisplayProfileModeWorkflowStateTest, IntentsAreListedOnceInFixedOrder) {
    // Both hdr names come first in the list, yet sdr must lead the result; unknown is absent
    // because each name here is recognised.
    const auto state =
        DisplayColorProfileState::available(2, std::nullopt,
                                            {workflowProfile("a", "HDR10"), workflowProfile("b", "HLG"),
                                             workflowProfile("c", "sRGB"), workflowProfile("d", "BT709")});
    const auto preview = DisplayProfileModeWorkflowState::make(monitor("M"), std::nullopt, state);
    EXPECT_EQ(preview.availableProfileIntents, (std::vector<Intent>{Intent::sdr, Intent::hdr}));
    // No profile is current: no current profile and an unknown intent.
    EXPECT_EQ(preview.currentProfileID, std::nullopt);
    EXPECT_EQ(preview.currentProfileName, std::nullopt);
    EXPECT_EQ(preview.currentProfileIntent, Intent::unknown);
}

TEST(DisplayProfileModeWorkflowStateTest, WithoutProfileStateNothingIsAvailable) {
    auto display = monitor("M");
    // With the list of modes emptied as well, nothing is left to build a mode label from, and the
    // label must have no value.
    display.currentMode.reset();
    display.modes.clear();

    const auto preview = DisplayProfileModeWorkflowState::make(display, std::nullopt, std::nullopt);

    EXPECT_EQ(preview.profileAvailability, Availability::unavailable);
    EXPECT_EQ(preview.currentModeLabel, std::nullopt);
    EXPECT_EQ(preview.currentProfileID, std::nullopt);
    EXPECT_EQ(preview.currentProfileName, std::nullopt);
    EXPECT_EQ(preview.currentProfileIntent, Intent::unknown);
    EXPECT_TRUE(preview.availableProfileIntents.empty());
    EXPECT_EQ(preview.gate, Gate::previewOnly);
}

TEST(DisplayProfileModeWorkflowStateTest, UnavailableStateKeepsItsAvailability) {
    // Never given an availability, so the unavailable expected below is the default carried
    // through make.
    DisplayColorProfileState unavailable;
    unavailable.displayID = 2;
    unavailable.message = "읽지 못함";
    const auto preview = DisplayProfileModeWorkflowState::make(monitor("M"), std::nullopt, unavailable);
    EXPECT_EQ(preview.profileAvailability, Availability::unavailable);
    EXPECT_TRUE(preview.availableProfileIntents.empty());
    EXPECT_EQ(preview.gate, Gate::previewOnly);
}

TEST(DisplayProfileModeWorkflowStateTest, LabelWithoutAGivenOneRendersGenericNamesInKorean) {
    struct Case {
        std::string name;
        bool builtIn;
        // No value means the label is worked out from the display's name; an empty string is a
        // given label and stays empty.
        std::optional<std::string> given;
        std::string expected;
    };
    // Only whole generic names are translated: "Display 2" matches, while "Display 2 Pro" and
    // "Display two" are kept as they are.
    const Case cases[] = {
        {"Display 2", false, std::nullopt, "디스플레이 2"},
        {"Display 2 Pro", false, std::nullopt, "Display 2 Pro"},
        {"Display two", false, std::nullopt, "Display two"},
        {"Built-in Display", true, std::nullopt, "내장 디스플레이"},
        {"Built-in Retina Display", true, std::nullopt, "Built-in Retina Display"},
        {"Display 2", false, std::string("Desk left"), "Desk left"},
        {"Display 2", false, std::string(""), ""},
    };
    for (const auto& c : cases) {
        // Built-in panels are also the main display: neither role adds a mark to the label.
        auto display = c.builtIn ? test::builtInDisplay(1) : monitor("");
        display.name = c.name;
        EXPECT_EQ(DisplayProfileModeWorkflowState::make(display, c.given, std::nullopt).displayLabel, c.expected)
            << c.name;
    }
}

} // namespace
} // namespace ulvo
