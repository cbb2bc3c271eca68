#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Foundation/MainQueue.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Platform/GlobalHotKeyPlatform.h"
#include "Services/HotKeys/GlobalHotKeyRegistering.h"

namespace ulvo {

// The chord the platform grabs for a combination: its key code and its SET of modifiers. The
// label takes no part, and neither does the order or repetition of the stored modifiers, so two
// combinations give one chord exactly when they claim the same hot key.
platform::KeyChord keyChordOf(const HotKeyCombination& combination);

// The hot-key registrar over the platform's global key chords (simulated world, X11 key grabs):
// each enabled binding becomes a grab of its chord, and a press of a grabbed chord reaches the
// activation handler, with the binding's id, through the main queue.
//
// Bindings register in list order and are compared by key code and modifier set, never by
// label, so the first binding on a key keeps it (the store lists the emergency-recovery binding
// first) and a later one on the same key fails with `hotKeyAlreadyRegisteredStatus`, as does a
// key another program holds. A key the keyboard lacks fails with `invalidHotKeyStatus`. While
// the platform cannot grab at all (each reconcile() asks it to connect again) every enabled
// binding fails with `unavailableStatus`, and so does every binding after one that the platform
// could not grab for that reason: a hung window system costs one bounded wait per reconcile(),
// not one per binding.
//
// Used on the main thread; presses arrive on the platform's key thread. reconcile() waits for the
// platform, within its bounds. Destroying the registrar stops the presses reaching it; a press
// already queued is dropped.
class PlatformGlobalHotKeyRegistrar final : public GlobalHotKeyRegistering {
public:
    // A key another binding of the list or another program holds.
    static constexpr std::int32_t hotKeyAlreadyRegisteredStatus = -9878;
    // A key that cannot be registered on this keyboard.
    static constexpr std::int32_t invalidHotKeyStatus = -9879;
    // No hot key can be registered now (no window system to ask, or it refused the grab otherwise).
    static constexpr std::int32_t unavailableStatus = -9870;

    PlatformGlobalHotKeyRegistrar(std::shared_ptr<platform::GlobalHotKeyPlatform> keys,
                                  std::shared_ptr<MainQueue> mainQueue);
    ~PlatformGlobalHotKeyRegistrar() override;
    PlatformGlobalHotKeyRegistrar(const PlatformGlobalHotKeyRegistrar&) = delete;
    PlatformGlobalHotKeyRegistrar& operator=(const PlatformGlobalHotKeyRegistrar&) = delete;

    void setActivationHandler(ActivationHandler handler) override;
    std::set<std::string> registeredBindingIDs() const override;
    GlobalHotKeyRegistrationSummary reconcile(const std::vector<GlobalHotKeyBinding>& bindings) override;
    void unregisterAll() override;

private:
    // What delivered presses reach; posted tasks find it closed once the registrar is gone.
    struct Delivery {
        std::mutex mutex;
        bool open = true;
        ActivationHandler handler;
    };

    // On the platform's key thread.
    void chordPressed(const platform::KeyChord& chord);

    const std::shared_ptr<platform::GlobalHotKeyPlatform> keys_;
    const std::shared_ptr<MainQueue> mainQueue_;
    const std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();

    // Guards the registrations, which the key thread reads.
    mutable std::mutex mutex_;
    std::map<platform::KeyChord, std::string> bindingIDsByChord_;
};

} // namespace ulvo
