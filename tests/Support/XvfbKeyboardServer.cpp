/*
 * Starts a private Xvfb and acts on it as other X programs would: grabbing keys, typing through
 * XTEST, inspecting windows and asking for their activation. The server object keeps one
 * connection open, because with -terminate the server ends once its last client leaves. Each test
 * client has its own connection, and its X errors go into a table guarded by a mutex instead of to
 * the process's earlier handler. Where an error is the answer, the client's entry is reset, the
 * request is sent, and XSync brings the error in before the entry is read.
 */
#include "Support/XvfbKeyboardServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Platform/Linux/X11/X11Library.h"
#include "Support/DisplayNumberPipe.h"
#include "Support/ThreadSafetyLimit.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

extern char** environ;

namespace ulvo::test {
namespace {

// Null when the X libraries could not be loaded. The code that opens a connection checks this;
// later calls rely on that connection.
const platform::X11Library* xvfbKeyboardLibrary() {
    const auto library = platform::X11Library::shared();
    return library.get();
}

// Searches PATH in order. An empty entry means the current folder: "/opt/bin::/usr/bin" tries
// /opt/bin/Xvfb, ./Xvfb and /usr/bin/Xvfb. The <= in the loop lets a trailing colon give such an
// entry too.
std::optional<std::string> xvfbProgramPath() {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const auto end = folders.find(':', start);
        const auto folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto candidate = (folder.empty() ? std::string(".") : folder) + "/Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

// The first X error of each test client's connection; other connections' errors go on to the
// handler that was there before.
struct OtherClientErrors {
    std::mutex mutex;
    // Being a key here marks a connection as a test client's. The value 0 means no error since the
    // last reset.
    std::map<Display*, int> firstErrors;
    XErrorHandler previous = nullptr;
};

// Allocated once and not freed, so the handler can still use it if an error arrives while the
// program's statics are being destroyed.
OtherClientErrors& otherClientErrors() {
    static auto* errors = new OtherClientErrors;
    return *errors;
}

int recordOtherClientError(Display* display, XErrorEvent* event) {
    auto& errors = otherClientErrors();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(errors.mutex);
        const auto found = errors.firstErrors.find(display);
        if (found != errors.firstErrors.end()) {
            if (found->second == 0) found->second = event->error_code;
            return 0;
        }
        // Copied out so that the earlier handler runs without the lock; Xlib's default one prints
        // the error and ends the process.
        previous = errors.previous;
    }
    return previous ? previous(display, event) : 0;
}

using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);
using QueryXTest = int (*)(Display*, int*, int*, int*, int*);

struct XTestFunctions {
    FakeKeyEvent fakeKeyEvent = nullptr;
    QueryXTest query = nullptr;
};

// Looked up once. Without the library both pointers stay null, which canType() reports as a
// problem and pressKey() as false.
const XTestFunctions& xtestFunctions() {
    static const XTestFunctions functions = [] {
        XTestFunctions loaded;
        // Never closed: like Xlib itself, it stays for the process.
        if (void* handle = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL)) {
            loaded.fakeKeyEvent = reinterpret_cast<FakeKeyEvent>(::dlsym(handle, "XTestFakeKeyEvent"));
            loaded.query = reinterpret_cast<QueryXTest>(::dlsym(handle, "XTestQueryExtension"));
        }
        return loaded;
    }();
    return functions;
}

// The few Xlib calls only the tests make, from the library the platform's table already loaded.
using GetWindowAttributes = int (*)(Display*, Window, XWindowAttributes*);
using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                                  unsigned long*, unsigned char**);
using GetAtomName = char* (*)(Display*, Atom);
using CreateSimpleWindow = Window (*)(Display*, Window, int, int, unsigned int, unsigned int, unsigned int,
                                      unsigned long, unsigned long);
using DestroyWindow = int (*)(Display*, Window);
using SelectInput = int (*)(Display*, Window, long);
using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
using SendEvent = int (*)(Display*, Window, int, long, XEvent*);

struct WindowInspectionFunctions {
    GetWindowAttributes attributes = nullptr;
    GetWindowProperty property = nullptr;
    GetAtomName atomName = nullptr;
    CreateSimpleWindow createSimpleWindow = nullptr;
    DestroyWindow destroyWindow = nullptr;
    SelectInput selectInput = nullptr;
    ChangeProperty changeProperty = nullptr;
    SendEvent sendEvent = nullptr;
};

