#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ulvo {

// What a display mode is (resolution and refresh rate), whether or not it is the one in use: what
// a display lists and what a desk setup saves of a mode.
struct DisplayModeValues {
    // "<modeNumber>-<width>x<height>-<pixelWidth>x<pixelHeight>-<refreshRate>", the refresh
    // rate with exactly two decimals, e.g. "7-1512x982-3024x1964-120.00".
    std::string id;
    std::int32_t modeNumber = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    // Hertz; 0 when the display reports none.
    double refreshRate = 0;

    // The short description shown in mode menus and reports, e.g. "1512×982 · 3024×1964 px · 120 Hz";
    // the pixel size only when it differs from the point size, the rate only when above 0.
    std::string label() const;

    bool operator==(const DisplayModeValues&) const = default;
};

// Combines the values into `seed` one after another: the start of every mode's hash.
void hashDisplayModeValues(std::size_t& seed, const DisplayModeValues& mode);

// One display mode of a display, as read at one moment.
struct DisplayModeSnapshot : DisplayModeValues {
    bool isCurrent = false;

    // A snapshot of the given mode with its id formed from the values. A refresh rate that is
    // not finite is recorded as 0, the value of a display that reports none.
    static DisplayModeSnapshot make(std::int32_t modeNumber, std::int64_t width, std::int64_t height,
                                    std::int64_t pixelWidth, std::int64_t pixelHeight, double refreshRate,
                                    bool isCurrent);

    bool operator==(const DisplayModeSnapshot&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplayModeSnapshot> {
    std::size_t operator()(const ulvo::DisplayModeSnapshot& mode) const noexcept;
};
