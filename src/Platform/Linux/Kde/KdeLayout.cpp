/*
 * Translates between KDE's output devices and the display code's own snapshot and desired
 * configuration, without touching a connection. For reading, base64 EDIDs become bytes and devices
 * become outputs with one primary. For writing, planKdeConfiguration starts from the current state
 * of the devices, lays the wishes over it, shifts the layout, works out the order and compares the
 * result with the start. Settings, positions and snapshot devices share one index throughout, so
 * an entry must not be added to or dropped from one of them alone.
 */
#include "Platform/Linux/Kde/KdeLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/DisplayArrangement.h"

namespace ulvo::platform {

namespace {

// Zero, negative, infinite and NaN scales become 1.0. The snapshot and the plan's starting state
// both use this, so an unusable scale is shown and compared as the same value.
double usableKdeScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// Gives 0 to 63, or -1 for a character outside the alphabet. Padding and line breaks are handled
// by the caller before it asks.
int kdeBase64Value(char character) {
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= 'a' && character <= 'z') return character - 'a' + 26;
    if (character >= '0' && character <= '9') return character - '0' + 52;
    if (character == '+') return 62;
    if (character == '/') return 63;
    return -1;
}

// The desktop's order of the devices in `active`: as KDE lists them, then those it does not list
// in the devices' order.
std::vector<std::string> kdeOrderOf(const KdeOutputSnapshot& snapshot, const std::vector<std::string>& active) {
    // Names that are not active and repeated names are dropped. With KDE's order B, X, A, B and
    // the active devices A, B, C the result is B, A, C.
    std::vector<std::string> order;
    for (const auto& name : snapshot.order)
        if (std::find(active.begin(), active.end(), name) != active.end() &&
            std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    for (const auto& name : active)
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    return order;
}

} // namespace

std::vector<std::uint8_t> kdeEdidFromBase64(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // Holds the bits read so far; `bits` says how many of the lowest ones are not yet written out.
    // Older bits run off the top of the unsigned value without harm, since the mask takes one byte
    // only.
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char character : text) {
        if (character == '=') {
            ++padding;
            continue;
        }
        if (character == '\n' || character == '\r') continue;
        const int value = kdeBase64Value(character);
        // Text after padding, or a character outside the alphabet: not an EDID KDE meant to send.
        if (value < 0 || padding > 0) return {};
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        // For "AP8=" the values are 0, 15 and 60: after the second character 12 bits give byte
        // 0x00 and leave 4, after the third 10 bits give 0xff and leave 2, which are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xffu));
        }
    }
    if (padding > 2) return {};
    return bytes;
}

DisplayConfigurationSnapshot kdeConfigurationSnapshot(
    const KdeOutputSnapshot& snapshot, const std::function<std::vector<std::uint8_t>(const std::string&)>& edidOf) {
    DisplayConfigurationSnapshot result;
    if (snapshot.managementVersion == 0) result.readOnlyReason = std::string(KdeProblemTexts::managementNotOffered);
    std::vector<std::string> active;
    for (const auto& device : snapshot.devices)
        if (isActiveCompositorOutput(device)) active.push_back(device.name);
    // KDE's primary is the first of its order that shows something.
    std::optional<std::string> primary;
    // The order may name devices that are off or gone, so the first name is not enough. If no
    // active device is listed, no output becomes primary.
    for (const auto& name : snapshot.order) {
        if (std::find(active.begin(), active.end(), name) != active.end()) {
            primary = name;
            break;
        }
    }
    for (const auto& device : snapshot.devices) {
        // The lookup by name runs only when KDE gave no EDID, and a caller may pass an empty
        // function to go without it.
        auto output = compositorSnapshotOutput(device, connectorDisplayID(device.name),
                                               device.edid.empty() && edidOf ? edidOf(device.name) : device.edid);
        // One display only, even where a compositor names two devices alike.
        output.primary = primary == device.name && isActiveCompositorOutput(device);
        if (output.primary) primary.reset();
        appendCompositorModes(output, device.modes);
        // An index past the end of the mode list is left out, so a reader can use currentMode as
        // an index without checking it again.
        if (device.enabled && device.currentMode && *device.currentMode < device.modes.size())
            output.currentMode = device.currentMode;
        output.scale = usableKdeScale(device.scale);
        result.outputs.push_back(std::move(output));
    }
    return result;
}

