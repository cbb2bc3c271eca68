/*
 * Turns a snapshot of a compositor's heads into the display list, and a desired configuration into
 * the settings to send back. Both directions find a head by the display number made from its name.
 * The plan starts from the current settings, which have one entry per head in the snapshot's
 * order, so the same index reaches a head, its setting and its position. It then overlays what the
 * configuration asks for, checks it, and shifts the layout if a head moved. Nothing here talks to
 * the compositor or keeps state between calls.
 */
#include "Platform/Linux/Wayland/WaylandLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"
#include "Platform/Linux/DrmConnectors.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/DisplayArrangement.h"

namespace ulvo::platform {

DisplayID waylandDisplayID(std::string_view headName) {
    return connectorDisplayID(headName);
}

bool isActiveWaylandHead(const WaylandHead& head) {
    return isActiveCompositorOutput(head);
}

// The first head with the number wins. The pointer leads into `snapshot`, so it is good only while
// that snapshot lives and its heads stay as they are.
const WaylandHead* findWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    for (const auto& head : snapshot.heads)
        if (waylandDisplayID(head.name) == display) return &head;
    return nullptr;
}

const WaylandHead* activeWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    const auto* head = findWaylandHead(snapshot, display);
    return head && isActiveWaylandHead(*head) ? head : nullptr;
}

namespace {
// Zero, negative, infinite and NaN scales become 1.0, so a setting taken from a head carries a
// usable scale.
double usableWaylandScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// Connector names in the order a person counts them: runs of digits compare by their value
// (HEADLESS-2 before HEADLESS-10), everything else character by character.
bool waylandConnectorNameComesFirst(std::string_view left, std::string_view right) {
    const auto isDigit = [](char character) { return character >= '0' && character <= '9'; };
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        if (isDigit(left[l]) && isDigit(right[r])) {
            // Both run ends are counted from the start of the name, not from `l` or `r`, so they
            // can become the new positions below.
            const auto lEnd = std::find_if_not(left.begin() + static_cast<std::ptrdiff_t>(l), left.end(), isDigit) -
                              left.begin();
            const auto rEnd = std::find_if_not(right.begin() + static_cast<std::ptrdiff_t>(r), right.end(), isDigit) -
                              right.begin();
            // Leading zeros aside, a longer run is a larger number.
            auto lRun = left.substr(l, static_cast<std::size_t>(lEnd) - l);
            auto rRun = right.substr(r, static_cast<std::size_t>(rEnd) - r);
            while (lRun.size() > 1 && lRun.front() == '0') lRun.remove_prefix(1);
            while (rRun.size() > 1 && rRun.front() == '0') rRun.remove_prefix(1);
            // HEADLESS-2 against HEADLESS-10 compares "2" with "10": one digit against two, so
            // HEADLESS-2 comes first. No number is parsed, so a long run cannot overflow.
            if (lRun.size() != rRun.size()) return lRun.size() < rRun.size();
            // With equal lengths, text order is number order: "19" before "21".
            if (lRun != rRun) return lRun < rRun;
            // Equal values may have runs of different length, as in "01" and "1", so each side
            // moves on by its own.
            l = static_cast<std::size_t>(lEnd);
            r = static_cast<std::size_t>(rEnd);
            continue;
        }
        if (left[l] != right[r]) return left[l] < right[r];
        ++l;
        ++r;
    }
    // One name is used up: the one with less left comes first, so DP-1 precedes DP-1-2. DP-01 and
    // DP-1 both have nothing left and count as equal, and the stable sort keeps them as announced.
    return left.size() - l < right.size() - r;
}
} // namespace

DisplayConfigurationSnapshot waylandConfigurationSnapshot(
    const WaylandOutputSnapshot& snapshot, const std::function<std::vector<std::uint8_t>(const std::string&)>& edidOf) {
    DisplayConfigurationSnapshot result;
    if (!snapshot.configurable)
        result.readOnlyReason = std::string(WaylandProblemTexts::compositorRefusesOutputChanges);
    for (const auto& head : snapshot.heads) {
        auto output = compositorSnapshotOutput(head, waylandDisplayID(head.name), edidOf(head.name));
        appendCompositorModes(output, head.modes);
        if (head.enabled) output.currentMode = head.currentMode;
        result.outputs.push_back(std::move(output));
    }
    // The compositor announces its outputs in the order of its own list, which a connection made
    // later (the command line's) meets otherwise than one that saw them come one by one (the
    // interface's): listed by connector, every process and every view shows them in one order.
    std::stable_sort(result.outputs.begin(), result.outputs.end(), [](const auto& left, const auto& right) {
        return waylandConnectorNameComesFirst(left.connector, right.connector);
    });
    return result;
}

