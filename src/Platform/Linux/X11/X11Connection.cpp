/*
 * Manages connections to an X server so that errors, lost servers and hanging calls come back as
 * results instead of ending or blocking the process. Opening one goes through a probe, the library
 * load, the bounded XOpenDisplay and a check for RandR, in that order. Error handlers installed
 * once for the process look each display up in a shared table, which holds its first error and its
 * lost flag. That same flag is held by the connection, so a loss noticed inside Xlib is seen by
 * the next use(), which closes the old display and connects again.
 */
#include "Platform/Linux/X11/X11Connection.h"

#include <cstdlib>
#include <map>

#include "Platform/Linux/X11/X11BoundedCalls.h"
#include "Platform/Linux/X11/X11Library.h"
#include "Platform/Linux/X11/X11ServerProbe.h"

namespace ulvo::platform {

namespace {
// The error handling shared by every connection this class makes.
struct ErrorRecorder {
    // Guards the maps and the previous handlers, which threads with different connections reach at
    // the same time.
    std::mutex mutex;
    // An entry marks the display as one of ours; its value is the first error code, or 0 while
    // there is none.
    std::map<Display*, int> firstErrors;
    std::map<Display*, std::shared_ptr<std::atomic<bool>>> lostFlags;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIO = nullptr;
};

// Never destroyed, so that a handler called during static destruction still finds it.
ErrorRecorder& recorder() {
    static ErrorRecorder* instance = new ErrorRecorder;
    return *instance;
}

int recordError(Display* display, XErrorEvent* event) {
    auto& shared = recorder();
    XErrorHandler previous;
    {
        std::lock_guard lock(shared.mutex);
        auto found = shared.firstErrors.find(display);
        if (found != shared.firstErrors.end()) {
            // Later errors are often consequences of the first, so they do not replace it.
            if (found->second == 0) found->second = event->error_code;
            return 0;
        }
        previous = shared.previous;
    }
    // Called after the lock is released: a foreign handler may run for long or lead back into this
    // one.
    return previous ? previous(display, event) : 0;
}

// Marks one of this class's connections lost; false for any other connection.
bool markLostIfOurs(Display* display) {
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    auto found = shared.lostFlags.find(display);
    if (found == shared.lostFlags.end()) return false;
    *found->second = true;
    return true;
}

// Xlib calls this after the I/O error handler has returned, in place of its default, which exits
// the process. Returning from here is what lets the failed call return to its caller.
void markLost(Display* display, void*) {
    markLostIfOurs(display);
}

// Xlib's default handler ends the process; for this class's connections the
// loss is recorded and Xlib's call returns instead.
int recordIOError(Display* display) {
    if (markLostIfOurs(display)) return 0;
    XIOErrorHandler previous;
    {
        auto& shared = recorder();
        std::lock_guard lock(shared.mutex);
        previous = shared.previousIO;
    }
    return previous ? previous(display) : 0;
}

// Once for the process, because the handlers are global to Xlib. A second installation would get
// recordError back as the previous handler, and a foreign display's error would then call it
// without end.
void installRecorderOnce(const X11Library& x) {
    static std::once_flag once;
    std::call_once(once, [&x] {
        auto& shared = recorder();
        auto previous = x.XSetErrorHandler(recordError);
        auto previousIO = x.XSetIOErrorHandler(recordIOError);
        std::lock_guard lock(shared.mutex);
        shared.previous = previous;
        shared.previousIO = previousIO;
    });
}

struct Opened {
    Display* display = nullptr;
    int randrMinor = 0;
    int eventBase = 0;
    std::shared_ptr<const X11Library> library;
};

// Must follow the close, since a later connection may be given the same address and would inherit
// stale entries.
void forget(Display* display) {
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    shared.firstErrors.erase(display);
    shared.lostFlags.erase(display);
}

void closeDisplay(const X11Library& x, Display* display) {
    if (!display) return;
    // Closing can still bring in errors from requests sent earlier. The display is forgotten only
    // afterwards, so that these are recorded and not passed to the previous handler.
    x.XCloseDisplay(display);
    forget(display);
}

std::shared_ptr<Sleeper> sleeperOf(const X11ConnectionLimits& limits) {
    static const auto system = std::make_shared<SystemSleeper>();
    return limits.sleeper ? limits.sleeper : system;
}

// Opens a connection and checks for RandR 1.2; registers it with the
// recorder. Every wait is bounded by `limits`.
std::optional<Opened> openDisplay(const std::optional<std::string>& displayName, const X11ConnectionLimits& limits,
                                  X11Watchdog& watchdog, std::shared_ptr<std::atomic<bool>> lost, std::string* error) {
    const auto fail = [error](std::string reason) -> std::optional<Opened> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const char* fromEnvironment = std::getenv("DISPLAY");
    // A name that is given wins over the environment; an unset DISPLAY becomes an empty name for
    // the probe to judge.
    const std::string name = displayName ? *displayName : fromEnvironment ? fromEnvironment : "";
    const auto probe = probeX11Server(name, limits.connect);
    if (probe.outcome != X11ProbeResult::Outcome::answered) return fail(probe.message);

    // Loaded only once a server answers: a process that ends up on the
    // simulated world never maps the libraries.
    std::string libraryError;
    auto library = limits.loadLibrary ? limits.loadLibrary(&libraryError) : X11Library::shared(&libraryError);
    if (!library) return fail(libraryError);
    const X11Library& x = *library;
    installRecorderOnce(x);

    auto sleeper = sleeperOf(limits);
    const auto opened = openDisplayWithinBound(library, name, limits.connect, *sleeper);
    if (opened.timedOut)
        return fail("the X server at DISPLAY \"" + name + "\" did not complete the connection within " +
                    x11BoundText(limits.connect));
    if (!opened.display) return fail("cannot connect to the X server at DISPLAY \"" + name + "\"");
    Display* display = opened.display;
    {
        // Registered before the first round trip below, so that its errors and a loss already find
        // their entries.
        auto& shared = recorder();
        std::lock_guard lock(shared.mutex);
        shared.firstErrors[display] = 0;
        shared.lostFlags[display] = lost;
    }
    x.XSetIOErrorExitHandler(display, markLost, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    bool offered = false;
    // One bound covers both questions. The second is asked only if the extension is present.
    const bool answered = watchdog.runWithinBound(ConnectionNumber(display), limits.roundTrips, [&] {
        offered = x.XRRQueryExtension(display, &eventBase, &errorBase) && x.XRRQueryVersion(display, &major, &minor);
    });
    // Version 1.1 is refused, while 1.2 and 2.0 pass. A lost connection is tested apart from the
    // time-out, since the server can also go away before the bound.
    if (!answered || lost->load() || !offered || major < 1 || (major == 1 && minor < 2)) {
        closeDisplay(x, display);
        if (!answered || lost->load())
            return fail("the X server at DISPLAY \"" + name + "\" did not answer within " +
                        x11BoundText(limits.roundTrips));
        return fail("the X server does not offer RandR 1.2 or later");
    }
    // Callers see only the minor number. Version 2.0 would look older than 1.2 by its 0, so any
    // higher major version is given as 99, which passes every test for a 1.x feature up to that.
    return Opened{display, major > 1 ? 99 : minor, eventBase, std::move(library)};
}
} // namespace

void X11Connection::Session::clearErrors() {
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    shared.firstErrors[display_] = 0;
}

int X11Connection::Session::syncAndTakeError() {
    // On a lost connection no error event can arrive, and 0 would read as success.
    // BadImplementation stands for the loss instead.
    if (lost()) return BadImplementation;
    // Requests are buffered and their errors arrive later, so the code is complete only after this
    // round trip. False keeps the queued events.
    library_->XSync(display_, False);
    // Asked again because the sync itself may be what discovers the loss.
    if (lost()) return BadImplementation;
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    const int error = shared.firstErrors[display_];
    // Taken, not just read: the next call reports only errors that come after this one.
    shared.firstErrors[display_] = 0;
    return error;
}

bool X11Connection::Session::lost() const {
    return lost_ && lost_->load();
}

// The watchdog is made from the member limits_, as the parameter has been moved from by then. This
// needs limits_ to be declared before watchdog_.
X11Connection::X11Connection(std::optional<std::string> displayName, X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)),
      watchdog_(std::make_unique<X11Watchdog>(sleeperOf(limits_))) {}

X11Connection::~X11Connection() {
    std::lock_guard lock(mutex_);
    disconnectLocked();
}

std::shared_ptr<X11Connection> X11Connection::open(const std::optional<std::string>& displayName, std::string* error,
                                                   X11ConnectionLimits limits) {
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<X11Connection> connection(new X11Connection(displayName, std::move(limits)));
    // Declared after the connection and so released before it. On failure the connection's
    // destructor takes this same mutex, which would deadlock if it were still held.
    std::lock_guard lock(connection->mutex_);
    if (!connection->connectLocked(error)) return nullptr;
    return connection;
}

// Uses a watchdog and a lost flag of its own, so it touches no existing connection; the display is
// closed before the watchdog ends.
bool X11Connection::randrReachable(const std::optional<std::string>& displayName, X11ConnectionLimits limits) {
    X11Watchdog watchdog(sleeperOf(limits));
    auto opened = openDisplay(displayName, limits, watchdog, std::make_shared<std::atomic<bool>>(false), nullptr);
    if (!opened) return false;
    closeDisplay(*opened->library, opened->display);
    return true;
}

bool X11Connection::accepts(const std::string& displayName, X11ConnectionLimits limits) {
    if (probeX11Server(displayName, limits.connect).outcome != X11ProbeResult::Outcome::answered) return false;
    std::string libraryError;
    auto library = limits.loadLibrary ? limits.loadLibrary(&libraryError) : X11Library::shared(&libraryError);
    if (!library) return false;
    const auto opened = openDisplayWithinBound(library, displayName, limits.connect, *sleeperOf(limits));
    // Covers a refusal and a time-out alike; in the second case the abandoned thread closes
    // whatever it still gets.
    if (!opened.display) return false;
    library->XCloseDisplay(opened.display);
    return true;
}

bool X11Connection::connectLocked(std::string* error) {
    // A fresh flag for each attempt, so that the loss of the last connection does not mark the new
    // one.
    lost_ = std::make_shared<std::atomic<bool>>(false);
    auto opened = openDisplay(displayName_, limits_, *watchdog_, lost_, error);
    if (!opened) return false;
    // Raised only on success. The display's address cannot tell two connections apart, because it
    // may be used again.
    ++generation_;
    display_ = opened->display;
    library_ = std::move(opened->library);
    root_ = DefaultRootWindow(display_);
    randrMinor_ = opened->randrMinor;
    return true;
}

void X11Connection::disconnectLocked() {
    if (display_) closeDisplay(*library_, display_);
    // Makes a second call do nothing and tells use() to connect. The library stays loaded.
    display_ = nullptr;
}

// The mutex is not recursive, so a body must not call use() on the same connection.
bool X11Connection::use(const std::function<void(Session&)>& body) {
    std::lock_guard lock(mutex_);
    // A lost display is closed here and not where the loss is noticed, since that happens inside
    // an Xlib call still using it.
    if (display_ && lost_->load()) disconnectLocked();
    if (!display_ && !connectLocked(nullptr)) return false;
    // Borrows raw pointers from the connection, so the session and its display are valid only
    // while the body runs.
    Session session;
    session.display_ = display_;
    session.root_ = root_;
    session.randrMinor_ = randrMinor_;
    session.lost_ = lost_.get();
    session.library_ = library_.get();
    session.generation_ = generation_;
    // Errors left over from an earlier body would otherwise be blamed on this one.
    session.clearErrors();
    // The result is true even then, as the body did run; the body learns of the failure from the
    // session. The flag makes the next use() connect again.
    if (!watchdog_->runWithinBound(ConnectionNumber(display_), limits_.roundTrips, [&] { body(session); }))
        *lost_ = true;
    return true;
}

// Takes no lock: it reads only the name and the limits, which stay as constructed. The new
// connection has its own flag and watchdog, so its loss or delay leaves the shared one alone.
std::optional<X11Connection::Separate> X11Connection::openSeparate() const {
    auto lost = std::make_shared<std::atomic<bool>>(false);
    auto watchdog = std::make_shared<X11Watchdog>(sleeperOf(limits_));
    auto opened = openDisplay(displayName_, limits_, *watchdog, lost, nullptr);
    if (!opened) return std::nullopt;
    Separate separate;
    separate.display = opened->display;
    separate.rootWindow = DefaultRootWindow(opened->display);
    separate.randrEventBase = opened->eventBase;
    separate.lost = std::move(lost);
    separate.library = std::move(opened->library);
    separate.watchdog = std::move(watchdog);
    return separate;
}

// Not serialised here: the watchdog follows one conversation at a time, so the separate
// connection's bodies must not overlap.
bool X11Connection::withinBound(const Separate& separate, const std::function<void()>& body) const {
    if (separate.watchdog->runWithinBound(ConnectionNumber(separate.display), limits_.roundTrips, body)) return true;
    *separate.lost = true;
    return false;
}

void X11Connection::closeSeparate(Separate& separate) {
    if (separate.display) closeDisplay(*separate.library, separate.display);
    separate.display = nullptr;
    // Joins the watchdog's thread if this was the last reference. withinBound() must not be called
    // with this object afterwards, while closing it again does nothing.
    separate.watchdog.reset();
}

} // namespace ulvo::platform
