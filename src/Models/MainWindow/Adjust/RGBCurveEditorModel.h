#pragma once

#include <optional>
#include <string>

#include "Models/MainWindow/Adjust/RGBCurveChannel.h"
#include "Models/Language.h"

namespace ulvo {

// The state of the RGB curve editor: which channel is edited, the input (x) of its one control
// point, and the curve being dragged but not yet written. The bound gammas are passed in on every
// call, because the numeric rows beside the editor may change them at any time; everything shown
// is computed from them. Moves keep the point's input within 0.08...0.92. Pure; the editor widget
// writes what `commit`, `nudge` and `reset` return.
class RGBCurveEditorModel {
public:
    static constexpr double pointInputMinimum = 0.08;
    static constexpr double pointInputMaximum = 0.92;
    static constexpr double nudgeStep = 0.02;

    RGBCurveChannel selectedChannel() const { return selectedChannel_; }
    // Changes only the channel: the point keeps its input, its output follows the new curve.
    void select(RGBCurveChannel channel) { selectedChannel_ = channel; }
    double controlInput() const { return controlInput_; }
    std::optional<double> previewGamma() const { return previewGamma_; }
    std::optional<RGBCurveChannel> previewChannel() const { return previewChannel_; }
    bool isPreviewing() const { return previewGamma_.has_value(); }

    // The mean of the three gammas for rgb, else the selected channel's gamma.
    double activeGamma(const RGBCurveGammas& gammas) const;
    // The previewed gamma while the preview belongs to the selected channel, else activeGamma.
    double displayedGamma(const RGBCurveGammas& gammas) const;
    // controlInput × 100 and the curve's output there × 100, rounded half away from zero.
    long long xPercent() const;
    long long yPercent(const RGBCurveGammas& gammas) const;
    // The selected channel's gamma (each of the three for rgb) lies within 1e-6 of 1.
    bool isSelectedChannelNeutral(const RGBCurveGammas& gammas) const;
    // Nothing to reset: the channel is neutral, the point sits at 50/50 and no preview is shown.
    bool isSelectedChannelAndReadoutNeutral(const RGBCurveGammas& gammas) const;

    // A dragged point, shown and not written.
    void preview(double input, double output);
    // The dragged point's end (or a key step): previews it, then returns the write and ends the
    // preview. Writes even when the value is unchanged.
    RGBCurveWrite commit(double input, double output);
    // Moves the point by a step from where it is shown and commits it.
    RGBCurveWrite nudge(double deltaInput, double deltaOutput, const RGBCurveGammas& gammas);
    // The selected channel back to the straight line (all three for rgb), the point to the middle.
    RGBCurveWrite reset();

    // "X 50, Y 50, <curveWord> 1.00"; `curveWord` is the localized "곡선".
    std::string accessibilityValue(const RGBCurveGammas& gammas, const std::string& curveWord) const;

private:
    RGBCurveChannel selectedChannel_ = RGBCurveChannel::rgb;
    double controlInput_ = 0.5;
    std::optional<double> previewGamma_;
    std::optional<RGBCurveChannel> previewChannel_;
};

// Texts of the editor composed around a channel's (already localized) title, in two full
// wordings: English for english, Korean otherwise.
namespace RGBCurveEditorTexts {
// The gamma pill's label: "Red curve" / "빨강 곡선".
std::string gammaPillLabel(Language language, const std::string& localizedTitle);
// The reset button's help.
std::string resetHelp(Language language, const std::string& localizedTitle);
// The graph's accessible name: "Red curve graph" / "빨강 곡선 그래프".
std::string graphAccessibilityLabel(Language language, const std::string& localizedTitle);
// Two decimals: "1.00".
std::string gammaText(double gamma);
} // namespace RGBCurveEditorTexts

} // namespace ulvo
