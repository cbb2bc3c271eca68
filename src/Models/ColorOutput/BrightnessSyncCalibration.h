#pragma once

#include <map>
#include <string>

namespace ulvo {

// The per-display calibration offsets of brightness sync. When one display's brightness is
// copied to the others, each target gets the source value minus the source's offset plus its
// own, which evens out a monitor that runs brighter or darker than the rest. Offsets are
// fractions of full brightness from -0.3 to 0.3, saved in the preferences under the display's
// identity raw value; a magnitude of 0.000001 or less is no offset and is not saved.
struct BrightnessSyncCalibration {
    static constexpr double maximumOffset = 0.3;
    // Magnitudes at or below this count as no offset.
    static constexpr double negligibleOffset = 0.000001;
    // A synchronised display never goes darker than this.
    static constexpr double minimumTarget = 0.05;

    // The offset limited to -0.3 to 0.3; one that is not finite counts as no offset.
    static double clampedOffset(double offset);

    // The offsets worth saving: entries with an empty key, a value that is not finite or a
    // negligible value are dropped; the others are limited to -0.3 to 0.3.
    static std::map<std::string, double> sanitizedOffsets(const std::map<std::string, double>& offsets);

    // The brightness (0.05 to 1) to give a target display when the source shows
    // `sourceNormalizedValue` (limited to 0 to 1). Offsets are limited to -0.3 to 0.3; one that is
    // not finite counts as no offset, and a source value that is not finite counts as 1, as the
    // brightness controls treat it.
    static double targetNormalizedValue(double sourceNormalizedValue, double sourceOffset, double targetOffset);

    // The offset in signed whole percentage points: "+5%p", "-12%p", "+0%p". An offset that is
    // not finite reads as none.
    static std::string offsetPercentText(double offset);
};

} // namespace ulvo
