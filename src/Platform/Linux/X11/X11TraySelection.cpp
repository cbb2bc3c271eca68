#include "Platform/Linux/X11/X11TraySelection.h"

#include <cstring>
#include <utility>

#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

namespace {
// The core protocol's ClientMessage event; the high bit of the code marks an event another client
// sent, which every MANAGER message is.
constexpr unsigned char traySelectionClientMessageCode = 33;
constexpr std::size_t traySelectionCoreEventSize = 32;

std::uint32_t traySelectionWordAt(const unsigned char* event, std::size_t offset) {
    std::uint32_t word = 0;
    std::memcpy(&word, event + offset, sizeof word);
    return word;
}
} // namespace

std::shared_ptr<X11TraySelection> X11TraySelection::open(_XDisplay* display, int screen, std::string* error) {
    if (!display) {
        if (error) *error = "no X11 connection to ask for the system tray";
        return nullptr;
    }
    auto library = X11Library::shared(error);
    if (!library) return nullptr;
    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    // Interned even when no tray has been there yet: the atom is what a later tray will own.
    const Atom selection = library->XInternAtom(display, selectionName.c_str(), False);
    const Atom manager = library->XInternAtom(display, "MANAGER", False);
    if (selection == None || manager == None) {
        if (error) *error = "the X server did not name the system tray's selection";
        return nullptr;
    }
    return std::shared_ptr<X11TraySelection>(new X11TraySelection(
        std::move(library), display, static_cast<std::uint32_t>(selection), static_cast<std::uint32_t>(manager)));
}

std::shared_ptr<X11TraySelection> X11TraySelection::openDefaultScreen(_XDisplay* display, std::string* error) {
    return open(display, display ? DefaultScreen(display) : 0, error);
}

X11TraySelection::X11TraySelection(std::shared_ptr<const X11Library> library, _XDisplay* display,
                                   std::uint32_t selectionAtom, std::uint32_t managerAtom)
    : library_(std::move(library)), display_(display), selectionAtom_(selectionAtom), managerAtom_(managerAtom) {}

bool X11TraySelection::owned() {
    return library_->XGetSelectionOwner(display_, selectionAtom_) != None;
}

bool X11TraySelection::isTrayAnnouncement(const unsigned char* event, std::size_t size) const {
    return isManagerMessageFor(event, size, managerAtom_, selectionAtom_);
}

bool X11TraySelection::isManagerMessageFor(const unsigned char* event, std::size_t size, std::uint32_t managerAtom,
                                           std::uint32_t selectionAtom) {
    if (!event || size < traySelectionCoreEventSize) return false;
    if ((event[0] & 0x7f) != traySelectionClientMessageCode || event[1] != 32) return false;
    // code, format, sequence (2), window (4), message type (4), then five data words: the time
    // and the selection first.
    return traySelectionWordAt(event, 8) == managerAtom && traySelectionWordAt(event, 16) == selectionAtom;
}

} // namespace ulvo::platform