const WindowInspectionFunctions& windowInspectionFunctions() {
    static const WindowInspectionFunctions functions = [] {
        WindowInspectionFunctions loaded;
        // Never closed: Xlib stays for the process.
        if (void* handle = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) {
            loaded.attributes = reinterpret_cast<GetWindowAttributes>(::dlsym(handle, "XGetWindowAttributes"));
            loaded.property = reinterpret_cast<GetWindowProperty>(::dlsym(handle, "XGetWindowProperty"));
            loaded.atomName = reinterpret_cast<GetAtomName>(::dlsym(handle, "XGetAtomName"));
            loaded.createSimpleWindow =
                reinterpret_cast<CreateSimpleWindow>(::dlsym(handle, "XCreateSimpleWindow"));
            loaded.destroyWindow = reinterpret_cast<DestroyWindow>(::dlsym(handle, "XDestroyWindow"));
            loaded.selectInput = reinterpret_cast<SelectInput>(::dlsym(handle, "XSelectInput"));
            loaded.changeProperty = reinterpret_cast<ChangeProperty>(::dlsym(handle, "XChangeProperty"));
            loaded.sendEvent = reinterpret_cast<SendEvent>(::dlsym(handle, "XSendEvent"));
        }
        return loaded;
    }();
    return functions;
}

// The caller must have checked the looked-up functions and set an error handler that returns,
// since the window may vanish. Reads up to 64 atoms; a missing property gives an empty list.
std::vector<std::string> windowAtomListProperty(Display* display, Window window, const char* name) {
    const auto* x = xvfbKeyboardLibrary();
    const auto& inspect = windowInspectionFunctions();
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = x->XInternAtom(display, name, False);
    if (inspect.property(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data) {
        return names;
    }
    // Xlib hands format 32 data over as an array of long, 8 bytes each on 64-bit Linux, so it is
    // read as Atom.
    if (type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long index = 0; index < count; ++index) {
            if (char* atomName = inspect.atomName(display, atoms[index])) {
                names.emplace_back(atomName);
                x->XFree(atomName);
            }
        }
    }
    x->XFree(data);
    return names;
}

// Errors about a window that is gone are the answer, not a failure of the test process.
int ignoreWindowInspectionError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// Looks at the window over a short-lived connection of its own. If the library, a function, the
// display or the window is not there, the view comes back as constructed.
X11WindowManagerView x11WindowManagerView(const std::string& displayName, unsigned long window) {
    X11WindowManagerView view;
    const auto* x = xvfbKeyboardLibrary();
    const auto& inspect = windowInspectionFunctions();
    if (!x || !inspect.attributes || !inspect.property || !inspect.atomName) return view;
    Display* display = x->XOpenDisplay(displayName.c_str());
    if (!display) return view;
    const auto previous = x->XSetErrorHandler(ignoreWindowInspectionError);
    XWindowAttributes attributes{};
    if (inspect.attributes(display, window, &attributes) != 0) {
        view.exists = true;
        view.viewable = attributes.map_state == IsViewable;
        view.overrideRedirect = attributes.override_redirect != 0;
        view.states = windowAtomListProperty(display, window, "_NET_WM_STATE");
        view.types = windowAtomListProperty(display, window, "_NET_WM_WINDOW_TYPE");
    }
    // Errors still on their way must arrive while they are ignored, so the sync comes before the
    // earlier handler, which serves the whole process, is put back.
    x->XSync(display, False);
    x->XSetErrorHandler(previous);
    x->XCloseDisplay(display);
    return view;
}

