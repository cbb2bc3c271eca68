#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"

// GNOME's display state to a snapshot and a desired configuration to what GNOME is asked: pure
// functions, with no bus.

namespace ulvo::platform {

// GNOME's number for one of a monitor's modes, from its name ("1920x1080@60.000"): the same for
// the same mode in every read and every process, never 0.
std::int32_t gnomeModeNumber(const std::string& modeID);

// A number that changes with every change of GNOME's configuration. GNOME's serial moves on only
// when monitors come or go, not when a program applies a configuration, so the configuration
// itself (each monitor's mode, the logical monitors' places, scales, transforms and primary flag,
// the layout mode) is folded in: the serial in the upper half, a digest of the rest below.
std::uint64_t gnomeConfigurationGeneration(const MutterDisplayState& state);

// GNOME's state as a snapshot: every monitor GNOME lists, in its order. `drmConnectors` are the
// kernel's (readDrmConnectors), for the EDID of monitors GNOME shows on DRM. `applyAllowed` is
// what ApplyMonitorsConfigAllowed said (true where GNOME does not have it); where it is false the
// snapshot is read-only and says why. GNOME's layout starts at the top-left corner of the whole
// desktop, wherever its primary lies.
DisplayConfigurationSnapshot gnomeSnapshotFromState(const MutterDisplayState& state,
                                                    const std::vector<DrmConnector>& drmConnectors, bool applyAllowed);

// The name a monitor of `state` takes in the snapshot, `edid` being what the kernel gives for it:
// nothing where the shared rules name it (its EDID names it, or it is a built-in panel) or GNOME
// gives no name; else GNOME's display-name, with GNOME's serial after it where another monitor
// has the same display-name (nothing where that serial is empty too).
std::optional<std::string> gnomeMonitorName(const MutterDisplayState& state, const MutterMonitor& monitor,
                                            const std::vector<std::uint8_t>& edid);

// What ApplyMonitorsConfig is asked for `desired` on top of `state`: the configuration, or why
// there is none (a DisplayErrorCode and a sentence that says what to do).
struct GnomeConfigurationPlan {
    std::optional<MutterMonitorsConfig> config;
    std::int32_t error = 0; // DisplayErrorCode
    std::string problem;
};
// Every monitor `desired` names as it says, every other one as GNOME shows it now. Monitors in the
// same place with the same scale and transform share a logical monitor (they mirror); the main
// display is the one `desired` makes primary, else GNOME's primary while it stays on, else the
// one at the layout's origin, else the top-most, then left-most. The layout is moved so that it
// starts at 0, 0, as GNOME requires.
GnomeConfigurationPlan gnomeConfigurationPlan(const DesiredDisplayConfiguration& desired,
                                              const MutterDisplayState& state);

// The DisplayErrorCode for a call to GNOME's display service that did not go through.
std::int32_t gnomeDisplayError(MutterCallOutcome outcome);

} // namespace ulvo::platform
