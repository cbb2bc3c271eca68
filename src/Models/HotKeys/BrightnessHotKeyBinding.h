#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/HotKeys/BrightnessHotKeyDirection.h"
#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {

// A global hot key that steps brightness up or down.
struct BrightnessHotKeyBinding {
    // The defaults are "brightness-down" and "brightness-up".
    std::string id;
    BrightnessHotKeyDirection direction = BrightnessHotKeyDirection::down;
    bool enabled = true;
    HotKeyCombination combination;

    // "brightness-down" on Super+Ctrl+Alt+[ then "brightness-up" on Super+Ctrl+Alt+], both enabled.
    static std::vector<BrightnessHotKeyBinding> defaultBindings();

    // The same rules as SceneHotKeyBinding::normalized and mergedWithDefaultBindings. A stored
    // default id keeps its stored direction; nothing corrects it.
    static std::vector<BrightnessHotKeyBinding> normalized(const std::vector<BrightnessHotKeyBinding>& bindings);
    static std::vector<BrightnessHotKeyBinding> mergedWithDefaultBindings(
        const std::vector<BrightnessHotKeyBinding>& bindings);

    bool operator==(const BrightnessHotKeyBinding&) const = default;
};

// {"id", "direction", "enabled", "combination"}, all four required (JSONDecodingError).
void to_json(nlohmann::json& json, const BrightnessHotKeyBinding& binding);
void from_json(const nlohmann::json& json, BrightnessHotKeyBinding& binding);

} // namespace ulvo

template <>
struct std::hash<ulvo::BrightnessHotKeyBinding> {
    std::size_t operator()(const ulvo::BrightnessHotKeyBinding& binding) const noexcept;
};
