/*
 * Supplies the time choices and texts of the schedule menus. items formats its titles with
 * timeText, so a stored time formatted the same way reads like the matching choice.
 */
#include "Models/MainWindow/Adjust/AdjustScheduleMenu.h"

#include <cstdio>

namespace ulvo::AdjustScheduleMenu {

SceneNameLookup sceneNameLookup(const std::vector<DisplayScene>& customScenes, Language language) {
    return [customScenes, language](const std::string& sceneID) -> std::optional<std::string> {
        // Built-in scenes are searched first, so a custom scene that reuses a built-in id is not
        // reached.
        for (const auto* scenes : {&DisplayScene::builtIns(), &customScenes}) {
            for (const auto& scene : *scenes) {
                if (scene.id == sceneID) return scene.displayName(language);
            }
        }
        return std::nullopt;
    };
}

std::string timeText(std::int64_t hour, std::int64_t minute) {
    // Two 64-bit numbers take at most 20 characters each; with the colon and the terminator that
    // is 42.
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(hour), static_cast<long long>(minute));
    return text;
}

const std::vector<Item>& items() {
    static const std::vector<Item> halfHours = [] {
        std::vector<Item> built;
        for (int index = 0; index < 48; ++index) {
            // Index 15 gives hour 7 and minute 30, titled "07:30".
            const std::int64_t hour = index / 2;
            const std::int64_t minute = index % 2 == 1 ? 30 : 0;
            built.push_back({timeText(hour, minute), hour, minute});
        }
        return built;
    }();
    return halfHours;
}

std::string accessibilityLabel(const std::string& localizedLabel, const AdjustScheduleEndpoints::Endpoint& endpoint) {
    return localizedLabel + " " + endpoint.sceneName;
}

} // namespace ulvo::AdjustScheduleMenu
