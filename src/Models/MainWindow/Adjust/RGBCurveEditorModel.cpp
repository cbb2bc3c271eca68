/*
 * Turns point moves on the curve into gamma values and decides which gamma is shown. preview
 * stores a gamma tagged with the selected channel, and displayedGamma prefers it over the gammas
 * passed in. commit ends the preview and returns the write; nudge goes through commit, while reset
 * builds its own write. The model does not store what it returns, so the caller has to write it
 * and pass the new gammas back in.
 */
#include "Models/MainWindow/Adjust/RGBCurveEditorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Foundation/FixedPointText.h"
#include "Models/RGBCurveCoordinate.h"

namespace ulvo {

namespace {

constexpr double rgbCurveNeutralTolerance = 1e-6;

bool isNearlyNeutralGamma(double value) {
    return std::fabs(value - 1.0) <= rgbCurveNeutralTolerance;
}

long long rgbCurvePercent(double fraction) {
    return std::llround(fraction * 100);
}

} // namespace

double RGBCurveEditorModel::activeGamma(const RGBCurveGammas& gammas) const {
    switch (selectedChannel_) {
    // Gammas of 0.8, 1.0 and 1.2 show as one curve of 1.0.
    case RGBCurveChannel::rgb: return (gammas.red + gammas.green + gammas.blue) / 3;
    case RGBCurveChannel::red: return gammas.red;
    case RGBCurveChannel::green: return gammas.green;
    case RGBCurveChannel::blue: return gammas.blue;
    }
    return 1;
}

double RGBCurveEditorModel::displayedGamma(const RGBCurveGammas& gammas) const {
    // Selecting another channel does not clear the preview. It is hidden while the channels differ
    // and shows again when its own channel is selected.
    if (previewChannel_ == selectedChannel_ && previewGamma_) return *previewGamma_;
    return activeGamma(gammas);
}

long long RGBCurveEditorModel::xPercent() const {
    return rgbCurvePercent(controlInput_);
}

long long RGBCurveEditorModel::yPercent(const RGBCurveGammas& gammas) const {
    return rgbCurvePercent(RGBCurveCoordinate::out(controlInput_, displayedGamma(gammas)));
}

bool RGBCurveEditorModel::isSelectedChannelNeutral(const RGBCurveGammas& gammas) const {
    switch (selectedChannel_) {
    case RGBCurveChannel::rgb:
        // Each gamma is tested rather than the mean: 0.8, 1.0 and 1.2 average 1.0 but still leave
        // something to reset.
        return isNearlyNeutralGamma(gammas.red) && isNearlyNeutralGamma(gammas.green) &&
               isNearlyNeutralGamma(gammas.blue);
    case RGBCurveChannel::red: return isNearlyNeutralGamma(gammas.red);
    case RGBCurveChannel::green: return isNearlyNeutralGamma(gammas.green);
    case RGBCurveChannel::blue: return isNearlyNeutralGamma(gammas.blue);
    }
    return true;
}

bool RGBCurveEditorModel::isSelectedChannelAndReadoutNeutral(const RGBCurveGammas& gammas) const {
    // The preview test at the end ignores the channel, so a preview left on another channel also
    // counts as something to reset.
    return isSelectedChannelNeutral(gammas) && std::fabs(controlInput_ - 0.5) <= rgbCurveNeutralTolerance &&
           std::fabs(RGBCurveCoordinate::out(controlInput_, displayedGamma(gammas)) - 0.5) <=
               rgbCurveNeutralTolerance &&
           !previewGamma_;
}

void RGBCurveEditorModel::preview(double input, double output) {
    // NaN is replaced first because clamp would let it through.
    controlInput_ = std::isnan(input) ? 0.5 : std::clamp(input, pointInputMinimum, pointInputMaximum);
    previewChannel_ = selectedChannel_;
    // Solved at the input just clamped, not the raw one, so the input has to be stored first. The
    // output is passed on as given.
    previewGamma_ = RGBCurveCoordinate::gamma(output, controlInput_);
}

RGBCurveWrite RGBCurveEditorModel::commit(double input, double output) {
    // Fills the preview gamma, which the dereference below depends on. The write copies it before
    // the preview is cleared.
    preview(input, output);
    const RGBCurveWrite write{selectedChannel_, *previewGamma_};
    previewGamma_.reset();
    previewChannel_.reset();
    return write;
}

RGBCurveWrite RGBCurveEditorModel::nudge(double deltaInput, double deltaOutput, const RGBCurveGammas& gammas) {
    // Starts from the displayed curve, including a preview. An input of 0.91 stepped by 0.02 stops
    // at 0.92. For rgb the step starts from the mean and its result goes to all three channels.
    const double x = controlInput_;
    const double y = RGBCurveCoordinate::out(x, displayedGamma(gammas));
    return commit(std::clamp(x + deltaInput, pointInputMinimum, pointInputMaximum),
                  std::clamp(y + deltaOutput, pointInputMinimum, pointInputMaximum));
}

RGBCurveWrite RGBCurveEditorModel::reset() {
    controlInput_ = 0.5;
    // Cleared whichever channel the preview belongs to.
    previewGamma_.reset();
    previewChannel_.reset();
    return {selectedChannel_, 1.0};
}

std::string RGBCurveEditorModel::accessibilityValue(const RGBCurveGammas& gammas, const std::string& curveWord) const {
    return "X " + std::to_string(xPercent()) + ", Y " + std::to_string(yPercent(gammas)) + ", " + curveWord + " " +
           RGBCurveEditorTexts::gammaText(displayedGamma(gammas));
}

namespace RGBCurveEditorTexts {

std::string gammaPillLabel(Language language, const std::string& localizedTitle) {
    return language == Language::english ? localizedTitle + " curve" : localizedTitle + " 곡선";
}

std::string resetHelp(Language language, const std::string& localizedTitle) {
    return language == Language::english
               ? "Reset the " + localizedTitle + " curve and X/Y point to the neutral 50/50 diagonal."
               : localizedTitle + " 곡선과 X/Y 좌표를 50/50 직선으로 초기화합니다.";
}

std::string graphAccessibilityLabel(Language language, const std::string& localizedTitle) {
    return language == Language::english ? localizedTitle + " curve graph" : localizedTitle + " 곡선 그래프";
}

std::string gammaText(double gamma) {
    // NaN and the infinities show a dash instead of a number.
    if (!std::isfinite(gamma)) return "—";
    return fixedPointText(gamma, 2);
}

} // namespace RGBCurveEditorTexts

} // namespace ulvo
