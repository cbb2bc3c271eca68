#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"

namespace ulvo::test {

// What a backend is asked to apply when the shared display list makes a change over `snapshot`:
// the desired configuration, or the error that refused the change before anything was applied.
using DisplayListChange = std::variant<platform::DesiredDisplayConfiguration, std::int32_t>;

inline DisplayListChange displayListChange(
    const platform::DisplayConfigurationSnapshot& snapshot,
    const std::function<std::int32_t(platform::SnapshotDisplayPlatform&)>& change) {
    auto desktop = std::make_shared<FakeDisplayConfigurationBackend>();
    desktop->setSnapshot(snapshot);
    platform::SnapshotDisplayPlatform displays(desktop);
    const auto error = change(displays);
    const auto applied = desktop->applied();
    if (applied.empty()) return error;
    return applied.back();
}

// Origins asked for in the global display space, as one configuration.
inline DisplayListChange displayListOriginMoves(const platform::DisplayConfigurationSnapshot& snapshot,
                                                const std::vector<platform::ConfiguredOrigin>& moves) {
    return displayListChange(snapshot, [&](platform::SnapshotDisplayPlatform& displays) {
        platform::DisplayConfigurationRef configuration = 0;
        displays.beginConfiguration(&configuration);
        for (const auto& move : moves)
            if (const auto error = displays.configureOrigin(configuration, move.display, move.x, move.y)) return error;
        return displays.completeConfiguration(configuration, platform::DisplayConfigureOption::forSession);
    });
}

inline DisplayListChange displayListModeSwitch(const platform::DisplayConfigurationSnapshot& snapshot,
                                               platform::DisplayID display, const platform::DisplayMode& mode) {
    return displayListChange(
        snapshot, [&](platform::SnapshotDisplayPlatform& displays) { return displays.setMode(display, mode); });
}

} // namespace ulvo::test
