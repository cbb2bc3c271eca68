// The settings switches of the hot-key families: each turns a whole family on or off.
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

void DisplayStore::setEmergencyRecoveryHotKeyEnabled(bool enabled) {
    state_.emergencyRecoveryHotKeyEnabled = enabled;
    internals_.preferences.emergencyRecoveryHotKeyEnabled = enabled;
    reconcileGlobalHotKeys(true);
    savePreferences();
}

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

} // namespace ulvo
