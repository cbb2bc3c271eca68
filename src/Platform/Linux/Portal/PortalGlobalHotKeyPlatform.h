#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Platform/MediaKeyPlatform.h"
#include "Platform/Shared/HandlerSlot.h"

namespace ulvo::platform {

// Global key chords through the desktop's shortcut portal, where a Wayland desktop binds keys for
// programs (KDE): a grab binds the chord, with its combination as the preferred trigger, beside
// the chords already held, under an id made of the chord (PortalShortcutTriggers), so the
// desktop keeps a trigger the user changed in its own settings. The desktop may bind the chord
// to another key, or to none; the press handler hears the chord whatever key the desktop gives it.
//
// A chord the portal does not bind answers `heldElsewhere`; a key without a name in the XDG
// shortcuts form `notOnKeyboard`; a portal that cannot be reached, does not offer the shortcuts
// or does not answer, `unavailable`. releaseAll() unbinds every chord.
//
// connect(), grab() and releaseAll() come from one thread and wait for the portal within its
// deadlines; presses come on the portal's bus thread.
class PortalGlobalHotKeyPlatform final : public GlobalHotKeyPlatform {
public:
    explicit PortalGlobalHotKeyPlatform(std::shared_ptr<PortalGlobalShortcuts> portal);
    // Stops the presses and unbinds what it holds.
    ~PortalGlobalHotKeyPlatform() override;
    PortalGlobalHotKeyPlatform(const PortalGlobalHotKeyPlatform&) = delete;
    PortalGlobalHotKeyPlatform& operator=(const PortalGlobalHotKeyPlatform&) = delete;

    void setPressHandler(PressHandler handler) override;
    bool connect() override;
    KeyChordGrabOutcome grab(const KeyChord& chord) override;
    void releaseAll() override;

private:
    std::vector<PortalShortcut> shortcutsOf(const std::map<std::string, KeyChord>& chords) const;
    void activated(const std::string& shortcutID);

    const std::shared_ptr<PortalGlobalShortcuts> portal_;
    HandlerSlot<void(const KeyChord&)> pressHandler_;
    // Guards the chords held, by id, which the bus thread reads.
    mutable std::mutex mutex_;
    std::map<std::string, KeyChord> held_;
    // The order the chords were grabbed in, which the desktop's settings list them in.
    std::vector<std::string> order_;
    // Whether chords were asked for since the last release: the session may hold what the
    // desktop bound without saying so.
    bool asked_ = false;
};

// The keyboard's media keys through the same portal, where the desktop lets a program bind them:
// switched on, the keys of the wanted groups are bound (brightness up and down; volume up, down
// and mute), each press goes to the handler, and the desktop keeps the key from its own use while
// it is bound (a press the handler does not take is not passed on). Running only when the
// desktop bound every key asked for; otherwise nothing is held and the status is `keptByDesktop`
// (the desktop declined, or bound only some) or `unavailable`.
class PortalMediaKeyPlatform final : public MediaKeyPlatform {
public:
    explicit PortalMediaKeyPlatform(std::shared_ptr<PortalGlobalShortcuts> portal);
    ~PortalMediaKeyPlatform() override;
    PortalMediaKeyPlatform(const PortalMediaKeyPlatform&) = delete;
    PortalMediaKeyPlatform& operator=(const PortalMediaKeyPlatform&) = delete;

    void setPressHandler(PressHandler handler) override;
    // Waiting for the portal belongs off the main thread.
    bool requiresAsynchronousReconciliation() const override;
    MediaKeyTapStatus reconcile(bool enabled) override;
    MediaKeyTapStatus reconcileGroups(MediaKeyGroups wanted) override;

private:
    const std::shared_ptr<PortalGlobalShortcuts> portal_;
    HandlerSlot<bool(MediaKey)> pressHandler_;
    std::mutex mutex_;
    bool holding_ = false;
};

} // namespace ulvo::platform
