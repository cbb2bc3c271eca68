#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/DisplayTypes.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// Mode flags in the driver's terms, as every Linux display backend reports them: valid and safe
// always, default for the output's preferred modes, interlaced for interlaced ones.
inline constexpr std::uint32_t displayModeValidFlag = 0x00000001;
inline constexpr std::uint32_t displayModeSafeFlag = 0x00000002;
inline constexpr std::uint32_t displayModeDefaultFlag = 0x00000004;
inline constexpr std::uint32_t displayModeInterlacedFlag = 0x00000040;

// What a reconfiguration notice compares: per active display, its bounds, mode, whether it is
// main and which monitor it is (snapshotArrangement reads it from a backend's snapshot).
struct DisplayArrangement {
    std::uint32_t output = 0;
    PlatformRect bounds;
    std::uint32_t mode = 0;
    bool isMain = false;
    // What the monitor plugged in there says about itself (from its EDID, or the make, model and
    // serial number the compositor gives), as text only compared; empty when it says nothing.
    std::string monitor;
    bool operator==(const DisplayArrangement&) const = default;
};

// The notices of a change from `before` to `after`: for each display that was
// added, removed, moved, switched mode or became (or stopped being) main,
// its flags; empty when nothing a caller sees changed. Another monitor under
// a display's number (plugged into its port while it was shown, or its EDID
// changed) is reported as that display removed and added at once.
std::vector<std::pair<DisplayID, DisplayChangeFlags>> arrangementChanges(const std::vector<DisplayArrangement>& before,
                                                                         const std::vector<DisplayArrangement>& after);

// Where a compositor whose layout starts at 0, 0 (wlroots, KDE) puts the enabled outputs when some
// moved: `positions` (one per output, wanted places) moved together so that the leftmost enabled
// output starts at x 0 and the topmost at y 0. A disabled output's entry is left as it was given.
struct OriginShiftedLayout {
    std::vector<std::pair<std::int32_t, std::int32_t>> positions;
    // The first enabled output that would land beyond a 32-bit coordinate; `positions` is then
    // incomplete and must not be used.
    std::optional<std::size_t> outOfRange;
};
OriginShiftedLayout shiftedToOrigin(const std::vector<std::pair<std::int64_t, std::int64_t>>& positions,
                                    const std::vector<bool>& enabled);

} // namespace ulvo::platform
