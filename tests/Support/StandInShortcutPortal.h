#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Support/BackgroundProcess.h"

namespace ulvo::test {

class PrivateSessionBus;

// A stand-in for the desktop's shortcut portal (org.freedesktop.portal.Desktop with the
// GlobalShortcuts interface) on a private bus, written with python3-dbus. CreateSession,
// BindShortcuts and ListShortcuts answer through a Request object's Response signal, as the
// portal does, on the request path made of the caller's name and handle token; Session.Close ends
// a session. It grants every shortcut asked for (unless told to decline some), describing the
// trigger in the desktop's own words ("Meta+Shift+L" for "SHIFT+LOGO+l") or as told. Every call
// is logged, and activate() says Activated for a shortcut of the live session, as a key press would.
class StandInShortcutPortal {
public:
    struct Options {
        // Without the GlobalShortcuts interface, as a portal whose desktop does not offer it.
        bool offered = true;
        // Ids bound without them (the desktop left them out).
        std::set<std::string> declinedIDs;
        // BindShortcuts's Response code: 0 granted, 1 cancelled by the user, 2 ended otherwise.
        unsigned bindResponse = 0;
        // A trigger the user gave an id in the desktop's settings, said instead of the preferred one.
        std::map<std::string, std::string> triggers;
    };

    StandInShortcutPortal(const PrivateSessionBus& bus, const std::filesystem::path& folder, Options options);

    const std::optional<std::string>& failure() const { return failure_; }
    // Every call so far, in order: {"call": "CreateSession"|"BindShortcuts"|"ListShortcuts"|"Close",
    // "session": handle (but CreateSession's), "shortcuts": [{"id", "description", "preferred_trigger"}]
    // (BindShortcuts's)}.
    std::vector<nlohmann::json> calls() const;
    // The calls of one kind.
    std::vector<nlohmann::json> calls(const std::string& kind) const;
    // Says Activated for `id` in the live session holding it; false when none holds it. Returns
    // once the signal has left.
    bool activate(const std::string& id) const;
    // The user gives `id` another trigger in the desktop's settings.
    bool setTrigger(const std::string& id, const std::string& trigger) const;

private:
    const PrivateSessionBus& bus_;
    std::unique_ptr<BackgroundProcess> process_;
    std::filesystem::path folder_;
    std::optional<std::string> failure_;
};

} // namespace ulvo::test
