/*
 * Checks the state and arithmetic of an RGB gamma curve editor. The editor keeps the selected
 * channel, the point's horizontal position and a running preview, while the stored gammas are
 * passed in by the caller on each query. Commit, nudge and reset hand back a write naming a
 * channel and a gamma; the caller applies it and passes the new gammas next time. The curve
 * follows output = input^(1/gamma), so a point gives gamma = log(input) / log(output).
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Adjust/RGBCurveEditorModel.h"

namespace ulvo {
namespace {

// Gamma 1 on each channel is the straight diagonal, where output equals input.
const RGBCurveGammas curveNeutralGammas{1, 1, 1};

TEST(RGBCurveChannel, RawValuesTitlesAndTints) {
    struct Case {
        RGBCurveChannel channel;
        const char* raw;
        const char* title;
        RGBA tint;
    };
    const std::vector<Case> cases{
        {RGBCurveChannel::rgb, "rgb", "RGB", {0.93, 0.58, 0.34, 1}},
        {RGBCurveChannel::red, "red", "빨강", {0.80, 0.42, 0.42, 1}},
        {RGBCurveChannel::green, "green", "초록", {0.42, 0.68, 0.45, 1}},
        {RGBCurveChannel::blue, "blue", "파랑", {0.42, 0.55, 0.80, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.channel), c.raw);
        EXPECT_EQ(rgbCurveChannelFromRawValue(c.raw), c.channel);
        EXPECT_EQ(rgbCurveChannelTitle(c.channel), c.title);
        EXPECT_EQ(rgbCurveChannelTint(c.channel), c.tint);
    }
    // The lookup is case sensitive: "rgb" is a raw value, "RGB" is only a title.
    EXPECT_FALSE(rgbCurveChannelFromRawValue("RGB"));
    EXPECT_FALSE(rgbCurveChannelFromRawValue(""));
}

// The channels start out different so that the rgb write visibly levels them. The red gain must
// survive, since a curve write touches gammas only.
TEST(RGBCurveChannel, AWriteForRGBSetsAllThreeChannelsInOneMutation) {
    ColorAdjustment adjustment;
    adjustment.redGamma = 0.8;
    adjustment.greenGamma = 1.0;
    adjustment.blueGamma = 1.2;
    adjustment.redGain = 1.3;
    RGBCurveWrite{RGBCurveChannel::rgb, 1.5}.apply(adjustment);
    EXPECT_EQ(RGBCurveGammas::of(adjustment), (RGBCurveGammas{1.5, 1.5, 1.5}));
    EXPECT_EQ(adjustment.redGain, 1.3);
    RGBCurveWrite{RGBCurveChannel::green, 0.7}.apply(adjustment);
    EXPECT_EQ(RGBCurveGammas::of(adjustment), (RGBCurveGammas{1.5, 0.7, 1.5}));
}

TEST(RGBCurveEditorModel, AFreshEditorOnANeutralDisplayShowsTheMiddleAndCannotReset) {
    RGBCurveEditorModel editor;
    EXPECT_EQ(editor.selectedChannel(), RGBCurveChannel::rgb);
    EXPECT_EQ(editor.xPercent(), 50);
    EXPECT_EQ(editor.yPercent(curveNeutralGammas), 50);
    EXPECT_TRUE(editor.isSelectedChannelAndReadoutNeutral(curveNeutralGammas));
    EXPECT_EQ(editor.accessibilityValue(curveNeutralGammas, "곡선"), "X 50, Y 50, 곡선 1.00");
}

// The shown number is the stored gamma, but the vertical readout uses the gamma limited to 2.5. At
// input 0.5 a stored 3 gives 0.5^(1/2.5) = 0.758, so 76, where an unlimited curve would give 79.
// For red at 1.25 it is 0.5^(1/1.25) = 0.574, so 57.
TEST(RGBCurveEditorModel, ReadoutsFollowTheSelectedChannelAndClampOnlyTheCurve) {
    struct Case {
        const char* why;
        RGBCurveGammas gammas;
        RGBCurveChannel channel;
        double displayed;
        long long y;
        // For rgb this cannot rest on the mean: 0.8, 1.0 and 1.2 average to 1.0, yet the channels
        // still differ and a reset would change them.
        bool resetDisabled;
    };
    const std::vector<Case> cases{
        {"rgb shows the mean, yet differing channels can be reset",
         {0.8, 1.0, 1.2},
         RGBCurveChannel::rgb,
         1.0,
         50,
         false},
        {"red at 1.25", {1.25, 1, 1}, RGBCurveChannel::red, 1.25, 57, false},
        {"green neutral while red is not", {1.25, 1, 1}, RGBCurveChannel::green, 1.0, 50, true},
        {"a gamma of 3 is shown as stored, drawn as 2.5", {1, 1, 3.0}, RGBCurveChannel::blue, 3.0, 76, false},
        {"within 1e-6 of neutral counts as neutral", {1 + 1e-7, 1, 1}, RGBCurveChannel::red, 1 + 1e-7, 50, true},
    };
    for (const auto& c : cases) {
        RGBCurveEditorModel editor;
        editor.select(c.channel);
        EXPECT_DOUBLE_EQ(editor.displayedGamma(c.gammas), c.displayed) << c.why;
        EXPECT_EQ(editor.yPercent(c.gammas), c.y) << c.why;
        EXPECT_EQ(editor.isSelectedChannelAndReadoutNeutral(c.gammas), c.resetDisabled) << c.why;
    }
}

// The point is first held within 0.08 to 0.92, then the gamma within 0.4 to 2.5. The top-left
// corner becomes (0.08, 0.92), whose gamma of about 30 is cut to 2.5. The vertical readout is then
// taken from the curve, 0.08^(1/2.5) = 0.364, so it says 36 and not 92. The opposite corner gives
// 0.92^(1/0.4) = 0.812, so 81.
TEST(RGBCurveEditorModel, DragsPreviewThenCommitOnceAtTheEdgesOfTheAllowedBand) {
    struct Case {
        const char* why;
        double input;
        double output;
        double gamma;
        long long x;
        long long y;
    };
    const std::vector<Case> cases{
        {"top-left corner lands on the flattest curve", 0, 1, 2.5, 8, 36},
        {"bottom-right corner lands on the steepest curve", 1, 0, 0.4, 92, 81},
        {"the middle is the straight line", 0.5, 0.5, 1, 50, 50},
    };
    for (const auto& c : cases) {
        RGBCurveEditorModel editor;
        editor.preview(c.input, c.output);
        EXPECT_TRUE(editor.isPreviewing()) << c.why;
        EXPECT_NEAR(editor.displayedGamma(curveNeutralGammas), c.gamma, 1e-9) << c.why;
        EXPECT_EQ(editor.xPercent(), c.x) << c.why;
        EXPECT_EQ(editor.yPercent(curveNeutralGammas), c.y) << c.why;
        // Committing the same point must give the gamma the preview showed, and it ends the
        // preview.
        const auto write = editor.commit(c.input, c.output);
        EXPECT_EQ(write.channel, RGBCurveChannel::rgb) << c.why;
        EXPECT_NEAR(write.gamma, c.gamma, 1e-9) << c.why;
        EXPECT_FALSE(editor.isPreviewing()) << c.why;
    }
}

TEST(RGBCurveEditorModel, APreviewBelongsToItsChannel) {
    RGBCurveEditorModel editor;
    editor.select(RGBCurveChannel::red);
    // log(0.5) / log(0.7) is about 1.94, which is where the bound of 1.5 below comes from.
    editor.preview(0.5, 0.7);
    const double previewed = editor.displayedGamma(curveNeutralGammas);
    EXPECT_GT(previewed, 1.5);
    editor.select(RGBCurveChannel::green);
    // Green shows its stored 0.9, so the preview made for red does not leak into another channel.
    EXPECT_EQ(editor.displayedGamma({1, 0.9, 1}), 0.9);
    // The next commit is for the channel selected then.
    EXPECT_EQ(editor.commit(0.5, 0.7).channel, RGBCurveChannel::green);
}

TEST(RGBCurveEditorModel, NudgesMoveTheShownPointAndAlwaysCommit) {
    RGBCurveEditorModel editor;
    auto gammas = curveNeutralGammas;
    const auto right = editor.nudge(0.02, 0, gammas);
    // A sideways step keeps the height of 0.5 and moves the input to 0.52, so a new gamma is
    // needed for the curve to pass through the moved point.
    EXPECT_NEAR(right.gamma, std::log(0.52) / std::log(0.5), 1e-12);
    // The editor does not remember the gamma it returned. Without feeding it back, the next nudge
    // would start from the old curve.
    gammas = {right.gamma, right.gamma, right.gamma};
    EXPECT_EQ(RGBCurveEditorTexts::gammaText(editor.displayedGamma(gammas)), "0.94");
    EXPECT_EQ(editor.xPercent(), 52);
    EXPECT_EQ(editor.yPercent(gammas), 50);
    const auto left = editor.nudge(-0.02, 0, gammas);
    EXPECT_NEAR(left.gamma, 1, 1e-6);
    gammas = {left.gamma, left.gamma, left.gamma};
    EXPECT_EQ(editor.xPercent(), 50);
    EXPECT_TRUE(editor.isSelectedChannelAndReadoutNeutral(gammas));

    RGBCurveEditorModel up;
    // A new editor starts at input 0.5 again; here the output rises to 0.52 and the input stays.
    const auto raised = up.nudge(0, 0.02, curveNeutralGammas);
    EXPECT_NEAR(raised.gamma, std::log(0.5) / std::log(0.52), 1e-12);
    EXPECT_EQ(RGBCurveEditorTexts::gammaText(raised.gamma), "1.06");

    // At the right end a step still commits, with the point kept at 92.
    RGBCurveEditorModel atEnd;
    atEnd.commit(0.92, 0.92);
    const auto again = atEnd.nudge(0.02, 0, {1, 1, 1});
    EXPECT_EQ(atEnd.xPercent(), 92);
    EXPECT_GE(again.gamma, 0.4);
}

TEST(RGBCurveEditorModel, ResetReturnsTheSelectedChannelAndThePointToTheMiddle) {
    RGBCurveEditorModel editor;
    editor.select(RGBCurveChannel::green);
    // Leaves the point off the middle, and the preview below moves it again, so the reset has both
    // a position and a preview to clear.
    editor.nudge(0.1, 0, {0.8, 1.3, 1.2});
    editor.preview(0.3, 0.6);
    EXPECT_EQ(editor.reset(), (RGBCurveWrite{RGBCurveChannel::green, 1.0}));
    EXPECT_EQ(editor.controlInput(), 0.5);
    EXPECT_FALSE(editor.isPreviewing());
    // The gammas passed here have green at 1.0, as after applying the returned write. Red and blue
    // are still off neutral, which does not matter while green is selected.
    EXPECT_TRUE(editor.isSelectedChannelAndReadoutNeutral({0.8, 1.0, 1.2}));
}

TEST(RGBCurveEditorModel, ComposedTextsHaveAWordingPerLanguage) {
    // The channel title is passed in already worded; the function only adds the words around it,
    // in the order the language needs.
    EXPECT_EQ(RGBCurveEditorTexts::gammaPillLabel(Language::english, "Red"), "Red curve");
    EXPECT_EQ(RGBCurveEditorTexts::gammaPillLabel(Language::korean, "RGB"), "RGB 곡선");
    EXPECT_EQ(RGBCurveEditorTexts::graphAccessibilityLabel(Language::korean, "빨강"), "빨강 곡선 그래프");
    EXPECT_EQ(RGBCurveEditorTexts::graphAccessibilityLabel(Language::english, "Red"), "Red curve graph");
    EXPECT_EQ(RGBCurveEditorTexts::resetHelp(Language::english, "Green"),
              "Reset the Green curve and X/Y point to the neutral 50/50 diagonal.");
    EXPECT_EQ(RGBCurveEditorTexts::resetHelp(Language::korean, "초록"),
              "초록 곡선과 X/Y 좌표를 50/50 직선으로 초기화합니다.");
}

} // namespace
} // namespace ulvo
