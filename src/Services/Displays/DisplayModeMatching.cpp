#include "Services/Displays/DisplayModeMatching.h"

#include <cmath>

namespace ulvo {
namespace {

// Rates are decimal values held in binary: 60 - 59.99 comes out as 0.00999999999999801, which a
// plain comparison would count as "less than 0.01". A margin far below any real rate difference
// keeps a difference of one hundredth outside the tolerance. Not-a-number is never within it, so
// a mode with a broken rate matches nothing.
constexpr double binaryRoundingMargin = 1e-9;

bool refreshRatesMatch(double first, double second) {
    return std::fabs(first - second) < refreshRateMatchTolerance - binaryRoundingMargin;
}

} // namespace

DisplayModeSnapshot displayModeSnapshot(const platform::DisplayMode& mode, bool isCurrent) {
    return DisplayModeSnapshot::make(mode.modeNumber, mode.width, mode.height, mode.pixelWidth, mode.pixelHeight,
                                     mode.refreshRate, isCurrent);
}

bool modeMatches(const platform::DisplayMode& mode, const DisplayModeSnapshot& snapshot) {
    return mode.modeNumber == snapshot.modeNumber && mode.width == snapshot.width && mode.height == snapshot.height &&
           mode.pixelWidth == snapshot.pixelWidth && mode.pixelHeight == snapshot.pixelHeight &&
           refreshRatesMatch(mode.refreshRate, snapshot.refreshRate);
}

bool sameDisplayMode(const platform::DisplayMode& first, const platform::DisplayMode& second) {
    return first.modeNumber == second.modeNumber && first.width == second.width && first.height == second.height &&
           first.pixelWidth == second.pixelWidth && first.pixelHeight == second.pixelHeight &&
           refreshRatesMatch(first.refreshRate, second.refreshRate);
}

} // namespace ulvo
