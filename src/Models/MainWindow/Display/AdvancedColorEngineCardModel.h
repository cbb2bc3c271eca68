#pragma once

#include <array>
#include <string>

#include "Models/AdvancedColor/AdvancedColorAdjustment.h"
#include "Models/Components/NumericAdjustmentStyle.h"
#include "Models/Components/ValueRange.h"

namespace ulvo {

// The four fields of the experimental colour engine, in the card's order.
enum class AdvancedColorEngineField {
    saturation,
    vibranceAmount,
    hueRotationDegrees,
    grayscaleAmount,
};

// One slider row of the colour engine card: Korean source texts, the field's range, nudge step and
// how its numeric field reads.
struct AdvancedColorEngineSliderRow {
    AdvancedColorEngineField field = AdvancedColorEngineField::saturation;
    const char* title = "";
    const char* subtitle = "";
    ValueRange range;
    double nudgeStep = 0.01;
    NumericAdjustmentStyle numericInputStyle = NumericAdjustmentStyle::decimal;
};

// The four rows, saturation first.
const std::array<AdvancedColorEngineSliderRow, 4>& advancedColorEngineSliderRows();

double advancedColorEngineValue(const AdvancedColorAdjustment& adjustment, AdvancedColorEngineField field);
// Writes `value` unchanged into `field`; the store clamps when it saves.
void setAdvancedColorEngineValue(AdvancedColorAdjustment& adjustment, AdvancedColorEngineField field, double value);

// The value as a row shows it at rest: "1.25", "30%", "-20°", halves rounded away from zero.
std::string advancedColorEngineValueText(AdvancedColorEngineField field, double value);
// The value as a row shows it while dragging or while a nudge is pending.
std::string advancedColorEngineLiveText(AdvancedColorEngineField field, double value);

// Which of the card's three buttons are enabled for a display's saved values.
struct AdvancedColorEngineButtons {
    bool generateEnabled = false;
    bool restoreEnabled = true;
    bool resetEnabled = false;

    static AdvancedColorEngineButtons make(const AdvancedColorAdjustment& adjustment);

    bool operator==(const AdvancedColorEngineButtons&) const = default;
};

} // namespace ulvo
