#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace ulvo::test {

// A private Xvfb server for tests that need a real keyboard: Xvfb picks a free display number and
// reports it once it accepts connections, so nothing waits for a fixed time. One client stays
// connected for the server's life (it runs with -terminate), so a test process that dies takes
// the server with it. Xlib is reached through the platform's loaded library table, so the tests
// link no X library.
class XvfbKeyboardServer {
public:
    // Nothing, with the reason in `problem`, when Xvfb is missing or does not come up. `display`
    // names the display to take (":7"; by default Xvfb picks a free one); `screen` is the first
    // screen's geometry and depth; `extraArguments` go to Xvfb as they are ("-auth", a file).
    // The server has RandR with one output and one CRTC.
    static std::unique_ptr<XvfbKeyboardServer> start(std::string* problem, const std::string& display = {},
                                                     const std::string& screen = "640x480x24",
                                                     const std::vector<std::string>& extraArguments = {});
    ~XvfbKeyboardServer();
    XvfbKeyboardServer(const XvfbKeyboardServer&) = delete;
    XvfbKeyboardServer& operator=(const XvfbKeyboardServer&) = delete;

    const std::string& display() const { return display_; }

    // Stops and continues the server process: a stopped server keeps its connections and
    // accepts new ones, but answers nothing.
    void pause() const;
    void resume() const;

private:
    XvfbKeyboardServer(pid_t pid, std::string display, _XDisplay* keepAlive);
    pid_t pid_;
    std::string display_;
    _XDisplay* keepAlive_;
};

// Another X client, as another program on the desktop would be: it grabs keys, and it types on
// the keyboard through the XTEST extension (libXtst, loaded when first needed). XSendEvent would
// not do: the server never hands a sent event to a key grab.
class OtherX11KeyboardClient {
public:
    explicit OtherX11KeyboardClient(const std::string& display);
    ~OtherX11KeyboardClient();
    OtherX11KeyboardClient(const OtherX11KeyboardClient&) = delete;
    OtherX11KeyboardClient& operator=(const OtherX11KeyboardClient&) = delete;

    bool connected() const { return display_ != nullptr; }

    // Grabs the key of `keysym` on the root window with exactly `modifiers` (X bits), or with
    // any modifiers; returns the X error code the server answered (0: granted).
    int grabKey(std::uint32_t keysym, std::uint32_t modifiers, bool anyModifiers = false);
    // Lets go of every key this client grabbed, confirmed by the server.
    void releaseGrabs();

    // Whether typing works: libXtst loads and the server offers XTEST. The reason otherwise.
    bool canType(std::string* problem);

    // Presses the modifier keys of `modifiers` (shift, control, Alt as Mod1, Super as Mod4), then
    // the key of `keysym`, and lets go of them all in reverse order; waits until the server took
    // every event. False when the keyboard map lacks one of the keys or typing does not work.
    bool type(std::uint32_t keysym, std::uint32_t modifiers = 0);
    // The key alone, held down (`press`) or let go.
    bool pressKey(std::uint32_t keysym, bool press);

    // Asks the window manager to activate the top-level `window` as a user's click on it in a
    // taskbar does: a _NET_ACTIVE_WINDOW message with the source of a pager and the server's
    // current time (a program's own request, stamped with an older time, a window manager may
    // refuse). False when the server's time cannot be read or the message cannot be sent.
    bool askToActivate(unsigned long window);
    // The window the window manager says is active (the root window's _NET_ACTIVE_WINDOW), or 0.
    unsigned long activeWindow();
    // Whether the window manager has taken `window` in: it set the window's WM_STATE.
    bool isManaged(unsigned long window);

    // Whether a press of the key with exactly `modifiers` (X bits) reaches this client, as it
    // reaches a program that takes it (a desktop's volume service, an editor's shortcut): the
    // client grabs the key (false when another client holds it), types it, waits (within the
    // safety limit) for the press to arrive on its connection and lets go of the key again.
    bool receivesPressOf(std::uint32_t keysym, std::uint32_t modifiers = 0);

private:
    // The server's time now, read from the change of a property on a window of this client's own.
    bool serverTime(unsigned long* time);

    _XDisplay* display_;
    unsigned long timeWindow_ = 0;
};

// What a window manager and a taskbar read of the top-level window `window` on `display`, asked over
// a connection of its own as another program on the desktop asks.
struct X11WindowManagerView {
    // False when the window does not exist (then nothing else is filled in).
    bool exists = false;
    // Shown on the screen (mapped, with every parent mapped).
    bool viewable = false;
    // Bypasses the window manager: never managed, so never listed by a taskbar.
    bool overrideRedirect = false;
    // The atom names of its _NET_WM_STATE and _NET_WM_WINDOW_TYPE properties.
    std::vector<std::string> states;
    std::vector<std::string> types;
};
X11WindowManagerView x11WindowManagerView(const std::string& display, unsigned long window);

} // namespace ulvo::test
