/*
 * Decides which monitor control the card offers and converts between stored values, slider
 * positions and label texts. Warmth is the stored form of the colour temperature and kelvin the
 * dragged form, so `setField` converts on the way in and `colorTemperatureText` on the way out.
 * `previewAdjustment` runs the same `setField` on a copy, which keeps a preview and a commit in
 * step.
 */
#include "Models/Panel/MenuPanelQuickTune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Foundation/FixedPointText.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"

namespace ulvo::MenuPanelQuickTune {

MenuPanelMonitorControlMode monitorControlMode(std::optional<double> hardwareBrightness,
                                               const std::optional<DDCControlValue>& ddcBrightness,
                                               DDCCapabilityBadgeKind badgeKind) {
    if (hardwareBrightness) return MenuPanelMonitorControlMode::native;
    // A confirmed badge without a value still ends as unavailable; `unavailableReasonKorean` has
    // two sentences for that case, chosen by whether this run has probed.
    if (ddcBrightness && badgeKind == DDCCapabilityBadgeKind::confirmed) return MenuPanelMonitorControlMode::ddc;
    return MenuPanelMonitorControlMode::unavailable;
}

std::string_view unavailableReasonKorean(DDCCapabilityBadgeKind badgeKind, bool probedThisRun) {
    switch (badgeKind) {
    case DDCCapabilityBadgeKind::checking: return "모니터 기능을 확인 중입니다…";
    case DDCCapabilityBadgeKind::confirmed:
        if (!probedThisRun) return "지난 확인에서 모니터 밝기가 응답했습니다. 다시 확인하면 현재 값을 읽습니다.";
        return "모니터 밝기 값을 읽지 못했습니다.";
    case DDCCapabilityBadgeKind::unstable: return "모니터 밝기 응답이 불안정합니다.";
    case DDCCapabilityBadgeKind::unsupported: return "이 모니터에서는 밝기 제어를 확인하지 못했습니다.";
    case DDCCapabilityBadgeKind::unchecked:
    case DDCCapabilityBadgeKind::recheckNeeded: break;
    }
    return "모니터 밝기 지원 여부를 먼저 확인하세요.";
}

double kelvinForWarmth(double warmth) {
    // Tested first because every comparison with NaN is false, so it would otherwise reach the
    // last formula and come out as NaN. Between the limits, 0.5 gives 6500 - 1900 = 4600 and -0.5
    // gives 6500 + 1400 = 7900.
    if (std::isnan(warmth)) return 6500;
    if (warmth <= -1) return kelvinMaximum;
    if (warmth > 1) return kelvinMinimum;
    if (warmth >= 0) return 6500 - 3800 * warmth;
    return 6500 - 2800 * warmth;
}

double warmthForKelvin(double kelvin) {
    return ColorAdjustmentEditing::warmthForColorTemperature(kelvin);
}

namespace {

std::string wholeKelvinText(double kelvin) {
    return std::to_string(static_cast<long long>(kelvin)) + "K";
}

} // namespace

std::string colorTemperatureText(double warmth) {
    const double kelvin = std::clamp(kelvinForWarmth(warmth), kelvinMinimum, kelvinMaximum);
    return wholeKelvinText(std::round(kelvin / 100) * 100);
}

std::string kelvinText(double kelvin) {
    // NaN must be caught before the conversion to an integer, which is undefined for it.
    if (std::isnan(kelvin) || kelvin <= kelvinMinimum) return wholeKelvinText(kelvinMinimum);
    return wholeKelvinText(std::round(std::min(kelvin, kelvinMaximum) / 100) * 100);
}

std::string contrastText(double contrast) {
    if (!std::isfinite(contrast)) return "—";
    return fixedPointText(contrast, 2) + "×";
}

std::string percentText(double fraction) {
    const double percent = std::round(fraction * 100);
    // Checked after the multiplication, so a fraction that overflows there is caught too; the size
    // limit keeps the value within the range of the integer cast.
    if (!std::isfinite(percent) || std::fabs(percent) > 1e15) return "—";
    return std::to_string(static_cast<long long>(percent)) + "%";
}

double ddcSliderValue(const DDCControlValue& value) {
    if (value.maximum == 0) return 0;
    // The cast makes this a floating-point division: 50 of 200 gives 0.25, not 0. A current value
    // above the maximum gives 1.
    return std::clamp(static_cast<double>(value.current) / value.maximum, 0.0, 1.0);
}

void setField(ColorAdjustment& adjustment, MenuPanelSoftwareField field, double value) {
    switch (field) {
    case MenuPanelSoftwareField::softwareBrightness: adjustment.softwareBrightness = value; break;
    case MenuPanelSoftwareField::colorTemperature: adjustment.warmth = warmthForKelvin(value); break;
    case MenuPanelSoftwareField::contrast: adjustment.contrast = value; break;
    }
}

ColorAdjustment previewAdjustment(const ColorAdjustment& saved, bool softwareColorCorrectionEnabled,
                                  MenuPanelSoftwareField field, double value) {
    if (!softwareColorCorrectionEnabled) return ColorAdjustment{};
    ColorAdjustment preview = saved;
    setField(preview, field, value);
    // The limit is applied after the field is set and to the whole copy, so a contrast drag passes
    // through it as well.
    return ColorAdjustmentEditing::limitingSoftwareBrightness(preview);
}

} // namespace ulvo::MenuPanelQuickTune
