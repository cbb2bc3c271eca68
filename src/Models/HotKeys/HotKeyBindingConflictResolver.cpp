#include "Models/HotKeys/HotKeyBindingConflictResolver.h"

#include <set>
#include <utility>

namespace ulvo::HotKeyBindingConflictResolver {
namespace {

// What the platform registers a hot key by; the label takes no part.
using RegistrationKey = std::pair<std::uint32_t, std::vector<HotKeyModifier>>;

RegistrationKey registrationKey(const HotKeyCombination& combination) {
    return {combination.keyCode, combination.modifiers};
}

// True when the enabled `combination` may claim its key, which it then holds.
bool claim(std::set<RegistrationKey>& claimed, bool enabled, const HotKeyCombination& combination) {
    return enabled && claimed.insert(registrationKey(combination)).second;
}

} // namespace

ResolvedHotKeyBindings resolve(const std::vector<SceneHotKeyBinding>& sceneBindings,
                               const std::vector<BrightnessHotKeyBinding>& brightnessBindings,
                               const HotKeyCombination& reservedCombination) {
    std::set<RegistrationKey> claimed{registrationKey(reservedCombination)};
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