KdeConfigurationPlan planKdeConfiguration(const KdeOutputSnapshot& snapshot,
                                          const DesiredDisplayConfiguration& desired) {
    KdeConfigurationPlan plan;
    // plan.configuration is filled only at the very end, so a refusal at any earlier point carries
    // an error and nothing to send.
    const auto refuse = [&plan](std::int32_t error, std::string problem) {
        plan.error = error;
        plan.problem = std::move(problem);
        return plan;
    };
    if (snapshot.managementVersion == 0)
        return refuse(DisplayErrorCode::notImplemented, std::string(KdeProblemTexts::managementNotOffered));

    std::vector<KdeOutputSetting> settings;
    std::vector<std::string> activeBefore;
    for (const auto& device : snapshot.devices) {
        KdeOutputSetting setting;
        setting.name = device.name;
        setting.enabled = isActiveCompositorOutput(device);
        // A device without a current mode gets 0 as a filler. For one that stays off the number is
        // never sent; for one turned on it is replaced below.
        setting.mode = device.currentMode.value_or(0);
        setting.x = device.x;
        setting.y = device.y;
        setting.transform = device.transform;
        setting.scale = usableKdeScale(device.scale);
        if (setting.enabled) activeBefore.push_back(device.name);
        settings.push_back(std::move(setting));
    }
    // The untouched copy is what decides at the end whether there is anything to send.
    const auto before = settings;
    const auto orderBefore = kdeOrderOf(snapshot, activeBefore);

    // Starts with the present positions, so that devices the wish does not name still take part
    // when the layout is shifted.
    std::vector<std::pair<std::int64_t, std::int64_t>> positions;
    for (const auto& setting : settings) positions.emplace_back(setting.x, setting.y);
    bool moved = false;
    std::optional<std::size_t> newPrimary;
    for (const auto& wanted : desired.outputs) {
        const auto found = std::find_if(snapshot.devices.begin(), snapshot.devices.end(), [&](const auto& device) {
            return connectorDisplayID(device.name) == wanted.display;
        });
        if (found == snapshot.devices.end())
            return refuse(DisplayErrorCode::illegalArgument, std::string(KdeProblemTexts::displayGone));
        const auto index = static_cast<std::size_t>(found - snapshot.devices.begin());
        const auto& device = *found;
        auto& setting = settings[index];
        const bool wasOn = setting.enabled;
        setting.enabled = wanted.enabled;
        // A device turned off keeps its mode, position, rotation and scale as they were; only the
        // enabled flag differs.
        if (!wanted.enabled) continue;
        if (wanted.mode) {
            const auto number = wanted.mode->number;
            const bool listed = number >= 0 && static_cast<std::size_t>(number) < device.modes.size();
            const auto* mode = listed ? &device.modes[static_cast<std::size_t>(number)] : nullptr;
            // The number alone could point at a different mode once KDE's list has changed, so
            // size and rate must match too. The rate is compared exactly: 59940 millihertz matches
            // 59.94 but not 60.
            if (!mode || mode->width != wanted.mode->pixelWidth || mode->height != wanted.mode->pixelHeight ||
                mode->refreshMillihertz / 1000.0 != wanted.mode->refreshRate)
                return refuse(
                    DisplayErrorCode::illegalArgument,
                    KdeProblemTexts::modeNotOffered(device.name, wanted.mode->pixelWidth, wanted.mode->pixelHeight));
            setting.mode = static_cast<std::size_t>(number);
        } else if (!wasOn) {
            const auto preferred = std::find_if(device.modes.begin(), device.modes.end(),
                                                [](const KdeOutputMode& mode) { return mode.preferred; });
            if (device.modes.empty())
                return refuse(DisplayErrorCode::illegalArgument, KdeProblemTexts::noModeToTurnOn(device.name));
            setting.mode =
                preferred != device.modes.end() ? static_cast<std::size_t>(preferred - device.modes.begin()) : 0;
        }
        if (wanted.transform < 0 || wanted.transform >= displayTransformCount || !std::isfinite(wanted.scale) ||
            wanted.scale <= 0)
            return refuse(DisplayErrorCode::illegalArgument, KdeProblemTexts::unusableRotationOrScale(device.name));
        setting.transform = wanted.transform;
        setting.scale = wanted.scale;
        // Turning a device on counts as a move even at its old place, because it adds a rectangle
        // to the layout that has to start at 0, 0.
        if (wanted.x != setting.x || wanted.y != setting.y || !wasOn) {
            positions[index] = {wanted.x, wanted.y};
            moved = true;
        }
        // Where several are named primary, the one that was not primary before is the change.
        const bool wasPrimary = !orderBefore.empty() && orderBefore.front() == device.name;
        // If A is primary now and both A and B are named primary, B wins whichever comes first in
        // the wish. Among several that were not primary, the last one named wins.
        if (wanted.primary && (!newPrimary || !wasPrimary)) newPrimary = index;
    }

    std::vector<std::string> activeAfter;
    for (const auto& setting : settings)
        if (setting.enabled) activeAfter.push_back(setting.name);
    if (activeAfter.empty())
        return refuse(DisplayErrorCode::illegalArgument, std::string(KdeProblemTexts::everyDisplayOff));

    if (moved) {
        // KDE's layout starts at 0, 0.
        std::vector<bool> enabled;
        for (const auto& setting : settings) enabled.push_back(setting.enabled);
        // A at -1920, 0 beside B at 0, 0 becomes A at 0, 0 and B at 1920, 0. Only enabled devices
        // count, and outOfRange is an index into settings.
        const auto layout = shiftedToOrigin(positions, enabled);
        if (layout.outOfRange)
            return refuse(DisplayErrorCode::rangeCheck,
                          KdeProblemTexts::placedTooFar(settings[*layout.outOfRange].name));
        for (std::size_t index = 0; index < settings.size(); ++index) {
            if (!settings[index].enabled) continue;
            std::tie(settings[index].x, settings[index].y) = layout.positions[index];
        }
    }

    auto orderAfter = kdeOrderOf(snapshot, activeAfter);
    // The check for enabled also keeps the erase below valid: an enabled device is in activeAfter
    // and therefore in orderAfter, so the find cannot end at end().
    if (newPrimary && settings[*newPrimary].enabled) {
        const auto& name = settings[*newPrimary].name;
        // With the order A, B, C and C as the new primary this gives C, A, B.
        orderAfter.erase(std::find(orderAfter.begin(), orderAfter.end(), name));
        orderAfter.insert(orderAfter.begin(), name);
    }

    KdeConfiguration configuration;
    if (orderAfter != orderBefore) configuration.order = std::move(orderAfter);
    // Success without a configuration means that nothing would change. Otherwise the settings of
    // all devices go out, changed or not, since configure() turns down a list that leaves one out.
    if (settings == before && !configuration.order) return plan;
    configuration.outputs = std::move(settings);
    plan.configuration = std::move(configuration);
    return plan;
}

} // namespace ulvo::platform
