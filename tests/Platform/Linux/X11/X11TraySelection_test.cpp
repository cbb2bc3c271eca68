/*
 * Checks X11TraySelection in two ways. Hand-built 32-byte events go to the static message filter
 * without any server, each wrong case differing from an accepted one in a single respect.
 * Ownership is then checked against a real Xvfb server with two connections: one plays the tray
 * that takes and releases the selection, the other is the observer that asks about it. The tray
 * syncs after each change, so the observer's next question sees the new state.
 */
#include "Platform/Linux/X11/X11TraySelection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Linux/X11/X11Library.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo::platform {
namespace {

// A client message as the server delivers it: code, format, sequence, window, type, five words.
struct TrayMessageBytes {
    unsigned char bytes[32] = {};
    TrayMessageBytes(unsigned char code, unsigned char format, std::uint32_t type, std::uint32_t selection) {
        const std::uint32_t window = 0x123, time = 0;
        // The sequence number in bytes 2 and 3 and the words from byte 20 on stay zero. The words
        // are copied in the machine's own byte order, which is how an X client receives them;
        // memcpy also avoids any alignment demand on the byte array.
        bytes[0] = code;
        bytes[1] = format;
        std::memcpy(bytes + 4, &window, 4);
        std::memcpy(bytes + 8, &type, 4);
        std::memcpy(bytes + 12, &time, 4);
        std::memcpy(bytes + 16, &selection, 4);
    }
};

TEST(X11TraySelection, OnlyAManagerMessageForThisScreensSelectionIsATraysAnnouncement) {
    constexpr std::uint32_t manager = 301, selection = 402;
    struct Case {
        const char* what;
        TrayMessageBytes event;
        std::size_t size;
        bool announcement;
    };
    // Type and selection are changed one at a time, so that a filter which ignored either would
    // fail. The last case passes 20 bytes, which still hold the selection word at 16 to 19: an
    // event shorter than 32 bytes is refused even when the fields of interest have arrived.
    const Case cases[] = {
        {"sent by the tray (a sent event's code has its high bit set)", {33 | 0x80, 32, manager, selection}, 32, true},
        {"the same message, as a server-made event", {33, 32, manager, selection}, 32, true},
        {"another screen's selection", {33 | 0x80, 32, manager, selection + 1}, 32, false},
        {"another message type", {33 | 0x80, 32, manager + 7, selection}, 32, false},
        {"8-bit data", {33 | 0x80, 8, manager, selection}, 32, false},
        {"a property change, not a client message", {28, 32, manager, selection}, 32, false},
        {"cut short", {33 | 0x80, 32, manager, selection}, 20, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(X11TraySelection::isManagerMessageFor(c.event.bytes, c.size, manager, selection), c.announcement)
            << c.what;
    EXPECT_FALSE(X11TraySelection::isManagerMessageFor(nullptr, 32, manager, selection));
}

// Asked over a connection another client opened: the selection is owned while a tray holds it
// and free again when the tray lets it go, and the tray's announcement names the atoms the
// server gave the selection's and the message's names.
TEST(X11TraySelection, OwnedWhileATrayHoldsTheScreensSelection) {
    std::string problem;
    const auto server = ulvo::test::XvfbKeyboardServer::start(&problem);
    ASSERT_NE(server, nullptr) << problem;
    const auto library = X11Library::shared(&problem);
    ASSERT_NE(library, nullptr) << problem;
    Display* observer = library->XOpenDisplay(server->display().c_str());
    ASSERT_NE(observer, nullptr);
    const auto selection = X11TraySelection::openDefaultScreen(observer, &problem);
    ASSERT_NE(selection, nullptr) << problem;
    EXPECT_FALSE(selection->owned()) << "no tray on a bare server";
    // Without a connection there is nothing to ask, so open returns null and leaves the reason in
    // `problem`.
    EXPECT_EQ(X11TraySelection::open(nullptr, 0, &problem), nullptr);
    EXPECT_FALSE(problem.empty()) << "says why it cannot ask";

    Display* tray = ::XOpenDisplay(server->display().c_str());
    ASSERT_NE(tray, nullptr);
    // Atoms belong to the server, not to a connection: the same name interned here must give the
    // number the observer got. The trailing S0 names screen 0, the one the observer opened.
    const Atom trayAtom = ::XInternAtom(tray, "_NET_SYSTEM_TRAY_S0", False);
    EXPECT_EQ(trayAtom, Atom{selection->selectionAtom()});
    EXPECT_EQ(::XInternAtom(tray, "MANAGER", False), Atom{selection->managerAtom()});
    const Window trayWindow = ::XCreateSimpleWindow(tray, DefaultRootWindow(tray), 0, 0, 1, 1, 0, 0, 0);
    ::XSetSelectionOwner(tray, trayAtom, trayWindow, CurrentTime);
    ::XSync(tray, False);
    // XSetSelectionOwner only queues a request. The XSync after it waits until the server has
    // handled it, without which the observer on its own connection could ask too early.
    EXPECT_TRUE(selection->owned()) << "the tray holds the selection";

    const auto otherScreen = X11TraySelection::open(observer, 1, &problem);
    ASSERT_NE(otherScreen, nullptr) << problem;
    EXPECT_FALSE(otherScreen->owned()) << "another screen's selection is another one";

    // Let go, and confirmed by the server before the observer asks again.
    ::XSetSelectionOwner(tray, trayAtom, None, CurrentTime);
    ::XSync(tray, False);
    EXPECT_FALSE(selection->owned()) << "the tray let the selection go";
    ::XCloseDisplay(tray);
    // The observer was opened through the library's function table and is closed through it as
    // well, while the tray's connection uses the directly linked functions.
    library->XCloseDisplay(observer);
}

} // namespace
} // namespace ulvo::platform
