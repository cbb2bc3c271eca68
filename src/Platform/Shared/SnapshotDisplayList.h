#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/DisplayTypes.h"
#include "Platform/I2CPlatform.h"
#include "Platform/Shared/DisplayArrangement.h"

namespace ulvo::platform {

// What a desktop's snapshot says the display list is: which outputs are displays, the main one,
// the scale each mode shows at, sizes, global bounds, modes and identity as callers see them, and
// what reconfiguration notices compare. Pure functions.

// An output that is a display: enabled and showing one of its modes, of a non-zero size in pixels.
bool isActiveSnapshotOutput(const SnapshotOutput& output);
// The output of an active display; nothing for any other number.
const SnapshotOutput* activeSnapshotOutput(const DisplayConfigurationSnapshot& snapshot, DisplayID display);

// The first active output the desktop calls primary; without one, the active output at the
// layout's origin, else the top-most, then left-most, one (the same one for the same layout,
// however the desktop orders its outputs).
std::optional<DisplayID> snapshotMainDisplay(const DisplayConfigurationSnapshot& snapshot);
// The active displays: the main display first, then the others in the snapshot's order.
std::vector<DisplayID> snapshotActiveDisplays(const DisplayConfigurationSnapshot& snapshot);

// A scale that is not a positive number counts as 1.
double usableSnapshotScale(double scale);
// A desktop takes a scale it offered only as it sent it: scales are compared to float precision.
bool sameSnapshotScale(double first, double second);

// The scale `mode` is shown at when `wanted` is asked for: `wanted` where the mode supports it (or
// the desktop lists no scales per mode), else the supported scale nearest to it (the smaller of two
// as near).
double snapshotModeScaleNear(const SnapshotMode& mode, double wanted);
// The scale the output shows `mode` at once switched to it: the output's own where the mode
// supports it (or the desktop lists no scales per mode), else the supported scale nearest to it
// (the smaller of two as near). A scale that is not a positive number counts as 1.
double snapshotModeScale(const SnapshotOutput& output, const SnapshotMode& mode);

// The output's size in the layout while it shows `mode`: the mode's logical size, else its
// pixels where the output is laid out in pixels, else its pixels divided by the scale it shows
// the mode at (snapshotModeScale; whole pixels, rounded down), turned by the output's transform.
SnapshotSize snapshotLayoutSize(const SnapshotOutput& output, const SnapshotMode& mode);
// The same while it shows `mode` at `scale`.
SnapshotSize snapshotLayoutSizeAt(const SnapshotOutput& output, const SnapshotMode& mode, double scale);
// Where the global display space's origin lies in the layout.
std::pair<std::int64_t, std::int64_t> snapshotGlobalOrigin(const DisplayConfigurationSnapshot& snapshot,
                                                           const SnapshotOutput& mainOutput);
// The display's rectangle in the global display space (origin at the main display's top-left
// corner, unless the layout is the global space already); empty when it is not active.
PlatformRect snapshotGlobalBounds(const DisplayConfigurationSnapshot& snapshot, DisplayID display);

// A mode as callers see it: the desktop's number, the size in points (the logical size, else the
// pixels divided by the scale the output shows it at, not turned), and the driver's flags (else
// valid and safe, default for a preferred mode, interlaced for an interlaced one).
DisplayMode snapshotDisplayMode(const SnapshotOutput& output, const SnapshotMode& mode);
// The same at `scale`.
DisplayMode snapshotDisplayModeAt(const SnapshotMode& mode, double scale);

// The identity numbers the display list reports: from the EDID when there is one (the
// manufacturer identifier, the product code, EdidInfo::identitySerialNumber; 0 for an EDID that
// cannot be read), else the numbers the desktop gives, else 0.
I2CDisplayIdentity snapshotDisplayIdentity(const SnapshotOutput& output);

// What reconfiguration notices compare (DisplayArrangement.h): per active display its global
// bounds, its mode (number, pixels and refresh rate), whether it is main, and the monitor (its
// EDID, and the make, model and serial number the desktop gives).
std::vector<DisplayArrangement> snapshotArrangement(const DisplayConfigurationSnapshot& snapshot);
// The monitor as text that is only compared: the same for the same EDID and the same words.
std::string arrangementMonitor(const SnapshotIdentity& identity);

// The output as it is now, as a part of a configuration to apply with changes.
DesiredOutput currentDesiredOutput(const SnapshotOutput& output);

} // namespace ulvo::platform
