#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/MainQueue.h"
#include "Platform/Linux/X11/X11KeyGrabs.h"
#include "Services/HotKeys/GlobalHotKeyRegistering.h"

namespace ulvo {

// The hot-key registrar of the X11 desktop: each enabled binding becomes a grab of its key on the
// root window (X11HotKeyMapping: command is Ctrl, control is Super, option is Alt), and a press of
// a grabbed key reaches the activation handler, with the binding's id, through the main queue.
// Holding the key down fires it once.
//
// Bindings register in list order and are compared by key code and modifier set, never by
// label, so the first binding on a key keeps it (the store lists the emergency-recovery binding
// first) and a later one on the same key fails with `hotKeyAlreadyRegisteredStatus`, as does a
// key another program holds. A key code without an X symbol, or a symbol the keyboard map lacks,
// fails with `invalidHotKeyStatus`. While no connection to the X server can be made (it is made
// by the first reconcile() and tried again by each later one) every enabled binding fails with
// `unavailableStatus`, and so does every binding after one that the server did not answer: a
// hung server costs one bounded wait per reconcile(), not one per binding.
//
// Used on the main thread; presses are read on the key connection's own thread. reconcile()
// waits for the server, within the connection's bounds.
class X11GlobalHotKeyRegistrar final : public GlobalHotKeyRegistering {
public:
    // A key another binding of the list or another program holds.
    static constexpr std::int32_t hotKeyAlreadyRegisteredStatus = -9878;
    // A key that cannot be registered on this keyboard.
    static constexpr std::int32_t invalidHotKeyStatus = -9879;
    // No hot key can be registered now (no X server, or it refused the grab otherwise).
    static constexpr std::int32_t unavailableStatus = -9870;

    // `displayName`: the X display (nothing: $DISPLAY); `limits` bound every wait for it.
    X11GlobalHotKeyRegistrar(std::optional<std::string> displayName, std::shared_ptr<MainQueue> mainQueue,
                             platform::X11ConnectionLimits limits = platform::X11KeyGrabs::defaultLimits());
    ~X11GlobalHotKeyRegistrar() override;
    X11GlobalHotKeyRegistrar(const X11GlobalHotKeyRegistrar&) = delete;
    X11GlobalHotKeyRegistrar& operator=(const X11GlobalHotKeyRegistrar&) = delete;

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

    void keyEvent(const platform::X11KeyEvent& event);

    const std::optional<std::string> displayName_;
    const platform::X11ConnectionLimits limits_;
    const std::shared_ptr<MainQueue> mainQueue_;
    const std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();

    // Guards the registrations, which the key thread reads.
    mutable std::mutex mutex_;
    std::map<platform::X11KeyGrab, std::string> bindingIDsByGrab_;
    // Made by the first reconcile() that can connect; destroyed first, with its key thread.
    std::unique_ptr<platform::X11KeyGrabs> grabs_;
};

} // namespace ulvo
