/*
 * Links key chords to X key grabs in both directions. grab() maps a chord to its X form, has
 * X11KeyGrabs take it and records the pair; keyEvent() runs on the key thread, looks the grab up
 * and passes the chord to the press handler. connect() has to succeed before any grab can, and the
 * mutex covers just the map the two threads share.
 */
#include "Platform/Linux/X11/X11GlobalHotKeyPlatform.h"

#include <utility>

#include "Platform/Linux/X11/X11HotKeyMapping.h"

namespace ulvo::platform {

X11GlobalHotKeyPlatform::X11GlobalHotKeyPlatform(std::optional<std::string> displayName, X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)) {}

X11GlobalHotKeyPlatform::~X11GlobalHotKeyPlatform() {
    // Stops the key thread and releases the keys before the chords go.
    grabs_.reset();
}

void X11GlobalHotKeyPlatform::setPressHandler(PressHandler handler) {
    pressHandler_.set(std::move(handler));
}

bool X11GlobalHotKeyPlatform::connect() {
    if (!grabs_) {
        grabs_ = X11KeyGrabs::open(
            displayName_, [this](const X11KeyEvent& event) { keyEvent(event); }, nullptr, limits_);
    }
    return grabs_ != nullptr;
}

KeyChordGrabOutcome X11GlobalHotKeyPlatform::grab(const KeyChord& chord) {
    // Mapped before the connection is checked, so a key without a symbol answers notOnKeyboard
    // even while disconnected.
    const auto key = x11KeyGrab(chord);
    if (!key) return KeyChordGrabOutcome::notOnKeyboard;
    if (!grabs_) return KeyChordGrabOutcome::unavailable;
    switch (grabs_->grab(*key)) {
    case X11KeyGrabOutcome::grabbed: {
        std::lock_guard lock(mutex_);
        chordsByGrab_.insert_or_assign(*key, chord);
        return KeyChordGrabOutcome::grabbed;
    }
    case X11KeyGrabOutcome::heldByAnotherClient: return KeyChordGrabOutcome::heldElsewhere;
    case X11KeyGrabOutcome::keyNotOnKeyboard: return KeyChordGrabOutcome::notOnKeyboard;
    case X11KeyGrabOutcome::failed: break;
    }
    return KeyChordGrabOutcome::unavailable;
}

void X11GlobalHotKeyPlatform::releaseAll() {
    {
        std::lock_guard lock(mutex_);
        // Cleared first, so a press still on its way finds no chord. The lock must end before
        // ungrabAll(), which waits for the key thread: that thread may itself be waiting for this
        // mutex in keyEvent().
        chordsByGrab_.clear();
    }
    if (grabs_) grabs_->ungrabAll();
}

void X11GlobalHotKeyPlatform::keyEvent(const X11KeyEvent& event) {
    // A chord is pressed when its key goes down, not again while it is held.
    if (!event.pressed || event.repeated || !event.grab) return;
    KeyChord chord;
    {
        std::lock_guard lock(mutex_);
        const auto found = chordsByGrab_.find(*event.grab);
        if (found == chordsByGrab_.end()) return;
        chord = found->second;
    }
    // Called on a copy with the mutex released, so a slow handler does not block the map.
    pressHandler_.call(chord);
}

} // namespace ulvo::platform
