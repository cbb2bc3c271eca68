#pragma once

#include <cstddef>
#include <memory>

struct _XDisplay;

namespace ulvo::platform {

// The X11 system tray (XEmbed) of one screen, as the window system shows it: a tray is there when
// a client owns the screen's tray selection (_NET_SYSTEM_TRAY_S<screen>), and a tray that takes it
// announces so with a MANAGER client message sent to every client watching the root window's
// structure. Asked of the window system itself, so that the answer holds at each asking (a
// toolkit's tray support may decide once per process). Main thread of the connection it uses.
class XEmbedTraySelection {
public:
    virtual ~XEmbedTraySelection() = default;

    // Whether a tray owns the selection now.
    virtual bool owned() = 0;
    // Whether `event`, one X event in the protocol's layout as the server sent it (`size` bytes,
    // 32 for every core event), is a tray's announcement that it has taken this screen's selection.
    virtual bool isTrayAnnouncement(const unsigned char* event, std::size_t size) const = 0;
};

} // namespace ulvo::platform
