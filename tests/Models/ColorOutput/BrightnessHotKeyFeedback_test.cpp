/*
 * Checks the single line built from a title, a display name, an optional level and a detail, with
 * a colon after the title and a dash before the detail.
 */
#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(BrightnessHotKeyFeedbackTest, MessageJoinsTitleDisplayLevelAndDetail) {
    BrightnessHotKeyFeedback feedback;
    feedback.title = BilingualText::same("밝기 올림");
    feedback.displayName = BilingualText::same("Ulvo Reference 27");
    feedback.percentText = "65%";
    feedback.detail = BilingualText::same("DDC로 적용됨");
    EXPECT_EQ(feedback.message(), "밝기 올림: Ulvo Reference 27 65% \u2014 DDC로 적용됨");

    // Without a level its leading space goes too, so one space remains before the dash.
    feedback.percentText.reset();
    EXPECT_EQ(feedback.message(), "밝기 올림: Ulvo Reference 27 \u2014 DDC로 적용됨");

    // An empty level text is still present: it keeps its separating space.
    feedback.percentText = "";
    EXPECT_EQ(feedback.message(), "밝기 올림: Ulvo Reference 27  \u2014 DDC로 적용됨");
}

} // namespace
} // namespace ulvo
