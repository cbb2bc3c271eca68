/*
 * Supplies the built-in scene hot keys, combines them with a stored list and codes bindings as
 * JSON. The defaults are computed from the built-in scenes, and the merge passes them with the
 * user's list to the list rules shared through hot_key_binding_lists. Decoding goes through the
 * strict JSON readers, so a malformed member ends in an exception rather than a partly filled
 * binding.
 */
#include "Models/HotKeys/SceneHotKeyBinding.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/HotKeys/HotKeyBindingListRules.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/Scenes/DisplayScene.h"

namespace ulvo {
namespace {

// Virtual key codes of the digit keys 1 to 9 of the main keyboard.
constexpr std::array<std::uint32_t, 9> digitKeyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25};

} // namespace

std::vector<SceneHotKeyBinding> SceneHotKeyBinding::defaultBindings() {
    std::vector<SceneHotKeyBinding> bindings;
    const auto& scenes = DisplayScene::builtIns();
    // Whichever list is shorter ends the loop, so a tenth scene gets no default and fewer than
    // nine scenes leave the remaining digits unused.
    for (std::size_t index = 0; index < scenes.size() && index < digitKeyCodes.size(); ++index) {
        const auto& scene = scenes[index];
        SceneHotKeyBinding binding;
        // Derived from the scene rather than its position, so the id stays the same when scenes
        // are reordered; merging matches user bindings to defaults by it.
        binding.id = "scene-" + scene.id;
        binding.sceneID = scene.id;
        binding.enabled = true;
        // The table is indexed from 0 while labels start at 1: index 4 gives key code 23 with
        // label "5", index 5 gives 22 with "6".
        binding.combination.keyCode = digitKeyCodes[index];
        binding.combination.keyLabel = std::to_string(index + 1);
        binding.combination.modifiers = {HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::command};
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

std::vector<SceneHotKeyBinding> SceneHotKeyBinding::normalized(const std::vector<SceneHotKeyBinding>& bindings) {
    return hot_key_binding_lists::normalized(bindings);
}

std::vector<SceneHotKeyBinding> SceneHotKeyBinding::mergedWithDefaultBindings(
    const std::vector<SceneHotKeyBinding>& bindings) {
    return hot_key_binding_lists::mergedWithDefaults(bindings, defaultBindings());
}

void to_json(nlohmann::json& json, const SceneHotKeyBinding& binding) {
    json = nlohmann::json::object();
    json["id"] = binding.id;
    json["sceneID"] = binding.sceneID;
    json["enabled"] = binding.enabled;
    json["combination"] = binding.combination;
}

void from_json(const nlohmann::json& json, SceneHotKeyBinding& binding) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "scene hot-key binding");
    // Filled apart from the output, so a throw from any reader leaves the caller's binding
    // unchanged.
    SceneHotKeyBinding decoded;
    decoded.id = requiredString(object, "id");
    decoded.sceneID = requiredString(object, "sceneID");
    decoded.enabled = requiredBool(object, "enabled");
    decoded.combination = decodedValue<HotKeyCombination>(requiredMember(object, "combination"), "combination");
    binding = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::SceneHotKeyBinding>::operator()(const ulvo::SceneHotKeyBinding& binding) const noexcept {
    // Covers the same four members that the defaulted equality compares. Equal bindings must hash
    // equally, so nothing that equality ignores may be mixed in.
    std::size_t seed = 0;
    ulvo::hashCombine(seed, binding.id);
    ulvo::hashCombine(seed, binding.sceneID);
    ulvo::hashCombine(seed, binding.enabled);
    ulvo::hashCombine(seed, binding.combination);
    return seed;
}
