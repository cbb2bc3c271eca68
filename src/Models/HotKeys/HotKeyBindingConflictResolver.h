#pragma once

#include <vector>

#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"

namespace ulvo {

// The bindings as they may be registered: every binding kept, `enabled` replaced by whether it
// may claim its key.
struct ResolvedHotKeyBindings {
    std::vector<SceneHotKeyBinding> sceneBindings;
    std::vector<BrightnessHotKeyBinding> brightnessBindings;

    bool operator==(const ResolvedHotKeyBindings&) const = default;
};

// Decides which bindings may claim a key combination. Two combinations conflict when they have
// the same HotKeyRegistrationKey: the same key code and the same set of modifiers, whatever their
// labels and the order in which the modifiers are stored.
namespace HotKeyBindingConflictResolver {

// The reserved combination is claimed first (whether or not its own hot key is on); then the
// scene bindings in the order given (neither normalised nor merged), then the brightness
// bindings after BrightnessHotKeyBinding::mergedWithDefaultBindings. An enabled binding stays
// enabled only when its key was not yet claimed; a disabled binding claims nothing.
ResolvedHotKeyBindings resolve(const std::vector<SceneHotKeyBinding>& sceneBindings,
                               const std::vector<BrightnessHotKeyBinding>& brightnessBindings,
                               const HotKeyCombination& reservedCombination);

} // namespace HotKeyBindingConflictResolver
} // namespace ulvo
