#include "Platform/Linux/Wayland/WaylandLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Linux/StableDisplayUUID.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

DisplayID waylandDisplayID(std::string_view headName) {
    return connectorDisplayID(headName);
}

bool isActiveWaylandHead(const WaylandHead& head) {
    if (!head.enabled || !head.currentMode || *head.currentMode >= head.modes.size()) return false;
    const auto& mode = head.modes[*head.currentMode];
    return mode.width > 0 && mode.height > 0;
}

const WaylandHead* findWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    for (const auto& head : snapshot.heads)
        if (waylandDisplayID(head.name) == display) return &head;
    return nullptr;
}

const WaylandHead* activeWaylandHead(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    const auto* head = findWaylandHead(snapshot, display);
    return head && isActiveWaylandHead(*head) ? head : nullptr;
}

std::optional<DisplayID> waylandMainDisplay(const WaylandOutputSnapshot& snapshot) {
    // Compositors reorder their heads when they change them, so without a head at the origin the
    // top-most, then left-most, head is main: the same one for the same layout.
    const WaylandHead* first = nullptr;
    for (const auto& head : snapshot.heads) {
        if (!isActiveWaylandHead(head)) continue;
        if (head.x == 0 && head.y == 0) return waylandDisplayID(head.name);
        if (!first || head.y < first->y || (head.y == first->y && head.x < first->x)) first = &head;
    }
    if (!first) return std::nullopt;
    return waylandDisplayID(first->name);
}

std::vector<DisplayID> waylandActiveDisplays(const WaylandOutputSnapshot& snapshot) {
    std::vector<DisplayID> result;
    const auto main = waylandMainDisplay(snapshot);
    if (main) result.push_back(*main);
    for (const auto& head : snapshot.heads)
        if (isActiveWaylandHead(head) && waylandDisplayID(head.name) != main)
            result.push_back(waylandDisplayID(head.name));
    return result;
}

namespace {
double usableWaylandScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

std::int64_t scaledWaylandLength(std::int64_t pixels, double scale) {
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(pixels) / usableWaylandScale(scale)));
}
} // namespace

std::pair<std::int64_t, std::int64_t> waylandLogicalSize(const WaylandHead& head, const WaylandMode& mode) {
    const bool sideways = (head.transform % 2) != 0;
    const std::int64_t width = sideways ? mode.height : mode.width;
    const std::int64_t height = sideways ? mode.width : mode.height;
    return {scaledWaylandLength(width, head.scale), scaledWaylandLength(height, head.scale)};
}

PlatformRect waylandGlobalBounds(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    const auto* head = activeWaylandHead(snapshot, display);
    const auto main = waylandMainDisplay(snapshot);
    const auto* mainHead = main ? activeWaylandHead(snapshot, *main) : nullptr;
    if (!head || !mainHead) return {};
    const auto [width, height] = waylandLogicalSize(*head, head->modes[*head->currentMode]);
    return {static_cast<double>(head->x) - mainHead->x, static_cast<double>(head->y) - mainHead->y,
            static_cast<double>(width), static_cast<double>(height)};
}

namespace {
DisplayMode waylandModeAsDisplayMode(const WaylandHead& head, std::size_t index) {
    const auto& mode = head.modes[index];
    DisplayMode result;
    result.ioDisplayModeID = static_cast<std::int32_t>(index);
    result.pixelWidth = mode.width;
    result.pixelHeight = mode.height;
    result.width = scaledWaylandLength(mode.width, head.scale);
    result.height = scaledWaylandLength(mode.height, head.scale);
    result.refreshRate = mode.refreshMillihertz / 1000.0;
    result.ioFlags = displayModeValidFlag | displayModeSafeFlag;
    if (mode.preferred) result.ioFlags |= displayModeDefaultFlag;
    return result;
}
} // namespace

std::optional<std::vector<DisplayMode>> waylandDisplayModes(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    const auto* head = activeWaylandHead(snapshot, display);
    if (!head) return std::nullopt;
    std::vector<DisplayMode> result;
    for (std::size_t index = 0; index < head->modes.size(); ++index)
        if (head->modes[index].width > 0 && head->modes[index].height > 0)
            result.push_back(waylandModeAsDisplayMode(*head, index));
    return result;
}