std::unique_ptr<XvfbKeyboardServer> XvfbKeyboardServer::start(std::string* problem, const std::string& display,
                                                              const std::string& screen,
                                                              const std::vector<std::string>& extraArguments) {
    const auto* x = xvfbKeyboardLibrary();
    if (!x) {
        *problem = "the X11 client libraries cannot be loaded";
        return nullptr;
    }
    const auto program = xvfbProgramPath();
    if (!program) {
        *problem = "Xvfb is not installed";
        return nullptr;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *problem = "no pipe";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on 3 stays open across exec, while the pipe's own descriptors are close-on-exec and
    // do not reach the server.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments = {*program, "-displayfd", "3",   "-screen",   "0",
                                          screen,   "-nolisten",  "tcp", "-terminate"};
    // An explicit display goes right after the program name, as in "Xvfb :57 -displayfd 3"; an
    // empty one leaves the choice to the server.
    if (!display.empty()) arguments.insert(arguments.begin() + 1, display);
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        *problem = "Xvfb could not be started";
        return nullptr;
    }
    std::string number = readDisplayNumberLine(fds[0], std::chrono::seconds(30));
    ::close(fds[0]);
    const auto stop = [pid] {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    };
    // The newline marks a complete number. Without it the child, which may still be running, is
    // stopped and reaped before null is returned.
    if (number.find('\n') == std::string::npos) {
        stop();
        *problem = "Xvfb did not come up";
        return nullptr;
    }
    const auto name = ":" + number.substr(0, number.find('\n'));
    Display* keepAlive = x->XOpenDisplay(name.c_str());
    if (!keepAlive) {
        stop();
        *problem = "Xvfb does not accept connections";
        return nullptr;
    }
    return std::unique_ptr<XvfbKeyboardServer>(new XvfbKeyboardServer(pid, name, keepAlive));
}

XvfbKeyboardServer::XvfbKeyboardServer(pid_t pid, std::string display, _XDisplay* keepAlive)
    : pid_(pid), display_(std::move(display)), keepAlive_(keepAlive) {}

