/*
 * Maps each curve channel to its stored name, title and tint, and carries channel gammas to and
 * from a ColorAdjustment. RGBCurveGammas::of takes the snapshot the editor reads, and
 * RGBCurveWrite::apply puts an edit back.
 */
#include "Models/MainWindow/Adjust/RGBCurveChannel.h"

namespace ulvo {

std::string_view rawValue(RGBCurveChannel channel) {
    switch (channel) {
    case RGBCurveChannel::rgb: return "rgb";
    case RGBCurveChannel::red: return "red";
    case RGBCurveChannel::green: return "green";
    case RGBCurveChannel::blue: return "blue";
    }
    // Reached only when the value is none of the enumerators; it is then treated as rgb.
    return "rgb";
}

std::optional<RGBCurveChannel> rgbCurveChannelFromRawValue(std::string_view raw) {
    // Parsing compares against rawValue, so a new channel must also join the all-cases array to be
    // found. The match is exact: "Red" gives nothing.
    for (const auto channel : rgbCurveChannelAllCases) {
        if (rawValue(channel) == raw) return channel;
    }
    return std::nullopt;
}

std::string_view rgbCurveChannelTitle(RGBCurveChannel channel) {
    switch (channel) {
    case RGBCurveChannel::rgb: return "RGB";
    case RGBCurveChannel::red: return "빨강";
    case RGBCurveChannel::green: return "초록";
    case RGBCurveChannel::blue: return "파랑";
    }
    return "RGB";
}

RGBA rgbCurveChannelTint(RGBCurveChannel channel) {
    switch (channel) {
    case RGBCurveChannel::rgb: return {0.93, 0.58, 0.34, 1};
    case RGBCurveChannel::red: return {0.80, 0.42, 0.42, 1};
    case RGBCurveChannel::green: return {0.42, 0.68, 0.45, 1};
    case RGBCurveChannel::blue: return {0.42, 0.55, 0.80, 1};
    }
    // Repeats the rgb colour, so the two have to change together.
    return {0.93, 0.58, 0.34, 1};
}

RGB rgbCurveChannelTint255(RGBCurveChannel channel) {
    const auto tint = rgbCurveChannelTint(channel);
    // Scaled without rounding: 0.80 becomes 204 and 0.42 becomes 107.1.
    return {tint.red * 255, tint.green * 255, tint.blue * 255};
}

RGBCurveGammas RGBCurveGammas::of(const ColorAdjustment& adjustment) {
    return {adjustment.redGamma, adjustment.greenGamma, adjustment.blueGamma};
}

void RGBCurveWrite::apply(ColorAdjustment& adjustment) const {
    switch (channel) {
    case RGBCurveChannel::rgb:
        // Differences between the channels are lost: 0.8, 1.0 and 1.2 all become 1.1 when 1.1 is
        // committed.
        adjustment.redGamma = gamma;
        adjustment.greenGamma = gamma;
        adjustment.blueGamma = gamma;
        return;
    case RGBCurveChannel::red: adjustment.redGamma = gamma; return;
    case RGBCurveChannel::green: adjustment.greenGamma = gamma; return;
    case RGBCurveChannel::blue: adjustment.blueGamma = gamma; return;
    }
}

} // namespace ulvo
