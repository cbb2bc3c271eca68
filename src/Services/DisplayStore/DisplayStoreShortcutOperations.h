#pragma once

#include <string>

#include "Models/HotKeys/BrightnessHotKeyScope.h"

namespace ulvo {

// The keyboard settings: global hot keys (the emergency-recovery key, work-mode keys, brightness
// keys) and the media keys for brightness and sound. The display store's GlobalHotKeys implements
// it. Main thread only.
class DisplayStoreShortcutOperations {
public:
    virtual ~DisplayStoreShortcutOperations() = default;

    // Switch one binding (re-registers and saves), or choose the brightness keys' scope (saves;
    // registrations stay).
    virtual void setSceneHotKeyBindingEnabled(const std::string& bindingID, bool enabled) = 0;
    virtual void setBrightnessHotKeyBindingEnabled(const std::string& bindingID, bool enabled) = 0;
    virtual void setBrightnessHotKeyScope(BrightnessHotKeyScope scope) = 0;
    // The settings switches of the three hot-key families: publish, store in the preferences,
    // register afresh with the outcome as the status line, save.
    virtual void setEmergencyRecoveryHotKeyEnabled(bool enabled) = 0;
    virtual void setSceneHotKeysEnabled(bool enabled) = 0;
    virtual void setBrightnessHotKeysEnabled(bool enabled) = 0;
    // The two media-key switches: publish, save, and switch interception with its status line.
    virtual void setMediaKeyBrightnessEnabled(bool enabled) = 0;
    virtual void setMediaKeyVolumeEnabled(bool enabled) = 0;
    // Registers the global hot keys afresh when one of them was refused (another program held
    // it, or the window system could not be reached), so that a key let go meanwhile becomes
    // Ulvo's; the registration summaries show the outcome and the status line is left alone.
    // Nothing when every enabled hot key is registered. Also done on every activation.
    virtual void retryRefusedGlobalHotKeys() = 0;

    // ---- What the store's other owners call ----
    // Registers the hot keys of the current settings afresh (the emergency-recovery key first, and
    // no other binding on its key) and publishes the three family summaries; with `updateStatus`
    // the status line reports the result.
    virtual void reconcile(bool updateStatus) = 0;
};

} // namespace ulvo
