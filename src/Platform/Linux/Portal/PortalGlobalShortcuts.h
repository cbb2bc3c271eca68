#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/GlobalShortcutGrants.h"
#include "Platform/Shared/HandlerSlot.h"

namespace ulvo::platform {

// One key asked of the portal.
struct PortalShortcut {
    // Stable across runs: the desktop keeps the trigger the user gave an id.
    std::string id;
    // What the key does, shown in the desktop's shortcut settings.
    std::string description;
    // In the XDG shortcuts form ("SHIFT+LOGO+l"); the desktop may give another.
    std::string preferredTrigger;
    // What the key stands for in Ulvo (carried into the grants).
    std::optional<KeyChord> chord;
    std::optional<MediaKey> mediaKey;
    bool operator==(const PortalShortcut&) const = default;
};

// One key the portal bound.
struct PortalGrantedShortcut {
    std::string id;
    std::string description;
    std::string triggerDescription;
    bool operator==(const PortalGrantedShortcut&) const = default;
};

enum class PortalShortcutsOutcome {
    done,
    // No portal on the session bus, or one without the GlobalShortcuts interface.
    notOffered,
    // The portal (or the user, in its dialog) declined the request.
    declined,
    // The portal did not answer within the deadline.
    noAnswer,
    // The session bus cannot be reached (or sd-bus cannot be loaded), or was lost.
    busUnreachable,
    // Any other failure the portal answered with, or an answer of another shape.
    failed,
};

struct PortalShortcutsAnswer {
    PortalShortcutsOutcome outcome = PortalShortcutsOutcome::done;
    // Why it failed, in words; empty when done.
    std::string problem;
    // The keys bound (after a bind or a listing); the portal's interface version after connect().
    std::vector<PortalGrantedShortcut> shortcuts;
    std::uint32_t version = 0;
    bool done() const { return outcome == PortalShortcutsOutcome::done; }
};

// Whose keys a binding is: the hot keys and the media keys bind through one session, since the
// desktop keeps one set of shortcuts per application.
enum class PortalShortcutOwner { hotKeys, mediaKeys };

// The desktop's GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts on the session
// bus, through sd-bus opened with dlopen on first use): one session for the process, holding the
// hot keys' and the media keys' shortcuts together, and the Activated signals of its keys.
//
// A bind replaces what its owner had bound: the session is closed (which unbinds everything it
// held) and a new one is created holding both owners' keys, since a portal need not take a
// second binding in one session. Closing the last key closes the session.
//
// Threads: connect(), bind() and listShortcuts() may come from any thread, one at a time per
// object; each waits for the portal within the call and answer deadlines. Activations are
// delivered on a thread of the object's own, which starts with the first connection and reads
// the bus until the object goes. It never calls a handler while a call of this object waits.
class PortalGlobalShortcuts final : public GlobalShortcutGrants {
public:
    struct Options {
        // The bus to use instead of the user's session bus (tests run a private one).
        std::optional<std::string> busAddress;
        // A method call's answer.
        std::chrono::milliseconds callTimeout{5000};
        // The Response of a request, which may follow a dialog the portal shows.
        std::chrono::milliseconds responseTimeout{10000};
    };
    using ActivationHandler = std::function<void(const std::string& shortcutID)>;

    explicit PortalGlobalShortcuts(Options options);
    // Closes the session (the desktop unbinds its keys) and stops the bus thread.
    ~PortalGlobalShortcuts() override;
    PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
    PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;

    // Connects when no connection is open (again after one was lost) and asks whether the portal
    // offers GlobalShortcuts: `done` with its version when it does.
    PortalShortcutsAnswer connect();
    // Binds `shortcuts` as `owner`'s keys beside the other owner's; answers with the keys bound.
    PortalShortcutsAnswer bind(PortalShortcutOwner owner, std::vector<PortalShortcut> shortcuts);
    // The keys the open session holds, as the portal lists them now (the user may have changed a
    // trigger in the desktop's settings); the grants follow.
    PortalShortcutsAnswer listShortcuts();
    // Called on the bus thread, with the id, for each activation of one of `owner`'s keys.
    void setActivationHandler(PortalShortcutOwner owner, ActivationHandler handler);

    bool desktopBindsKeys() const override;
    std::vector<GrantedGlobalShortcut> granted() const override;
    void setChangeHandler(std::function<void()> handler) override;

    // The text a desktop shows for a key: "Super+Shift+L" for "SHIFT+LOGO+l".
    static std::string readableTrigger(const std::string& trigger);

private:
    struct Connection;

    // With the bus lock held.
    PortalShortcutsAnswer openConnection();
    void closeSession();
    PortalShortcutsAnswer bindWanted();
    void keepGrants(const std::vector<PortalGrantedShortcut>& shortcuts);
    // On the bus thread.
    void readBus();
    void deliverActivations();
    // Any thread: an activation of the open session's key.
    void activationArrived(const std::string& sessionHandle, const std::string& shortcutID);
    void wakeReader();

    const Options options_;

    // Guards the connection and the session; held through every call to the portal.
    std::mutex busMutex_;
    std::unique_ptr<Connection> connection_;
    std::string sessionHandle_;
    std::uint64_t nextToken_ = 0;
    std::map<PortalShortcutOwner, std::vector<PortalShortcut>> wanted_;
    std::thread reader_;
    int wakeFd_ = -1;

    // Guards what the other threads read: the grants, the owners of the ids, activations waiting.
    mutable std::mutex stateMutex_;
    bool offered_ = false;
    std::vector<GrantedGlobalShortcut> granted_;
    std::map<std::string, PortalShortcutOwner> ownerByID_;
    std::vector<std::string> pendingActivations_;
    bool stopping_ = false;

    HandlerSlot<void(const std::string&)> hotKeyActivations_;
    HandlerSlot<void(const std::string&)> mediaKeyActivations_;
    HandlerSlot<void()> changes_;
};

} // namespace ulvo::platform
