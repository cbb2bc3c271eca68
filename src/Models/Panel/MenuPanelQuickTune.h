#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/ColorAdjustment.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCControlValue.h"

namespace ulvo {

// How the quick tuning card offers the monitor's own brightness: through the platform's
// brightness service (native), over DDC/CI once the monitor's brightness control is confirmed,
// or not at all (a reason line and a link to the live status instead).
enum class MenuPanelMonitorControlMode { native, ddc, unavailable };

// The three software values the card adjusts.
enum class MenuPanelSoftwareField { softwareBrightness, colorTemperature, contrast };

// The quick tuning card's rules: which monitor row it shows, the texts of its values and what a
// drag previews. Pure; the card widget binds them to the store.
namespace MenuPanelQuickTune {

inline constexpr double softwareBrightnessMinimum = 0.1;
inline constexpr double softwareBrightnessMaximum = 1.5;
inline constexpr double monitorBrightnessMinimum = 0.05;
inline constexpr double monitorBrightnessMaximum = 1.0;
inline constexpr double kelvinMinimum = 2700;
inline constexpr double kelvinMaximum = 9300;
inline constexpr double contrastMinimum = 0.2;
inline constexpr double contrastMaximum = 2.0;

// Native when the platform reads the display's brightness; DDC when it does not, the last probe
// holds a brightness value and the monitor's brightness control is confirmed; else unavailable.
MenuPanelMonitorControlMode monitorControlMode(std::optional<double> hardwareBrightness,
                                               const std::optional<DDCControlValue>& ddcBrightness,
                                               DDCCapabilityBadgeKind badgeKind);

// The reason line of the unavailable mode, a Korean source text, by what is known of the monitor.
// `probedThisRun`: this run of the application has probed the monitor. A brightness confirmed by a
// saved check alone has not been read yet, which is no fault.
std::string_view unavailableReasonKorean(DDCCapabilityBadgeKind badgeKind, bool probedThisRun);

// The colour temperature of a warmth: 6500 K neutral, 3800 K per unit on the warm side and 2800 K
// on the cool side; 9300 K at -1 and below, 2700 K above 1. A warmth that is not a number reads
// neutral.
double kelvinForWarmth(double warmth);
// The warmth of a temperature (the inverse; 1 at 2700 K and below, -1 at 9300 K and above).
double warmthForKelvin(double kelvin);

// The committed temperature's label: the kelvin of the warmth, clamped to 2700...9300 and rounded
// to the nearest 100, then "K" ("6500K").
std::string colorTemperatureText(double warmth);
// A dragged temperature's label: 2700 at or below 2700, else the smaller of it and 9300 rounded to
// the nearest 100 (halves away from zero), then "K": 6549 reads "6500K", 6550 "6600K".
std::string kelvinText(double kelvin);
// Contrast with two decimals and "×": 1 reads "1.00×".
std::string contrastText(double contrast);
// A fraction as a whole percent, halves away from zero: 1 reads "100%", 0.125 "13%". A value that
// is not finite has no percent and reads "—".
std::string percentText(double fraction);

// The DDC row's slider position: current ÷ maximum within 0...1, 0 without a usable maximum.
double ddcSliderValue(const DDCControlValue& value);

// `adjustment` with one software field set to `value` (a temperature in kelvin for the colour
// temperature); the commit of a card row.
void setField(ColorAdjustment& adjustment, MenuPanelSoftwareField field, double value);

// What a drag shows without saving: with software colour correction on, the saved adjustment with
// the dragged field replaced and the brightness kept within 0.1...1.5 (as the store saves it);
// with correction off, the neutral adjustment, because the switch promises the unadjusted picture.
ColorAdjustment previewAdjustment(const ColorAdjustment& saved, bool softwareColorCorrectionEnabled,
                                  MenuPanelSoftwareField field, double value);

} // namespace MenuPanelQuickTune
} // namespace ulvo
