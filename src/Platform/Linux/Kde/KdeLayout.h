#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Linux/Kde/KdeOutputState.h"

namespace ulvo::platform {

// How the KDE backend reads KDE's output devices and makes its configurations. Pure functions.
//
// Display numbers are derived from the device's (connector's) name (connectorDisplayID), so every
// process reading the same desktop, and every start, gives a device the same number. The main
// display is KDE's primary output: the first enabled one of the desktop's order.

// The EDID KDE sends as base64 text, as bytes; empty for empty or malformed text.
std::vector<std::uint8_t> kdeEdidFromBase64(std::string_view text);

// Every device as the display list reads it: its number and connector, make, model and serial
// number, the EDID KDE gives (else the one `edidOf` finds for its name, the kernel's connector),
// built in for eDP, LVDS and DSI, its modes (numbered by their place in KDE's list, refresh rates
// in hertz), current mode, position, scale, transform and whether it is KDE's primary. A KDE
// without output management gives a read-only snapshot that says why.
DisplayConfigurationSnapshot kdeConfigurationSnapshot(
    const KdeOutputSnapshot& snapshot, const std::function<std::vector<std::uint8_t>(const std::string&)>& edidOf);

// What to send for a desired configuration on top of `snapshot`.
struct KdeConfigurationPlan {
    // The configuration to send; nothing when there is an error, or nothing would change.
    std::optional<KdeConfiguration> configuration;
    std::int32_t error = 0; // DisplayErrorCode
    std::string problem;
};

// Every device as `desired` says for those it names, as it is for the others. A device turned on
// without a mode gets its preferred one, else its first. When a device moves, the layout is
// shifted as a whole so that it starts at 0, 0, as KDE requires. The order changes only when
// `desired` makes another enabled device primary (it goes first; the others keep their order) or
// turns devices on or off. Errors (illegalArgument, with a sentence that says what to do): a
// device no longer there, a mode it does not list, a rotation or scale KDE does not take, every
// device off; rangeCheck for a layout out of the protocol's range; notImplemented without output
// management.
KdeConfigurationPlan planKdeConfiguration(const KdeOutputSnapshot& snapshot,
                                          const DesiredDisplayConfiguration& desired);

} // namespace ulvo::platform
