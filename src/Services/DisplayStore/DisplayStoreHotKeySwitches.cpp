// The hot keys' settings: the switch of each family, which turns the whole family on or off, the
// switch of each binding, and the displays the brightness keys act on.
#include <algorithm>
#include <string>
#include <utility>

#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

// The family switches share one order: the published state and the preferences both take the new
// value before the hot keys are reconciled, and saving comes last.
void DisplayStore::setEmergencyRecoveryHotKeyEnabled(bool enabled) {
    state_.emergencyRecoveryHotKeyEnabled = enabled;
    internals_.preferences.emergencyRecoveryHotKeyEnabled = enabled;
    reconcileGlobalHotKeys(true);
    savePreferences();
}

// Sets the family's switch alone and leaves the bindings' own switches as they are, so the
// individual choices are still there when the family is turned on again.
void DisplayStore::setSceneHotKeysEnabled(bool enabled) {
    state_.sceneHotKeysEnabled = enabled;
    internals_.preferences.sceneHotKeysEnabled = enabled;
    reconcileGlobalHotKeys(true);
    savePreferences();
}

void DisplayStore::setBrightnessHotKeysEnabled(bool enabled) {
    state_.brightnessHotKeysEnabled = enabled;
    internals_.preferences.brightnessHotKeysEnabled = enabled;
    reconcileGlobalHotKeys(true);
    savePreferences();
}

// Edits a copy of the bindings. An unknown ID posts a status text and returns before anything is
// published, reconciled or saved.
void DisplayStore::setSceneHotKeyBindingEnabled(const std::string& bindingID, bool enabled) {
    auto bindings = state_.sceneHotKeyBindings.value();
    const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                      [&](const SceneHotKeyBinding& candidate) { return candidate.id == bindingID; });
    if (binding == bindings.end()) {
        reportStatus("작업 모드 단축키를 찾지 못했습니다");
        return;
    }
    binding->enabled = enabled;
    // Has to precede the publishing below, which moves the list away and leaves nothing dependable
    // to copy.
    internals_.preferences.sceneHotKeyBindings = bindings;
    publishIfChanged(state_.sceneHotKeyBindings, std::move(bindings));
    reconcileGlobalHotKeys(true);
    savePreferences();
}

// Follows the same steps as the scene bindings, on the brightness list and with its own not-found
// text.
void DisplayStore::setBrightnessHotKeyBindingEnabled(const std::string& bindingID, bool enabled) {
    auto bindings = state_.brightnessHotKeyBindings.value();
    const auto binding = std::find_if(bindings.begin(), bindings.end(), [&](const BrightnessHotKeyBinding& candidate) {
        return candidate.id == bindingID;
    });
    if (binding == bindings.end()) {
        reportStatus("밝기 단축키를 찾지 못했습니다");
        return;
    }
    binding->enabled = enabled;
    internals_.preferences.brightnessHotKeyBindings = bindings;
    publishIfChanged(state_.brightnessHotKeyBindings, std::move(bindings));
    reconcileGlobalHotKeys(true);
    savePreferences();
}

// Does not reconcile the hot keys, unlike the switches above: the scope decides which displays the
// keys act on, not which keys are on.
void DisplayStore::setBrightnessHotKeyScope(BrightnessHotKeyScope scope) {
    publishIfChanged(state_.brightnessHotKeyScope, scope);
    internals_.preferences.brightnessHotKeyScope = scope;
    savePreferences();
    // Two texts cover the scope: a value other than allVisibleDisplays is reported as the display
    // with the cursor, so a further scope would need its own text.
    const bool all = scope == BrightnessHotKeyScope::allVisibleDisplays;
    if (language() == QuillaneLanguage::english) {
        assignStatusMessage(std::string("Brightness shortcut target: ") +
                            (all ? "All displays" : "Display with cursor"));
    } else {
        assignStatusMessage(std::string("밝기 단축키 대상: ") + (all ? "모든 디스플레이" : "마우스가 있는 디스플레이"));
    }
}

} // namespace ulvo
