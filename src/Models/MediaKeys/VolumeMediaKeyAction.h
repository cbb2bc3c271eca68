#pragma once

#include <array>

namespace ulvo {

// A sound key: volume up, volume down, or mute (a toggle).
enum class VolumeMediaKeyAction {
    up,
    down,
    mute,
};

inline constexpr std::array<VolumeMediaKeyAction, 3> volumeMediaKeyActionAllCases{
    VolumeMediaKeyAction::up,
    VolumeMediaKeyAction::down,
    VolumeMediaKeyAction::mute,
};

} // namespace ulvo
