/*
 * Supplies the two default brightness hot keys, applies the shared binding-list rules to lists of
 * them, and converts a binding to and from JSON and into a hash. The list rules themselves live in
 * hot_key_binding_lists; the functions here only fix the binding type and the defaults that go in.
 */
#include "Models/HotKeys/BrightnessHotKeyBinding.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/HotKeys/HotKeyBindingListRules.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {

std::vector<BrightnessHotKeyBinding> BrightnessHotKeyBinding::defaultBindings() {
    // The ids are part of saved records, so renaming one would stop stored bindings from carrying
    // the same id as the default.
    return {
        BrightnessHotKeyBinding{"brightness-down", BrightnessHotKeyDirection::down, true,
                                HotKeyCombination::defaultBrightnessDown()},
        BrightnessHotKeyBinding{"brightness-up", BrightnessHotKeyDirection::up, true,
                                HotKeyCombination::defaultBrightnessUp()},
    };
}

std::vector<BrightnessHotKeyBinding> BrightnessHotKeyBinding::normalized(
    const std::vector<BrightnessHotKeyBinding>& bindings) {
    return hot_key_binding_lists::normalized(bindings);
}

std::vector<BrightnessHotKeyBinding> BrightnessHotKeyBinding::mergedWithDefaultBindings(
    const std::vector<BrightnessHotKeyBinding>& bindings) {
    // The defaults are built anew for each call, so no shared list can be altered between merges.
    return hot_key_binding_lists::mergedWithDefaults(bindings, defaultBindings());
}

void to_json(nlohmann::json& json, const BrightnessHotKeyBinding& binding) {
    json = nlohmann::json::object();
    json["id"] = binding.id;
    json["direction"] = binding.direction;
    json["enabled"] = binding.enabled;
    json["combination"] = binding.combination;
}

void from_json(const nlohmann::json& json, BrightnessHotKeyBinding& binding) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "brightness hot-key binding");
    // All four members must decode before `binding` is assigned; an exception from any of them,
    // including the nested combination, leaves it unchanged.
    BrightnessHotKeyBinding decoded;
    decoded.id = requiredString(object, "id");
    decoded.direction = enumerationCase<BrightnessHotKeyDirection>(requiredMember(object, "direction"), "direction");
    decoded.enabled = requiredBool(object, "enabled");
    decoded.combination = decodedValue<HotKeyCombination>(requiredMember(object, "combination"), "combination");
    binding = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::BrightnessHotKeyBinding>::operator()(
    const ulvo::BrightnessHotKeyBinding& binding) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, binding.id);
    // The direction is hashed as its integer value, while JSON stores it as text, so reordering
    // the enumeration's cases changes hashes but not saved records.
    ulvo::hashCombine(seed, static_cast<int>(binding.direction));
    ulvo::hashCombine(seed, binding.enabled);
    ulvo::hashCombine(seed, binding.combination);
    return seed;
}
