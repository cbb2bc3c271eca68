#pragma once

#include <string>
#include <vector>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/DisplayID.h"
#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/BrightnessHotKeyDirection.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Services/DisplayStore/DisplayStoreShortcutOperations.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreBrightnessOperations;
class DisplayStoreCore;
class DisplayStoreEmergencyRecoveryOperations;
class DisplayStoreMediaKeyOperations;
class DisplayStoreMonitorOperations;
class DisplayStorePresetOperations;
struct DisplaySnapshot;
struct DisplayStoreState;
struct HardwareBrightnessOutcome;

// The other owners GlobalHotKeys calls.
struct GlobalHotKeysFacets {
    DisplayStoreMonitorOperations& monitors;
    DisplayStoreBrightnessOperations& brightness;
    LaterOwnerFacet<DisplayStoreMediaKeyOperations> mediaKeys;
    LaterOwnerFacet<DisplayStorePresetOperations> presets;
    LaterOwnerFacet<DisplayStoreEmergencyRecoveryOperations> emergencyRecovery;
};

// The display store's global hot keys: the emergency-recovery key, the work-mode keys and the
// brightness keys. It registers the keys of the current settings with the registrar, handles a
// pressed key, and implements the keyboard settings the settings window calls (the two media-key
// switches among them, which it hands to MediaKeys).
//
// It owns the activation observer that tries refused keys again; the switches, the bindings, the
// brightness keys' scope, the registration summaries and the last brightness feedback are
// published in the store's state, where the settings window and the panel read them. Owned by the
// store, which it never outlives; main thread only.
class GlobalHotKeys final : public DisplayStoreShortcutOperations {
public:
    GlobalHotKeys(DisplayStoreCore& store, GlobalHotKeysFacets facets);
    GlobalHotKeys(const GlobalHotKeys&) = delete;
    GlobalHotKeys& operator=(const GlobalHotKeys&) = delete;
    // Removes the activation observer. Registered keys end with the process.
    ~GlobalHotKeys() override;

    // ---- Hot keys ----
    // Defined in GlobalHotKeys.cpp

    // Construction: the registrar's activation handler, which handles each pressed hot key on a
    // later turn of the main queue while the store exists, and the application-activation
    // observer that tries refused hot keys again.
    void installHandlers();
    // Registers the hot keys of the current settings afresh (the emergency-recovery key first, and
    // no other binding on its key) and publishes the three family summaries; with `updateStatus`
    // the status line reports the result.
    void reconcile(bool updateStatus) override;
    void retryRefusedGlobalHotKeys() override;
    // A pressed hot key: the emergency recovery, a brightness step or a work mode, by binding id.
    void handleGlobalHotKey(const std::string& bindingID);
    void handleSceneHotKey(const std::string& bindingID);
    void handleBrightnessHotKey(const BrightnessHotKeyBinding& binding);
    // One brightness step on the displays of `scope`.
    void handleBrightnessAdjustment(BrightnessHotKeyDirection direction, BrightnessHotKeyScope scope);
    // One brightness step on `targets`: built-in displays through the native write, monitors
    // through a DDC write; publishes one feedback for the press. A monitor whose brightness was
    // lost is checked again first (with `checksLostValues`), and the step goes out on it alone,
    // with its own feedback, once the check has ended; a press that only waits for such checks
    // says so on the status line instead.
    void applyBrightnessHotKeyPress(BrightnessHotKeyDirection direction, const std::vector<DisplaySnapshot>& targets,
                                    CursorDisplayTargetReason reason, bool checksLostValues = true);
    // The end of a native write a brightness key asked for: the written value is shown; after a
    // failure the earlier value comes back unless a newer one is shown, and the failure is told.
    void completeBrightnessHotKeyWrite(DisplayID displayID, double target, double previous, const std::string& label,
                                       CursorDisplayTargetReason reason, const HardwareBrightnessOutcome& outcome);
    // Publishes a brightness feedback with a fresh id and its message as the status line.
    void publishBrightnessHotKeyFeedback(BrightnessHotKeyFeedback feedback);

    // ---- Hot-key settings ----
    // Defined in GlobalHotKeySwitches.cpp

    // Switch one binding (re-registers and saves), or choose the brightness keys' scope (saves;
    // registrations stay).
    void setSceneHotKeyBindingEnabled(const std::string& bindingID, bool enabled) override;
    void setBrightnessHotKeyBindingEnabled(const std::string& bindingID, bool enabled) override;
    void setBrightnessHotKeyScope(BrightnessHotKeyScope scope) override;
    // The settings switches of the three hot-key families: publish, store in the preferences,
    // register afresh with the outcome as the status line, save.
    void setEmergencyRecoveryHotKeyEnabled(bool enabled) override;
    void setSceneHotKeysEnabled(bool enabled) override;
    void setBrightnessHotKeysEnabled(bool enabled) override;
    // The two media-key switches of the same settings card: MediaKeys handles them.
    void setMediaKeyBrightnessEnabled(bool enabled) override;
    void setMediaKeyVolumeEnabled(bool enabled) override;

private:
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    GlobalHotKeysFacets facets_;
    // Activations that register refused global hot keys again.
    DisplayStoreObserverToken retryObserver_;
};

} // namespace ulvo
