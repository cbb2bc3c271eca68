/*
 * Decides which hot keys stay enabled when several share a key. One set of claimed keys is carried
 * through the reserved combination, the scene bindings and the brightness bindings, so an earlier
 * claim beats a later one. Losing bindings are switched off in the result, not removed.
 */
#include "Models/HotKeys/HotKeyBindingConflictResolver.h"

#include <set>
#include <utility>

#include "Models/HotKeys/HotKeyRegistrationKey.h"

namespace ulvo::HotKeyBindingConflictResolver {
namespace {

// True when the enabled `combination` may claim its key, which it then holds.
bool claim(std::set<HotKeyRegistrationKey>& claimed, bool enabled, const HotKeyCombination& combination) {
    // The enabled test must come first: insert both checks and claims the key, so a disabled
    // binding would otherwise take it from a later enabled one.
    return enabled && claimed.insert(HotKeyRegistrationKey::of(combination)).second;
}

} // namespace

ResolvedHotKeyBindings resolve(const std::vector<SceneHotKeyBinding>& sceneBindings,
                               const std::vector<BrightnessHotKeyBinding>& brightnessBindings,
                               const HotKeyCombination& reservedCombination) {
    std::set<HotKeyRegistrationKey> claimed{HotKeyRegistrationKey::of(reservedCombination)};
    ResolvedHotKeyBindings resolved;
    resolved.sceneBindings.reserve(sceneBindings.size());
    for (auto binding : sceneBindings) {
        binding.enabled = claim(claimed, binding.enabled, binding.combination);
        resolved.sceneBindings.push_back(std::move(binding));
    }
    for (auto binding : BrightnessHotKeyBinding::mergedWithDefaultBindings(brightnessBindings)) {
        binding.enabled = claim(claimed, binding.enabled, binding.combination);
        resolved.brightnessBindings.push_back(std::move(binding));
    }
    return resolved;
}

} // namespace ulvo::HotKeyBindingConflictResolver
