#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {

// A global hot key that applies a work mode (scene).
struct SceneHotKeyBinding {
    // Default bindings use "scene-" followed by the scene id.
    std::string id;
    // Never checked against the existing scenes here; the store skips a binding whose scene is
    // gone when it registers hot keys.
    std::string sceneID;
    bool enabled = true;
    HotKeyCombination combination;

    // One enabled binding per built-in scene, for the first nine, on control+option+command and the digit of the
    // scene's position. Built afresh on every call.
    static std::vector<SceneHotKeyBinding> defaultBindings();

    // Drops bindings whose trimmed id is empty and later bindings whose id (untrimmed) was
    // already seen; the kept bindings get their distinct modifiers in canonical order.
    static std::vector<SceneHotKeyBinding> normalized(const std::vector<SceneHotKeyBinding>& bindings);

    // The normalised list with the defaults in front, in default order (the user's binding of a
    // default id replaces that default whole), followed by the other bindings in their order.
    static std::vector<SceneHotKeyBinding> mergedWithDefaultBindings(const std::vector<SceneHotKeyBinding>& bindings);

    bool operator==(const SceneHotKeyBinding&) const = default;
};

// {"id", "sceneID", "enabled", "combination"}, all four required (JSONDecodingError).
void to_json(nlohmann::json& json, const SceneHotKeyBinding& binding);
void from_json(const nlohmann::json& json, SceneHotKeyBinding& binding);

} // namespace ulvo

template <>
struct std::hash<ulvo::SceneHotKeyBinding> {
    std::size_t operator()(const ulvo::SceneHotKeyBinding& binding) const noexcept;
};
