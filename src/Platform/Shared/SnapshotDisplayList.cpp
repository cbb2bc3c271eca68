/*
 * Computes what a display list needs from one snapshot passed in, and keeps no state between
 * calls. The test in isActiveSnapshotOutput comes first: the lookups and lists build on it, and
 * the index in currentMode may be used only once it has passed. Sizes flow from a usable scale,
 * through the scale a mode can take, to points and then to the turned layout size. Positions flow
 * from the choice of main display to an origin that is subtracted from layout coordinates.
 * snapshotArrangement joins both paths into records that can be compared.
 */
#include "Platform/Shared/SnapshotDisplayList.h"

#include <cmath>
#include <string_view>

#include "Foundation/FixedPointText.h"
#include "Platform/Shared/Edid.h"
#include "Platform/Shared/StableDisplayUUID.h"

namespace ulvo::platform {

bool isActiveSnapshotOutput(const SnapshotOutput& output) {
    // The range check has to come before the index is used below; a current mode past the end of
    // the list makes the output inactive.
    if (!output.enabled || !output.currentMode || *output.currentMode >= output.modes.size()) return false;
    const auto& mode = output.modes[*output.currentMode];
    return mode.pixelWidth > 0 && mode.pixelHeight > 0;
}

const SnapshotOutput* activeSnapshotOutput(const DisplayConfigurationSnapshot& snapshot, DisplayID display) {
    const auto* output = snapshot.output(display);
    return output && isActiveSnapshotOutput(*output) ? output : nullptr;
}

std::optional<DisplayID> snapshotMainDisplay(const DisplayConfigurationSnapshot& snapshot) {
    // A separate first pass, so that a primary output wins even over an earlier one that lies at
    // 0,0.
    for (const auto& output : snapshot.outputs)
        if (output.primary && isActiveSnapshotOutput(output)) return output.display;
    const SnapshotOutput* first = nullptr;
    for (const auto& output : snapshot.outputs) {
        if (!isActiveSnapshotOutput(output)) continue;
        if (output.x == 0 && output.y == 0) return output.display;
        // Height decides before the horizontal position: of outputs at 100,50 and -1920,80 the
        // first is chosen. With both equal, the earlier output stays.
        if (!first || output.y < first->y || (output.y == first->y && output.x < first->x)) first = &output;
    }
    if (!first) return std::nullopt;
    return first->display;
}

std::vector<DisplayID> snapshotActiveDisplays(const DisplayConfigurationSnapshot& snapshot) {
    std::vector<DisplayID> result;
    const auto main = snapshotMainDisplay(snapshot);
    if (main) result.push_back(*main);
    // Without a main display there is no active output either, so the result is then empty.
    for (const auto& output : snapshot.outputs)
        if (isActiveSnapshotOutput(output) && output.display != main) result.push_back(output.display);
    return result;
}

double usableSnapshotScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

bool sameSnapshotScale(double first, double second) {
    // The tolerance is relative to `second` but at least 1e-6, so 1.1 stored as a float still
    // equals 1.1 as a double (about 2.4e-8 apart), while 1.25 and 1.5 differ. NaN matches nothing.
    return std::fabs(first - second) <= 1e-6 * std::fmax(1.0, std::fabs(second));
}

namespace {
std::int64_t scaledSnapshotLength(std::int64_t pixels, double scale) {
    // The fraction is dropped: 2560 pixels at 1.5 give 1706 points, not 1707.
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(pixels) / usableSnapshotScale(scale)));
}

// The mode's size in points at `scale`, not turned.
SnapshotSize snapshotPointSize(const SnapshotMode& mode, double scale) {
    if (mode.logicalSize) return *mode.logicalSize;
    return {scaledSnapshotLength(mode.pixelWidth, scale), scaledSnapshotLength(mode.pixelHeight, scale)};
}
} // namespace

SnapshotSize snapshotLayoutSizeAt(const SnapshotOutput& output, const SnapshotMode& mode, double scale) {
    // A logical size wins even where the layout is in pixels, and `scale` then has no effect.
    const auto size = mode.logicalSize || !output.layoutInPixels ? snapshotPointSize(mode, scale)
                                                                 : SnapshotSize{mode.pixelWidth, mode.pixelHeight};
    // Odd transforms exchange width and height: 3840x2160 at scale 2 is 1920x1080, and 1080x1920
    // with transform 1.
    const bool sideways = (output.transform % 2) != 0;
    return sideways ? SnapshotSize{size.height, size.width} : size;
}

DisplayMode snapshotDisplayModeAt(const SnapshotMode& mode, double scale) {
    DisplayMode result;
    result.modeNumber = mode.number;
    result.pixelWidth = mode.pixelWidth;
    result.pixelHeight = mode.pixelHeight;
    const auto points = snapshotPointSize(mode, scale);
    result.width = points.width;
    result.height = points.height;
    result.refreshRate = mode.refreshRate;
    // Flags given by the driver are taken whole; `preferred` and `interlaced` count only without
    // them.
    if (mode.driverFlags) {
        result.driverFlags = *mode.driverFlags;
    } else {
        result.driverFlags = displayModeValidFlag | displayModeSafeFlag;
        if (mode.preferred) result.driverFlags |= displayModeDefaultFlag;
        if (mode.interlaced) result.driverFlags |= displayModeInterlacedFlag;
    }
    return result;
}