std::optional<DisplayMode> waylandCurrentDisplayMode(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    const auto* head = activeWaylandHead(snapshot, display);
    if (!head) return std::nullopt;
    return waylandModeAsDisplayMode(*head, *head->currentMode);
}

std::vector<WaylandHeadSetting> currentWaylandSettings(const WaylandOutputSnapshot& snapshot) {
    std::vector<WaylandHeadSetting> settings;
    for (const auto& head : snapshot.heads) {
        WaylandHeadSetting setting;
        setting.name = head.name;
        setting.enabled = isActiveWaylandHead(head);
        if (setting.enabled) {
            setting.mode = head.modes[*head.currentMode];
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

WaylandPlanResult planWaylandModeSwitch(const WaylandOutputSnapshot& snapshot, DisplayID display,
                                        const DisplayMode& mode) {
    if (!snapshot.configurable) return DisplayErrorCode::notImplemented;
    const auto* head = activeWaylandHead(snapshot, display);
    const auto modes = waylandDisplayModes(snapshot, display);
    if (!head || !modes || std::find(modes->begin(), modes->end(), mode) == modes->end())
        return DisplayErrorCode::illegalArgument;
    auto settings = currentWaylandSettings(snapshot);
    for (auto& setting : settings) {
        if (setting.name != head->name) continue;
        const auto index = static_cast<std::size_t>(mode.ioDisplayModeID);
        setting.mode = head->modes[index];
        setting.listedMode = setting.mode.listed ? std::optional<std::size_t>(index) : std::nullopt;
    }
    return settings;
}

WaylandPlanResult planWaylandOriginMoves(const WaylandOutputSnapshot& snapshot,
                                         const std::vector<ConfiguredOrigin>& moves) {
    if (!snapshot.configurable) return DisplayErrorCode::notImplemented;
    const auto main = waylandMainDisplay(snapshot);
    const auto* mainHead = main ? activeWaylandHead(snapshot, *main) : nullptr;
    if (!mainHead) return DisplayErrorCode::illegalArgument;
    auto settings = currentWaylandSettings(snapshot);
    std::vector<std::pair<std::int64_t, std::int64_t>> positions;
    for (const auto& setting : settings) positions.emplace_back(setting.x, setting.y);
    for (const auto& move : moves) {
        const auto* head = activeWaylandHead(snapshot, move.display);
        if (!head) return DisplayErrorCode::illegalArgument;
        for (std::size_t index = 0; index < settings.size(); ++index)
            if (settings[index].name == head->name)
                positions[index] = {std::int64_t{move.x} + mainHead->x, std::int64_t{move.y} + mainHead->y};
    }
    std::int64_t minimumX = std::numeric_limits<std::int64_t>::max();
    std::int64_t minimumY = std::numeric_limits<std::int64_t>::max();
    for (std::size_t index = 0; index < settings.size(); ++index) {
        if (!settings[index].enabled) continue;
        minimumX = std::min(minimumX, positions[index].first);
        minimumY = std::min(minimumY, positions[index].second);
    }
    for (std::size_t index = 0; index < settings.size(); ++index) {
        if (!settings[index].enabled) continue;
        const std::int64_t x = positions[index].first - minimumX;
        const std::int64_t y = positions[index].second - minimumY;
        if (x > std::numeric_limits<std::int32_t>::max() || y > std::numeric_limits<std::int32_t>::max())
            return DisplayErrorCode::rangeCheck;
        settings[index].x = static_cast<std::int32_t>(x);
        settings[index].y = static_cast<std::int32_t>(y);
    }
    return settings;
}

std::vector<DisplayArrangement> waylandDisplayArrangement(const WaylandOutputSnapshot& snapshot) {
    std::vector<DisplayArrangement> result;
    const auto main = waylandMainDisplay(snapshot);
    for (const auto display : waylandActiveDisplays(snapshot)) {
        const auto* head = activeWaylandHead(snapshot, display);
        const auto& mode = head->modes[*head->currentMode];
        const auto modeText = std::to_string(mode.width) + "x" + std::to_string(mode.height) + "@" +
                              std::to_string(mode.refreshMillihertz);
        result.push_back({display, waylandGlobalBounds(snapshot, display), fnv1a32(modeText), display == main,
                          head->make + "\n" + head->model + "\n" + head->serialNumber});
    }
    return result;
}

} // namespace ulvo::platform
