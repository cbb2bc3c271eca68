#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Models/MainWindow/Adjust/AdjustColorTemperatureDraft.h"

namespace ulvo {
namespace {

constexpr DisplayID draftPanelID = 1;
constexpr DisplayID draftStudioID = 2;

TEST(AdjustColorTemperatureDraft, AKeyChangeWritesAtOnceAndLeavesNoDraft) {
    AdjustColorTemperatureDraft draft;
    EXPECT_EQ(draft.set(5000, draftPanelID), std::optional<double>(5000));
    EXPECT_FALSE(draft.draftKelvin());
    EXPECT_FALSE(draft.draftDisplayID());
    EXPECT_EQ(draft.displayText(draftPanelID, 0), "6500K");
}

TEST(AdjustColorTemperatureDraft, ADragShowsTheThumbAndWritesOnceOnRelease) {
    AdjustColorTemperatureDraft draft;
    EXPECT_FALSE(draft.editingChanged(true, draftPanelID));
    EXPECT_FALSE(draft.set(5200, draftPanelID));
    EXPECT_FALSE(draft.set(5000, draftPanelID));
    // While dragged the label and the slider follow the thumb; the saved warmth 0 is not shown.
    EXPECT_EQ(draft.kelvin(draftPanelID, 0), 5000);
    EXPECT_EQ(draft.displayText(draftPanelID, 0), "5000K");
    EXPECT_EQ(draft.editingChanged(false, draftPanelID), std::optional<double>(5000));
    EXPECT_FALSE(draft.draftKelvin());
    EXPECT_EQ(draft.kelvin(draftPanelID, -1), 9300);
}

TEST(AdjustColorTemperatureDraft, ADraftOfAnotherDisplayIsNeitherShownNorWritten) {
    AdjustColorTemperatureDraft draft;
    draft.editingChanged(true, draftPanelID);
    draft.set(3000, draftPanelID);
    // The form switched to the studio monitor mid-drag: it shows its own saved warmth.
    EXPECT_EQ(draft.kelvin(draftStudioID, 0.5), 4600);
    EXPECT_EQ(draft.displayText(draftStudioID, 0.5), "4600K");
    EXPECT_FALSE(draft.editingChanged(false, draftStudioID));
    // The stale draft is gone for the panel as well.
    EXPECT_EQ(draft.kelvin(draftPanelID, 0), 6500);
}

TEST(AdjustColorTemperatureDraft, AReleaseWithoutAMoveWritesNothing) {
    AdjustColorTemperatureDraft draft;
    draft.editingChanged(true, draftPanelID);
    EXPECT_FALSE(draft.editingChanged(false, draftPanelID));
}

} // namespace
} // namespace ulvo
