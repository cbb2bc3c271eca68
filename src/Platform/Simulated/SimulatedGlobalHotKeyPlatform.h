#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/Shared/HandlerSlot.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo::platform::sim {

// The keyboard of the simulated world, for global key chords. `ulvo-sim press-hotkey KEYCODE
// MODIFIER...` records a press in the world file, and this object, in whatever process holds it,
// hands each press recorded after it was created to the press handler when the chord (same key
// code, same set of modifiers) is grabbed. Every chord can be grabbed: nothing else in the
// simulated world holds keys.
//
// Watching the world starts with the first connect() and ends when the object is destroyed.
// Presses that arrive while the world cannot be read are handed over once it can be read again
// (while they are still among the presses the world keeps). The handler runs on the watcher's
// thread, or on the thread that calls checkForPresses().
class SimulatedGlobalHotKeyPlatform final : public GlobalHotKeyPlatform {
public:
    explicit SimulatedGlobalHotKeyPlatform(SimulatedWorldFile world);
    ~SimulatedGlobalHotKeyPlatform() override;
    SimulatedGlobalHotKeyPlatform(const SimulatedGlobalHotKeyPlatform&) = delete;
    SimulatedGlobalHotKeyPlatform& operator=(const SimulatedGlobalHotKeyPlatform&) = delete;

    void setPressHandler(PressHandler handler) override;
    // Starts the world watcher; true even when it cannot run (presses are then read whenever
    // checkForPresses() runs).
    bool connect() override;
    KeyChordGrabOutcome grab(const KeyChord& chord) override;
    void releaseAll() override;

    // Reads the presses recorded since the last look and hands the grabbed ones to the handler,
    // in the order they were made. The watcher calls it on its thread; safe from any thread.
    void checkForPresses();

    // Whether the world watcher runs.
    bool isWatching() const;

    // The keyChordModifier bit of a modifier name as presses record it ("control", "option",
    // "command", "shift"); nothing for another name.
    static std::optional<std::uint32_t> keyChordModifierNamed(std::string_view name);

private:
    SimulatedWorldFile world_;
    HandlerSlot<void(const KeyChord&)> pressHandler_;

    // Held for a whole checkForPresses(), which the watcher thread and other threads both run: a
    // look that read the world earlier than another must not hand over its presses after it.
    std::mutex lookMutex_;
    mutable std::mutex mutex_;
    std::set<KeyChord> grabbed_;
    // The latest press already looked at; unknown until the world could be read once.
    std::optional<std::uint64_t> lastSeenPress_;

    SimulatedWorldWatcher watcher_;
};

} // namespace ulvo::platform::sim