// Gives one setting per head in the snapshot's order, switched-off heads included;
// planWaylandConfiguration pairs the two by index.
std::vector<WaylandHeadSetting> currentWaylandSettings(const WaylandOutputSnapshot& snapshot) {
    std::vector<WaylandHeadSetting> settings;
    for (const auto& head : snapshot.heads) {
        WaylandHeadSetting setting;
        setting.name = head.name;
        // A head that is enabled but shows no mode of non-zero size counts as off here.
        setting.enabled = isActiveWaylandHead(head);
        if (setting.enabled) {
            setting.mode = head.modes[*head.currentMode];
            // Without a listed index, WaylandOutputConnection::configure asks for the mode by its
            // size and refresh rate.
            if (setting.mode.listed) setting.listedMode = head.currentMode;
        }
        setting.x = head.x;
        setting.y = head.y;
        setting.transform = head.transform;
        setting.scale = usableWaylandScale(head.scale);
        settings.push_back(std::move(setting));
    }
    return settings;
}

WaylandPlanResult planWaylandConfiguration(const WaylandOutputSnapshot& snapshot,
                                           const DesiredDisplayConfiguration& desired) {
    if (!snapshot.configurable) return DisplayErrorCode::notImplemented;
    auto settings = currentWaylandSettings(snapshot);
    std::vector<std::pair<std::int64_t, std::int64_t>> positions;
    bool moved = false;
    for (std::size_t index = 0; index < settings.size(); ++index) {
        auto& setting = settings[index];
        const auto& head = snapshot.heads[index];
        // Heads that are off get an entry too, to keep the indexes in step.
        positions.emplace_back(setting.x, setting.y);
        const auto* wanted = desired.output(waylandDisplayID(head.name));
        if (!wanted) continue;
        if (wanted->enabled != setting.enabled) return DisplayErrorCode::illegalArgument;
        if (!setting.enabled) continue;
        if (wanted->mode) {
            const auto number = wanted->mode->number;
            // The mode's number is its index in the head's list, so it is checked before it is
            // used.
            if (number < 0 || static_cast<std::size_t>(number) >= head.modes.size())
                return DisplayErrorCode::illegalArgument;
            const auto listedIndex = static_cast<std::size_t>(number);
            const auto& mode = head.modes[listedIndex];
            // The index alone could mean another mode once the list has changed, so size and rate
            // must agree too. The rates are compared exactly: 59951 millihertz matches only the
            // double that 59951 / 1000.0 gives.
            if (mode.width != wanted->mode->pixelWidth || mode.height != wanted->mode->pixelHeight ||
                mode.refreshMillihertz / 1000.0 != wanted->mode->refreshRate)
                return DisplayErrorCode::illegalArgument;
            setting.mode = mode;
            setting.listedMode = mode.listed ? std::optional<std::size_t>(listedIndex) : std::nullopt;
        }
        if (wanted->transform < 0 || wanted->transform >= waylandTransformCount || !std::isfinite(wanted->scale) ||
            wanted->scale <= 0)
            return DisplayErrorCode::illegalArgument;
        setting.transform = wanted->transform;
        setting.scale = wanted->scale;
        if (wanted->x != setting.x || wanted->y != setting.y) {
            // The wanted place goes into `positions` only; the setting keeps the old one until the
            // whole layout has been shifted.
            positions[index] = {wanted->x, wanted->y};
            moved = true;
        }
    }
    // When no head moves, the coordinates go back untouched, even if the layout does not start at
    // 0, 0.
    if (!moved) return settings;
    // The layout starts at 0, 0.
    std::vector<bool> enabled;
    for (const auto& setting : settings) enabled.push_back(setting.enabled);
    // A head moved to -1280, 0 beside one at 0, 0 ends at 0, 0 and the other at 1280, 0.
    const auto layout = shiftedToOrigin(positions, enabled);
    if (layout.outOfRange) return DisplayErrorCode::rangeCheck;
    for (std::size_t index = 0; index < settings.size(); ++index) {
        if (!settings[index].enabled) continue;
        std::tie(settings[index].x, settings[index].y) = layout.positions[index];
    }
    return settings;
}

} // namespace ulvo::platform