XvfbKeyboardServer::~XvfbKeyboardServer() {
    // Closed while the server still answers.
    xvfbKeyboardLibrary()->XCloseDisplay(keepAlive_);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

// Connections stay open while the server is stopped, but it answers nothing, so a client's round
// trip such as XSync blocks until resume().
void XvfbKeyboardServer::pause() const {
    ::kill(pid_, SIGSTOP);
}

// Must follow pause() before the object is destroyed: closing the connection waits for the server,
// and SIGTERM stays pending on a stopped process, so the destructor would not return.
void XvfbKeyboardServer::resume() const {
    ::kill(pid_, SIGCONT);
}

// If the library or the display is unavailable, display_ stays null and the destructor does
// nothing. The other methods need a connection that opened.
OtherX11KeyboardClient::OtherX11KeyboardClient(const std::string& display) : display_(nullptr) {
    const auto* x = xvfbKeyboardLibrary();
    if (!x) return;
    display_ = x->XOpenDisplay(display.c_str());
    if (!display_) return;
    auto& errors = otherClientErrors();
    // Installed once per process. A second installation would save recordOtherClientError as its
    // own predecessor, and it would then call itself without end for unlisted connections.
    static std::once_flag installed;
    std::call_once(installed, [x] {
        const auto previous = x->XSetErrorHandler(recordOtherClientError);
        std::lock_guard lock(otherClientErrors().mutex);
        otherClientErrors().previous = previous;
    });
    std::lock_guard lock(errors.mutex);
    errors.firstErrors[display_] = 0;
}

OtherX11KeyboardClient::~OtherX11KeyboardClient() {
    if (!display_) return;
    if (timeWindow_ != 0) windowInspectionFunctions().destroyWindow(display_, timeWindow_);
    xvfbKeyboardLibrary()->XCloseDisplay(display_);
    // The entry goes after the connection is closed, because closing can still deliver errors, and
    // those must find it.
    auto& errors = otherClientErrors();
    std::lock_guard lock(errors.mutex);
    errors.firstErrors.erase(display_);
}

// Returns 0 when the grab was granted, otherwise the X error code: BadAccess when another client
// holds the combination, or BadValue, without asking the server, when no key gives the keysym.
int OtherX11KeyboardClient::grabKey(std::uint32_t keysym, std::uint32_t modifiers, bool anyModifiers) {
    const auto* x = xvfbKeyboardLibrary();
    const KeyCode code = x->XKeysymToKeycode(display_, keysym);
    if (code == 0) return BadValue;
    {
        // The lock ends before the X calls: XSync may run the error handler on this thread, and
        // that takes the same mutex.
        std::lock_guard lock(otherClientErrors().mutex);
        otherClientErrors().firstErrors[display_] = 0;
    }
    x->XGrabKey(display_, code, anyModifiers ? AnyModifier : modifiers, DefaultRootWindow(display_), False,
                GrabModeAsync, GrabModeAsync);
    x->XSync(display_, False);
    std::lock_guard lock(otherClientErrors().mutex);
    return otherClientErrors().firstErrors[display_];
}

void OtherX11KeyboardClient::releaseGrabs() {
    const auto* x = xvfbKeyboardLibrary();
    x->XUngrabKey(display_, AnyKey, AnyModifier, DefaultRootWindow(display_));
    x->XSync(display_, False);
}

bool OtherX11KeyboardClient::canType(std::string* problem) {
    const auto& xtest = xtestFunctions();
    if (!xtest.fakeKeyEvent || !xtest.query) {
        *problem = "libXtst.so.6 cannot be loaded";
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!xtest.query(display_, &eventBase, &errorBase, &major, &minor)) {
        *problem = "the server does not offer XTEST";
        return false;
    }
    return true;
}

// True means the event was sent, not that a client received it. The last XTEST argument is a delay
// in milliseconds, and CurrentTime is 0, so it happens at once.
bool OtherX11KeyboardClient::pressKey(std::uint32_t keysym, bool press) {
    const auto& xtest = xtestFunctions();
    const auto* x = xvfbKeyboardLibrary();
    if (!xtest.fakeKeyEvent) return false;
    const KeyCode code = x->XKeysymToKeycode(display_, keysym);
    if (code == 0) return false;
    xtest.fakeKeyEvent(display_, code, press ? True : False, CurrentTime);
    x->XSync(display_, False);
    return true;
}

// Presses the modifiers, then the key, and releases them in reverse order. Just Shift, Control,
// Mod1 and Mod4 are looked at. The keysym picks a key, not a shift level, so a capital letter
// needs ShiftMask as well.
bool OtherX11KeyboardClient::type(std::uint32_t keysym, std::uint32_t modifiers) {
    std::vector<std::uint32_t> keys;
    if (modifiers & ShiftMask) keys.push_back(XK_Shift_L);
    if (modifiers & ControlMask) keys.push_back(XK_Control_L);
    if (modifiers & Mod1Mask) keys.push_back(XK_Alt_L);
    if (modifiers & Mod4Mask) keys.push_back(XK_Super_L);
    keys.push_back(keysym);
    std::size_t pressed = 0;
    bool typed = true;
    for (; pressed < keys.size() && typed; ++pressed) typed = pressKey(keys[pressed], true);
    // The loop also counted the key that failed. With Shift and an unknown keysym, pressed is 2
    // after the loop and 1 here, so Shift alone is released and no modifier stays down.
    if (!typed) --pressed;
    while (pressed > 0) pressKey(keys[--pressed], false);
    return typed;
}

// Learns the server's clock by changing a property on a small window that is never mapped, and
// reading the time from the notice. The window is kept for later calls.
bool OtherX11KeyboardClient::serverTime(unsigned long* time) {
    const auto* x = xvfbKeyboardLibrary();
    const auto& calls = windowInspectionFunctions();
    if (!calls.createSimpleWindow || !calls.selectInput || !calls.changeProperty) return false;
    if (timeWindow_ == 0) {
        timeWindow_ = calls.createSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        calls.selectInput(display_, timeWindow_, PropertyChangeMask);
    }
    // Appending nothing to a property still changes it: the server stamps the notice with its time.
    const Atom stamp = x->XInternAtom(display_, "ULVO_TEST_SERVER_TIME", False);
    calls.changeProperty(display_, timeWindow_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    x->XSync(display_, False);
    const auto deadline = std::chrono::steady_clock::now() + safety;
    XEvent event;
    // Xlib's queue is emptied before poll, which cannot see events already read from the socket.
    // Events other than the awaited notice are discarded.
    while (std::chrono::steady_clock::now() < deadline) {
        while (x->XPending(display_) > 0) {
            x->XNextEvent(display_, &event);
            if (event.type == PropertyNotify && event.xproperty.window == timeWindow_ &&
                event.xproperty.atom == stamp) {
                *time = event.xproperty.time;
                return true;
            }
        }
        // Clamped to 0 below, because the deadline may pass in between and a negative timeout
        // would make poll wait without limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    }
    return false;
}

// Sends the root window the message a taskbar would send, with the masks a window manager listens
// for. True means it was sent; whether the window manager complied shows in activeWindow().
bool OtherX11KeyboardClient::askToActivate(unsigned long window) {
    const auto* x = xvfbKeyboardLibrary();
    const auto& calls = windowInspectionFunctions();
    unsigned long time = 0;
    if (!calls.sendEvent || !serverTime(&time)) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display_;
    event.xclient.window = window;
    event.xclient.message_type = x->XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // The source of the request: 2, a pager or taskbar acting for the user.
    event.xclient.data.l[0] = 2;
    // A real server time instead of CurrentTime, as window managers may turn down a request that
    // looks older than the user's last action.
    event.xclient.data.l[1] = static_cast<long>(time);
    event.xclient.data.l[2] = 0;
    const int sent = calls.sendEvent(display_, DefaultRootWindow(display_), False,
                                     SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x->XSync(display_, False);
    return sent != 0;
}

// Gives 0 when the property is missing, is not a single window id, or says that no window is
// active.
unsigned long OtherX11KeyboardClient::activeWindow() {
    const auto* x = xvfbKeyboardLibrary();
    const auto& inspect = windowInspectionFunctions();
    if (!inspect.property) return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = x->XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    unsigned long active = 0;
    if (inspect.property(display_, DefaultRootWindow(display_), property, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
        data) {
        if (type == XA_WINDOW && format == 32 && count == 1) active = *reinterpret_cast<const unsigned long*>(data);
        x->XFree(data);
    }
    return active;
}

// Window managers put WM_STATE on the windows they take over, so its presence with whatever type
// is the test. For a window that is gone, the recorded error makes the answer false.
bool OtherX11KeyboardClient::isManaged(unsigned long window) {
    const auto* x = xvfbKeyboardLibrary();
    const auto& inspect = windowInspectionFunctions();
    if (!inspect.property) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = x->XInternAtom(display_, "WM_STATE", False);
    {
        std::lock_guard lock(otherClientErrors().mutex);
        otherClientErrors().firstErrors[display_] = 0;
    }
    const bool read = inspect.property(display_, window, property, 0, 2, False, AnyPropertyType, &type, &format,
                                       &count, &after, &data) == Success;
    if (data) x->XFree(data);
    x->XSync(display_, False);
    std::lock_guard lock(otherClientErrors().mutex);
    return read && type != 0 && otherClientErrors().firstErrors[display_] == 0;
}

// Grabs the combination, types it through XTEST and waits for the press to come back on this
// connection. False also when no key gives the keysym or another client holds the grab.
bool OtherX11KeyboardClient::receivesPressOf(std::uint32_t keysym, std::uint32_t modifiers) {
    const auto* x = xvfbKeyboardLibrary();
    const KeyCode code = x->XKeysymToKeycode(display_, keysym);
    if (code == 0 || grabKey(keysym, modifiers) != 0) return false;
    // Events left from earlier keys are not this press.
    XEvent event;
    while (x->XPending(display_) > 0) x->XNextEvent(display_, &event);
    bool arrived = type(keysym, modifiers);
    if (arrived) {
        arrived = false;
        const auto deadline = std::chrono::steady_clock::now() + safety;
        while (!arrived && std::chrono::steady_clock::now() < deadline) {
            while (!arrived && x->XPending(display_) > 0) {
                x->XNextEvent(display_, &event);
                // The state is that from just before the press, when type() already holds the
                // modifiers: Shift and Control give 1 | 4 = 5. `modifiers` must therefore keep to
                // these four bits.
                arrived = event.type == KeyPress && event.xkey.keycode == code &&
                          (event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) == modifiers;
            }
            if (arrived) break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        }
    }
    // Reached whether or not the press arrived, so the combination is free for others again; a
    // grab this client already had on it goes too.
    x->XUngrabKey(display_, code, modifiers, DefaultRootWindow(display_));
    x->XSync(display_, False);
    return arrived;
}

} // namespace ulvo::test
