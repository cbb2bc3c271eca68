// The hot keys' settings: the switch of each family, which turns the whole family on or off, the
// switch of each binding, and the displays the brightness keys act on.

#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ulvo {

// The switches of hot key families and of single bindings work in one order: change the published
// state, reconcile, then save. Reconcile builds the registration from the published state, so
// running it first would register the old settings. The brightness scope skips reconcile, because
// it is read when a key is pressed and plays no part in the registration. The media key switches
// keep nothing here and pass straight on to their facet.
void GlobalHotKeys::setEmergencyRecoveryHotKeyEnabled(bool enabled) {
    state().emergencyRecoveryHotKeyEnabled = enabled;
    reconcile(true);
    store_.savePreferences();
}

void GlobalHotKeys::setSceneHotKeysEnabled(bool enabled) {
    state().sceneHotKeysEnabled = enabled;
    reconcile(true);
    store_.savePreferences();
}

void GlobalHotKeys::setBrightnessHotKeysEnabled(bool enabled) {
    state().brightnessHotKeysEnabled = enabled;
    reconcile(true);
    store_.savePreferences();
}

void GlobalHotKeys::setSceneHotKeyBindingEnabled(const std::string& bindingID, bool enabled) {
    // Edited as a copy, so that publishIfChanged can compare the new list with the published one.
    // The iterator found below points into this copy.
    auto bindings = state().sceneHotKeyBindings.value();
    const auto binding = std::find_if(bindings.begin(), bindings.end(),
                                      [&](const SceneHotKeyBinding& candidate) { return candidate.id == bindingID; });
    if (binding == bindings.end()) {
        store_.reportStatus("작업 모드 단축키를 찾지 못했습니다");
        return;
    }
    binding->enabled = enabled;
    // The list is moved away here, so neither it nor the iterator should be used further down. An
    // unknown id has already returned, leaving state, registration and preferences as they were.
    store_.publishIfChanged(state().sceneHotKeyBindings, std::move(bindings));
    reconcile(true);
    store_.savePreferences();
}

void GlobalHotKeys::setBrightnessHotKeyBindingEnabled(const std::string& bindingID, bool enabled) {
    auto bindings = state().brightnessHotKeyBindings.value();
    const auto binding = std::find_if(bindings.begin(), bindings.end(), [&](const BrightnessHotKeyBinding& candidate) {
        return candidate.id == bindingID;
    });
    if (binding == bindings.end()) {
        store_.reportStatus("밝기 단축키를 찾지 못했습니다");
        return;
    }
    binding->enabled = enabled;
    // Has to be published before reconcile, which reads the bindings from the state and not from
    // this copy.
    store_.publishIfChanged(state().brightnessHotKeyBindings, std::move(bindings));
    reconcile(true);
    store_.savePreferences();
}

void GlobalHotKeys::setBrightnessHotKeyScope(BrightnessHotKeyScope scope) {
    store_.publishIfChanged(state().brightnessHotKeyScope, scope);
    store_.savePreferences();
    // Scopes other than allVisibleDisplays are described as the display with the cursor, so a
    // further scope would need its own text in both languages.
    const bool all = scope == BrightnessHotKeyScope::allVisibleDisplays;
    if (store_.language() == Language::english) {
        store_.assignStatusMessage(std::string("Brightness shortcut target: ") +
                                   (all ? "All displays" : "Display with cursor"));
    } else {
        store_.assignStatusMessage(std::string("밝기 단축키 대상: ") +
                                   (all ? "모든 디스플레이" : "마우스가 있는 디스플레이"));
    }
}

void GlobalHotKeys::setMediaKeyBrightnessEnabled(bool enabled) {
    facets_.mediaKeys->setMediaKeyBrightnessEnabled(enabled);
}

void GlobalHotKeys::setMediaKeyVolumeEnabled(bool enabled) {
    facets_.mediaKeys->setMediaKeyVolumeEnabled(enabled);
}

} // namespace ulvo
