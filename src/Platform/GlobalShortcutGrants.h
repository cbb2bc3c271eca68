#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/MediaKeyPlatform.h"

namespace ulvo::platform {

// One key the desktop bound for Ulvo, as the desktop describes it.
struct GrantedGlobalShortcut {
    // The chord Ulvo asked for (a hot key), or the media key (the brightness keys).
    std::optional<KeyChord> chord;
    std::optional<MediaKey> mediaKey;
    // What Ulvo told the desktop the key does.
    std::string description;
    // How the desktop says the key is pressed now ("Meta+Shift+L"); empty when the user left it
    // without a key in the desktop's settings.
    std::string triggerDescription;
    bool operator==(const GrantedGlobalShortcut&) const = default;
};

// Where the desktop, not Ulvo, binds the keys of the whole desktop (the shortcut portal), what it
// granted. Any thread.
class GlobalShortcutGrants {
public:
    virtual ~GlobalShortcutGrants() = default;

    // Whether the desktop binds Ulvo's keys: known once the keys were first switched on (false
    // until then, and when the desktop turned out not to offer it).
    virtual bool desktopBindsKeys() const = 0;
    // The keys bound now, in the order they were asked for.
    virtual std::vector<GrantedGlobalShortcut> granted() const = 0;
    // Called, on any thread, after either of the above changed. Returns once no call of the
    // handler it replaces runs any more.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace ulvo::platform
