#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/Linux/X11/X11KeyGrabs.h"
#include "Platform/Shared/HandlerSlot.h"

namespace ulvo::platform {

// Global key chords on the X11 desktop: each grabbed chord is a grab of its key on the root window
// (X11HotKeyMapping: command is Super, control is Ctrl, option is Alt), over a connection of its
// own, and a press of a grabbed key reaches the press handler on that connection's key thread.
// Holding the key down presses it once.
//
// A key another program holds answers `heldElsewhere`; a key code without an X symbol, or a
// symbol the keyboard map lacks, `notOnKeyboard`. The connection is made by connect() and tried
// again by each later call while none is open; without one, and when the server does not answer
// a grab, grabs answer `unavailable`.
//
// Used on the main thread; connect(), grab() and releaseAll() wait for the server, within the
// connection's bounds.
class X11GlobalHotKeyPlatform final : public GlobalHotKeyPlatform {
public:
    // `displayName`: the X display (nothing: $DISPLAY); `limits` bound every wait for it.
    explicit X11GlobalHotKeyPlatform(std::optional<std::string> displayName,
                                     X11ConnectionLimits limits = X11KeyGrabs::defaultLimits());
    // Stops the key thread, releases the keys and closes the connection.
    ~X11GlobalHotKeyPlatform() override;
    X11GlobalHotKeyPlatform(const X11GlobalHotKeyPlatform&) = delete;
    X11GlobalHotKeyPlatform& operator=(const X11GlobalHotKeyPlatform&) = delete;

    void setPressHandler(PressHandler handler) override;
    bool connect() override;
    KeyChordGrabOutcome grab(const KeyChord& chord) override;
    void releaseAll() override;

private:
    void keyEvent(const X11KeyEvent& event);

    const std::optional<std::string> displayName_;
    const X11ConnectionLimits limits_;
    HandlerSlot<void(const KeyChord&)> pressHandler_;

    // Guards the grabbed chords, which the key thread reads.
    mutable std::mutex mutex_;
    std::map<X11KeyGrab, KeyChord> chordsByGrab_;
    // Made by the first connect() that can connect; destroyed first, with its key thread.
    std::unique_ptr<X11KeyGrabs> grabs_;
};

} // namespace ulvo::platform
