#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/ColorAdjustment.h"
#include "Models/Theme/ThemeTokens.h"

namespace ulvo {

// The channel the RGB curve editor edits: all three at once, or one of them.
enum class RGBCurveChannel { rgb, red, green, blue };

inline constexpr std::array<RGBCurveChannel, 4> rgbCurveChannelAllCases{RGBCurveChannel::rgb, RGBCurveChannel::red,
                                                                        RGBCurveChannel::green, RGBCurveChannel::blue};

// "rgb", "red", "green", "blue".
std::string_view rawValue(RGBCurveChannel channel);
std::optional<RGBCurveChannel> rgbCurveChannelFromRawValue(std::string_view raw);
// The Korean source title: "RGB", "빨강", "초록", "파랑".
std::string_view rgbCurveChannelTitle(RGBCurveChannel channel);
// The colour that marks the channel (sRGB, opaque); the red, green and blue slider rows of the
// ratio and curve cards are tinted with the same colours.
RGBA rgbCurveChannelTint(RGBCurveChannel channel);
// The same colour on the 0 to 255 scale, as slider rows take their tint.
RGB rgbCurveChannelTint255(RGBCurveChannel channel);

// The three channel gammas the curve editor reads: the display's redGamma, greenGamma, blueGamma.
struct RGBCurveGammas {
    double red = 1;
    double green = 1;
    double blue = 1;

    static RGBCurveGammas of(const ColorAdjustment& adjustment);
    bool operator==(const RGBCurveGammas&) const = default;
};

// One commit of the curve editor: the gamma for the channel, or for all three channels for rgb.
// Applied as one mutation, so a commit on rgb is a single store update (one undo value, one save,
// one write to the display), never three.
struct RGBCurveWrite {
    RGBCurveChannel channel = RGBCurveChannel::rgb;
    double gamma = 1;

    void apply(ColorAdjustment& adjustment) const;
    bool operator==(const RGBCurveWrite&) const = default;
};

} // namespace ulvo
