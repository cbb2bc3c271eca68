#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/XEmbedTraySelection.h"

struct _XDisplay;

namespace ulvo::platform {

struct X11Library;

// The tray selection of one screen, asked over a connection that someone else opened and owns
// (the interface toolkit's own): no connection of its own, so that the answer comes from the
// server the toolkit's windows live on, in one round trip. Used on the thread that uses the
// connection.
class X11TraySelection final : public XEmbedTraySelection {
public:
    // The selection of `screen` on `display`; nothing, with the reason in `error`, when the client
    // library cannot be loaded or `display` is null.
    static std::shared_ptr<X11TraySelection> open(_XDisplay* display, int screen, std::string* error = nullptr);
    // As open(), with the display's default screen.
    static std::shared_ptr<X11TraySelection> openDefaultScreen(_XDisplay* display, std::string* error = nullptr);

    bool owned() override;
    bool isTrayAnnouncement(const unsigned char* event, std::size_t size) const override;

    // Whether `event` is a MANAGER client message (`managerAtom`, 32-bit data) whose selection, the
    // second data word, is `selectionAtom`. The event is in the server's layout in this machine's
    // byte order, as the client library hands events on.
    static bool isManagerMessageFor(const unsigned char* event, std::size_t size, std::uint32_t managerAtom,
                                    std::uint32_t selectionAtom);

    std::uint32_t selectionAtom() const { return selectionAtom_; }
    std::uint32_t managerAtom() const { return managerAtom_; }

private:
    X11TraySelection(std::shared_ptr<const X11Library> library, _XDisplay* display, std::uint32_t selectionAtom,
                     std::uint32_t managerAtom);

    std::shared_ptr<const X11Library> library_;
    _XDisplay* display_;
    std::uint32_t selectionAtom_;
    std::uint32_t managerAtom_;
};

} // namespace ulvo::platform
