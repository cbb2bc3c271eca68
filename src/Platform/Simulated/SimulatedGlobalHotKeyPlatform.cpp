/*
 * Turns key presses recorded in the world file into calls of the press handler. The constructor
 * notes the latest press already there, connect() starts the watcher, and each look afterwards
 * takes the presses with higher numbers, keeps those whose chord is grabbed and calls the handler.
 * One mutex guards the grabbed chords and the last number seen, a second one keeps whole looks in
 * order.
 */
#include "Platform/Simulated/SimulatedGlobalHotKeyPlatform.h"

#include <exception>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {
namespace {

// Nothing means the world could not be read, which the first successful look must tell apart from
// a known number.
std::optional<std::uint64_t> latestRecordedHotKeyPress(const SimulatedWorldFile& world) {
    try {
        return lastHotKeyPressSequence(*world.snapshot());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

SimulatedGlobalHotKeyPlatform::SimulatedGlobalHotKeyPlatform(SimulatedWorldFile world)
    : world_(std::move(world)), lastSeenPress_(latestRecordedHotKeyPress(world_)),
      watcher_(world_.path(), [this] { checkForPresses(); }) {}

SimulatedGlobalHotKeyPlatform::~SimulatedGlobalHotKeyPlatform() {
    // The watcher's callback uses this object, so it is stopped before the members go.
    watcher_.stop();
}

void SimulatedGlobalHotKeyPlatform::setPressHandler(PressHandler handler) {
    pressHandler_.set(std::move(handler));
}

bool SimulatedGlobalHotKeyPlatform::connect() {
    // Without a watcher presses are still handed over whenever checkForPresses() runs.
    (void)watcher_.start();
    return true;
}

KeyChordGrabOutcome SimulatedGlobalHotKeyPlatform::grab(const KeyChord& chord) {
    std::lock_guard lock(mutex_);
    // Grabbing a chord twice leaves one entry, and releaseAll() removes it.
    grabbed_.insert(chord);
    return KeyChordGrabOutcome::grabbed;
}

void SimulatedGlobalHotKeyPlatform::releaseAll() {
    std::lock_guard lock(mutex_);
    grabbed_.clear();
}

bool SimulatedGlobalHotKeyPlatform::isWatching() const {
    return watcher_.isRunning();
}

std::optional<std::uint32_t> SimulatedGlobalHotKeyPlatform::keyChordModifierNamed(std::string_view name) {
    if (name == "control") return keyChordModifier::control;
    if (name == "option") return keyChordModifier::option;
    if (name == "command") return keyChordModifier::command;
    if (name == "shift") return keyChordModifier::shift;
    return std::nullopt;
}

void SimulatedGlobalHotKeyPlatform::checkForPresses() {
    std::lock_guard look(lookMutex_);
    SimulatedWorldFile::Snapshot snapshot;
    try {
        snapshot = world_.snapshot();
    } catch (const std::exception&) {
        // The last number seen stays as it was, so the next look that succeeds picks up from
        // there.
        return;
    }
    std::vector<KeyChord> pressedChords;
    {
        std::lock_guard lock(mutex_);
        if (!lastSeenPress_) {
            // The world could not be read when this object was made: only later presses count.
            lastSeenPress_ = lastHotKeyPressSequence(*snapshot);
            return;
        }
        // If press 7 was the last seen and the world now ends at press 1, going on from 7 would
        // miss it; starting from 0 finds it.
        if (lastHotKeyPressSequence(*snapshot) < *lastSeenPress_) {
            // The world was reset and numbers its presses afresh.
            lastSeenPress_ = 0;
        }
        // The number moves on for chords that are not grabbed too, so grabbing one later does not
        // deliver its old presses.
        for (const auto& press : hotKeyPressesAfter(*snapshot, *lastSeenPress_)) {
            *lastSeenPress_ = press.sequence;
            KeyChord chord{press.keyCode, 0};
            for (const auto& name : press.modifiers) chord.modifiers |= keyChordModifierNamed(name).value_or(0);
            if (grabbed_.contains(chord)) pressedChords.push_back(chord);
        }
    }
    // mutex_ is free by now, so the handler may call grab() or releaseAll(). lookMutex_ is still
    // held, so it must not call checkForPresses().
    for (const auto& chord : pressedChords) pressHandler_.call(chord);
}

} // namespace ulvo::platform::sim
