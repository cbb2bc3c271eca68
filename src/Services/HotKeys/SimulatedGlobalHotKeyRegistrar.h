#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "Foundation/MainQueue.h"
#include "Models/HotKeys/HotKeyRegistrationKey.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"
#include "Services/HotKeys/GlobalHotKeyRegistering.h"

namespace ulvo {

// The hot-key registrar of the simulated world. The keyboard is the world file: `ulvo-sim
// press-hotkey KEYCODE MODIFIER...` records a press there, and this registrar, in whatever process
// holds it, delivers each press recorded after it was created to the binding registered on that
// key (same key code, same set of modifiers) through the main queue.
//
// Registration behaves like the platform's: a key can be held by one binding only, and a second
// enabled binding on it is refused with `hotKeyAlreadyRegisteredStatus`.
//
// Used on the main thread; the world watcher reads presses on its own thread. Watching starts with
// the first reconcile() and ends when the registrar is destroyed. Presses that arrive while the
// world cannot be read are delivered once it can be read again (while they are still among the
// presses the world keeps).
class SimulatedGlobalHotKeyRegistrar final : public GlobalHotKeyRegistering {
public:
    // The status of a refused registration whose key another binding already holds.
    static constexpr std::int32_t hotKeyAlreadyRegisteredStatus = -9878;

    SimulatedGlobalHotKeyRegistrar(platform::sim::SimulatedWorldFile world, std::shared_ptr<MainQueue> mainQueue);
    ~SimulatedGlobalHotKeyRegistrar() override;
    SimulatedGlobalHotKeyRegistrar(const SimulatedGlobalHotKeyRegistrar&) = delete;
    SimulatedGlobalHotKeyRegistrar& operator=(const SimulatedGlobalHotKeyRegistrar&) = delete;

    void setActivationHandler(ActivationHandler handler) override;
    std::set<std::string> registeredBindingIDs() const override;
    GlobalHotKeyRegistrationSummary reconcile(const std::vector<GlobalHotKeyBinding>& bindings) override;
    void unregisterAll() override;

    // Reads the presses recorded since the last look and posts the registered ones to the main
    // queue. The watcher calls it on its thread; safe from any thread.
    void checkForPresses();

    // Whether the world watcher runs.
    bool isWatching() const;

private:
    // What delivered presses reach; outlives the registrar only inside posted tasks, which find
    // it closed after the registrar is gone.
    struct Delivery {
        std::mutex mutex;
        bool open = true;
        ActivationHandler handler;
    };

    platform::sim::SimulatedWorldFile world_;
    std::shared_ptr<MainQueue> mainQueue_;
    std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();

    // Held for a whole checkForPresses(), which the watcher thread and the main thread both run.
    std::mutex lookMutex_;
    mutable std::mutex mutex_;
    std::map<HotKeyRegistrationKey, std::string> bindingIDsByKey_;
    // The latest press already looked at; unknown until the world could be read once.
    std::optional<std::uint64_t> lastSeenPress_;

    platform::sim::SimulatedWorldWatcher watcher_;
};

} // namespace ulvo