double snapshotModeScaleNear(const SnapshotMode& mode, double wanted) {
    const double scale = usableSnapshotScale(wanted);
    std::optional<double> nearest;
    for (const double offered : mode.supportedScales) {
        if (!std::isfinite(offered) || offered <= 0) continue;
        if (sameSnapshotScale(scale, offered)) return scale;
        const double distance = std::fabs(offered - scale);
        // The 0 is never compared, as `!nearest` decides first below.
        const double nearestDistance = nearest ? std::fabs(*nearest - scale) : 0;
        // With 1.25 and 1.75 offered, 1.6 gives 1.75, while 1.5 is equally far from both and gives
        // 1.25 in whichever order they are listed.
        if (!nearest || distance < nearestDistance || (distance == nearestDistance && offered < *nearest))
            nearest = offered;
    }
    // Reached with nothing found when the list is empty or holds no usable scale.
    return nearest.value_or(scale);
}

double snapshotModeScale(const SnapshotOutput& output, const SnapshotMode& mode) {
    return snapshotModeScaleNear(mode, output.scale);
}

SnapshotSize snapshotLayoutSize(const SnapshotOutput& output, const SnapshotMode& mode) {
    return snapshotLayoutSizeAt(output, mode, snapshotModeScale(output, mode));
}

std::pair<std::int64_t, std::int64_t> snapshotGlobalOrigin(const DisplayConfigurationSnapshot& snapshot,
                                                           const SnapshotOutput& mainOutput) {
    // completeConfiguration adds this origin to the positions it is asked for, and
    // snapshotGlobalBounds subtracts it, so the two must stay opposites.
    if (snapshot.layoutIsGlobal) return {0, 0};
    return {mainOutput.x, mainOutput.y};
}

PlatformRect snapshotGlobalBounds(const DisplayConfigurationSnapshot& snapshot, DisplayID display) {
    const auto* output = activeSnapshotOutput(snapshot, display);
    const auto main = snapshotMainDisplay(snapshot);
    const auto* mainOutput = main ? activeSnapshotOutput(snapshot, *main) : nullptr;
    if (!output || !mainOutput) return {};
    const auto size = snapshotLayoutSize(*output, output->modes[*output->currentMode]);
    const auto origin = snapshotGlobalOrigin(snapshot, *mainOutput);
    // With the main display at 1920,0 in the layout, an output at 0,0 gets the global x -1920.
    return {static_cast<double>(output->x - origin.first), static_cast<double>(output->y - origin.second),
            static_cast<double>(size.width), static_cast<double>(size.height)};
}

DisplayMode snapshotDisplayMode(const SnapshotOutput& output, const SnapshotMode& mode) {
    return snapshotDisplayModeAt(mode, snapshotModeScale(output, mode));
}

I2CDisplayIdentity snapshotDisplayIdentity(const SnapshotOutput& output) {
    I2CDisplayIdentity identity;
    identity.displayID = output.display;
    identity.builtin = output.builtin;
    if (!output.identity.edid.empty()) {
        if (const auto edid = parseEdid(output.identity.edid)) {
            identity.vendorNumber = edid->vendorNumber;
            identity.modelNumber = edid->productCode;
            identity.serialNumber = edid->identitySerialNumber();
        }
        // Returns even when the EDID could not be parsed, so the desktop's numbers are never mixed
        // in.
        return identity;
    }
    identity.vendorNumber = output.identity.vendorNumber.value_or(0);
    identity.modelNumber = output.identity.modelNumber.value_or(0);
    identity.serialNumber = output.identity.serialNumber.value_or(0);
    return identity;
}

namespace {
// A number that changes whenever the mode shown changes.
std::uint32_t arrangementModeKey(const SnapshotMode& mode) {
    // The separators keep the numbers apart: without them, mode 1 of width 1920 and mode 11 of
    // width 920 would begin alike. The scale is not included, so a change of scale shows in an
    // arrangement only through the bounds.
    const auto text = std::to_string(mode.number) + ":" + std::to_string(mode.pixelWidth) + "x" +
                      std::to_string(mode.pixelHeight) + "@" + fixedPointText(mode.refreshRate, 6);
    return fnv1a32(text);
}
} // namespace

std::string arrangementMonitor(const SnapshotIdentity& identity) {
    std::string text;
    if (!identity.edid.empty())
        text = std::to_string(
            fnv1a64(std::string_view(reinterpret_cast<const char*>(identity.edid.data()), identity.edid.size())));
    // The line breaks stay when a part is empty, so a word cannot pass from one field to the next:
    // "AB" and "C" differ from "A" and "BC".
    return text + "\n" + identity.vendor + "\n" + identity.product + "\n" + identity.serial;
}

std::vector<DisplayArrangement> snapshotArrangement(const DisplayConfigurationSnapshot& snapshot) {
    std::vector<DisplayArrangement> result;
    const auto main = snapshotMainDisplay(snapshot);
    for (const auto display : snapshotActiveDisplays(snapshot)) {
        const auto* output = activeSnapshotOutput(snapshot, display);
        // `output` is used without a null check because the list holds active displays only; this
        // relies on each output having a display number of its own.
        result.push_back({display, snapshotGlobalBounds(snapshot, display),
                          arrangementModeKey(output->modes[*output->currentMode]), display == main,
                          arrangementMonitor(output->identity)});
    }
    return result;
}

DesiredOutput currentDesiredOutput(const SnapshotOutput& output) {
    DesiredOutput entry;
    entry.display = output.display;
    entry.enabled = isActiveSnapshotOutput(output);
    // The mode is copied only for an active output, since the index may be unset or out of range
    // otherwise.
    if (entry.enabled) entry.mode = output.modes[*output.currentMode];
    // These are layout coordinates, not global ones; a caller that moves the output has to convert
    // first.
    entry.x = output.x;
    entry.y = output.y;
    entry.scale = usableSnapshotScale(output.scale);
    entry.transform = output.transform;
    entry.primary = output.primary;
    return entry;
}

} // namespace ulvo::platform
