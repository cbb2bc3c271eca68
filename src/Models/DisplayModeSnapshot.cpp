/*
 * Builds display mode snapshots, words the label shown for a mode and hashes both forms of it. The
 * snapshot's id is formed once, from the values stored beside it, while the label is put together
 * from those values at each call. The snapshot hash starts from the hash of the plain mode values
 * and adds whether the mode is in use.
 */
#include "Models/DisplayModeSnapshot.h"

#include <cmath>

#include "Foundation/FixedPointText.h"
#include "Models/HashCombine.h"

namespace ulvo {
namespace {

std::string sizeText(std::int64_t width, std::int64_t height, const char* separator) {
    return std::to_string(width) + separator + std::to_string(height);
}

} // namespace

DisplayModeSnapshot DisplayModeSnapshot::make(std::int32_t modeNumber, std::int64_t width, std::int64_t height,
                                              std::int64_t pixelWidth, std::int64_t pixelHeight, double refreshRate,
                                              bool isCurrent) {
    DisplayModeSnapshot mode;
    mode.modeNumber = modeNumber;
    mode.width = width;
    mode.height = height;
    mode.pixelWidth = pixelWidth;
    mode.pixelHeight = pixelHeight;
    // The id below is formed from this stored rate, not from the argument, so a NaN rate yields an
    // id ending in "-0.00" that agrees with the field.
    mode.refreshRate = std::isfinite(refreshRate) ? refreshRate : 0;
    mode.isCurrent = isCurrent;
    mode.id = std::to_string(modeNumber) + "-" + sizeText(width, height, "x") + "-" +
              sizeText(pixelWidth, pixelHeight, "x") + "-" + fixedPointText(mode.refreshRate, 2);
    return mode;
}

std::string DisplayModeValues::label() const {
    static constexpr const char* times = "\u00D7";
    std::string label = sizeText(width, height, times);
    if (width != pixelWidth || height != pixelHeight) {
        label += " \u00B7 " + sizeText(pixelWidth, pixelHeight, times) + " px";
    }
    // Mode values can also be filled in without make, so a rate that is not finite is ruled out
    // here again.
    if (std::isfinite(refreshRate) && refreshRate > 0) {
        // std::round rounds halves away from zero, as the label promises (59.5 Hz reads 60 Hz).
        label += " \u00B7 " + fixedPointText(std::round(refreshRate), 0) + " Hz";
    }
    return label;
}

void hashDisplayModeValues(std::size_t& seed, const DisplayModeValues& mode) {
    hashCombine(seed, mode.id);
    hashCombine(seed, mode.modeNumber);
    hashCombine(seed, mode.width);
    hashCombine(seed, mode.height);
    hashCombine(seed, mode.pixelWidth);
    hashCombine(seed, mode.pixelHeight);
    hashCombine(seed, mode.refreshRate);
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplayModeSnapshot>::operator()(const ulvo::DisplayModeSnapshot& mode) const noexcept {
    std::size_t seed = 0;
    ulvo::hashDisplayModeValues(seed, mode);
    // Snapshot equality compares this flag too, so the current and the unused form of one mode are
    // mixed differently.
    ulvo::hashCombine(seed, mode.isCurrent);
    return seed;
}
