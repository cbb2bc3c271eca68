#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/MainWindow/Adjust/AdjustColorEdits.h"
#include "Models/MainWindow/Adjust/RGBCurveChannel.h"

namespace ulvo {

// What one numeric slider row of the Adjust page edits and how it is labelled. Every row commits
// its field once per drag, step or typed value, shows two decimals, steps by 0.05 and clamps a
// typed value that is out of range. Pure.
struct AdjustSliderRowSpec {
    // Korean source texts.
    std::string title;
    std::string subtitle;
    ColorAdjustmentNumber field = nullptr;
    double lower = 0;
    double upper = 1;
    // The channel whose colour tints the slider; none for an untinted row.
    std::optional<RGBCurveChannel> tint;
};

namespace AdjustSliderRows {

// "대비": contrast, 0.2...2.0 (the secondary controls).
AdjustSliderRowSpec contrast();
// "중간톤": gamma, 0.4...2.5 (the tone levels card).
AdjustSliderRowSpec midtone();
// Red, green and blue gain, 0...2 (the output RGB ratio card), in that order.
std::vector<AdjustSliderRowSpec> outputGains();
// Red, green and blue channel gamma, 0.4...2.5 (the RGB curve card), in that order.
std::vector<AdjustSliderRowSpec> curveGammas();

} // namespace AdjustSliderRows
} // namespace ulvo
