/*
 * Opens RandR-capable Xlib connections and turns Xlib's process-wide error callbacks into state
 * per connection. A recorder maps each registered display to its first error code and its lost
 * flag; the callbacks write there, and a session reads the code back after a sync. Work on the
 * main connection is serialised by its mutex, and a lost connection is dropped and reopened before
 * the next piece of work. Separate connections use the same recorder but belong to whoever opened
 * them.
 */
#include "Platform/Linux/X11Connection.h"

#include <map>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace ulvo::platform {

namespace {
// The error handling shared by every connection this class makes.
struct ErrorRecorder {
    std::mutex mutex;
    std::map<Display*, int> firstErrors;
    std::map<Display*, std::shared_ptr<std::atomic<bool>>> lostFlags;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIO = nullptr;
};

ErrorRecorder& recorder()
{
    // Deliberately not deleted, so a callback that arrives during static destruction still finds
    // the mutex and maps.
    static ErrorRecorder* instance = new ErrorRecorder;
    return *instance;
}

int recordError(Display* display, XErrorEvent* event)
{
    auto& shared = recorder();
    XErrorHandler previous;
    {
        std::lock_guard lock(shared.mutex);
        auto found = shared.firstErrors.find(display);
        if (found != shared.firstErrors.end()) {
            // Zero means no error yet, so only the first code sticks: BadValue (2) followed by
            // BadMatch (8) leaves 2.
            if (found->second == 0) found->second = event->error_code;
            return 0;
        }
        // Copied out so the previous handler runs without the mutex, which is not recursive.
        previous = shared.previous;
    }
    return previous ? previous(display, event) : 0;
}

// Marks one of this class's connections lost; false for any other connection.
bool markLostIfOurs(Display* display)
{
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    auto found = shared.lostFlags.find(display);
    if (found == shared.lostFlags.end()) return false;
    *found->second = true;
    return true;
}

// Xlib calls this after the I/O error handler has returned; it takes the place of the default exit
// step, which would end the process.
void markLost(Display* display, void*)
{
    markLostIfOurs(display);
}

// Xlib's default handler ends the process; for this class's connections the
// loss is recorded and Xlib's call returns instead.
int recordIOError(Display* display)
{
    if (markLostIfOurs(display)) return 0;
    XIOErrorHandler previous;
    {
        auto& shared = recorder();
        std::lock_guard lock(shared.mutex);
        previous = shared.previousIO;
    }
    return previous ? previous(display) : 0;
}

void installRecorderOnce()
{
    static std::once_flag once;
    // A second installation would save recordError as its own predecessor, and errors of foreign
    // displays would then recurse without end.
    std::call_once(once, [] {
        auto& shared = recorder();
        auto previous = XSetErrorHandler(recordError);
        auto previousIO = XSetIOErrorHandler(recordIOError);
        std::lock_guard lock(shared.mutex);
        shared.previous = previous;
        shared.previousIO = previousIO;
    });
}

struct Opened {
    Display* display = nullptr;
    int randrMinor = 0;
    int eventBase = 0;
};

// Opens a connection and checks for RandR 1.2; registers it with the recorder.
std::optional<Opened> openDisplay(const std::optional<std::string>& name, std::shared_ptr<std::atomic<bool>> lost,
                                  std::string* error)
{
    installRecorderOnce();
    Display* display = XOpenDisplay(name ? name->c_str() : nullptr);
    if (!display) {
        if (error) *error = "cannot connect to the X server" + (name ? " at \"" + *name + "\"" : std::string());
        return std::nullopt;
    }
    {
        auto& shared = recorder();
        std::lock_guard lock(shared.mutex);
        // Registered before the RandR queries below, so that errors they cause are recorded here
        // and not passed to the previous handler.
        shared.firstErrors[display] = 0;
        shared.lostFlags[display] = std::move(lost);
    }
    XSetIOErrorExitHandler(display, markLost, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) || major < 1 ||
        (major == 1 && minor < 2)) {
        if (error) *error = "the X server does not offer RandR 1.2 or later";
        {
            auto& shared = recorder();
            std::lock_guard lock(shared.mutex);
            shared.firstErrors.erase(display);
            shared.lostFlags.erase(display);
        }
        XCloseDisplay(display);
        return std::nullopt;
    }
    // Any major version above 1 is reported as minor 99, so a check such as "minor at least 3"
    // holds: 1.5 gives 5, 2.0 gives 99.
    return Opened{display, major > 1 ? 99 : minor, eventBase};
}

void closeDisplay(Display* display)
{
    if (!display) return;
    XCloseDisplay(display);
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    shared.firstErrors.erase(display);
    shared.lostFlags.erase(display);
}
} // namespace

void X11Connection::Session::clearErrors()
{
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    shared.firstErrors[display_] = 0;
}

int X11Connection::Session::syncAndTakeError()
{
    // A lost connection yields a non-zero code too. The flag is tested again after XSync, since
    // that round trip may be what discovers the loss.
    if (lost()) return BadImplementation;
    XSync(display_, False);
    if (lost()) return BadImplementation;
    auto& shared = recorder();
    std::lock_guard lock(shared.mutex);
    const int error = shared.firstErrors[display_];
    // Reset so that the next call reports only errors from requests made after this one.
    shared.firstErrors[display_] = 0;
    return error;
}

bool X11Connection::Session::lost() const
{
    return lost_ && lost_->load();
}

X11Connection::X11Connection(std::optional<std::string> displayName) : displayName_(std::move(displayName)) {}

X11Connection::~X11Connection()
{
    std::lock_guard lock(mutex_);
    disconnectLocked();
}

std::shared_ptr<X11Connection> X11Connection::open(const std::optional<std::string>& displayName, std::string* error)
{
    std::shared_ptr<X11Connection> connection(new X11Connection(displayName));
    std::lock_guard lock(connection->mutex_);
    if (!connection->connectLocked(error)) return nullptr;
    return connection;
}

bool X11Connection::randrReachable(const std::optional<std::string>& displayName)
{
    auto opened = openDisplay(displayName, std::make_shared<std::atomic<bool>>(false), nullptr);
    if (!opened) return false;
    closeDisplay(opened->display);
    return true;
}

bool X11Connection::connectLocked(std::string* error)
{
    // Each attempt gets a new flag, because the old one may already be set by the connection it
    // belonged to.
    lost_ = std::make_shared<std::atomic<bool>>(false);
    auto opened = openDisplay(displayName_, lost_, error);
    if (!opened) return false;
    display_ = opened->display;
    root_ = DefaultRootWindow(display_);
    randrMinor_ = opened->randrMinor;
    return true;
}

void X11Connection::disconnectLocked()
{
    closeDisplay(display_);
    display_ = nullptr;
}

// The mutex is held while the body runs and is not recursive, so the body must not call use() on
// the same object. A loss during the body still returns true; the body has to ask the session, and
// the reconnect waits for the next call.
bool X11Connection::use(const std::function<void(Session&)>& body)
{
    std::lock_guard lock(mutex_);
    if (display_ && lost_->load()) disconnectLocked();
    if (!display_ && !connectLocked(nullptr)) return false;
    Session session;
    session.display_ = display_;
    session.root_ = root_;
    session.randrMinor_ = randrMinor_;
    session.lost_ = lost_.get();
    // Drops codes left over from an earlier body.
    session.clearErrors();
    body(session);
    return true;
}

// Needs no lock, as it reads displayName_ and none of the main connection's state.
std::optional<X11Connection::Separate> X11Connection::openSeparate() const
{
    auto lost = std::make_shared<std::atomic<bool>>(false);
    auto opened = openDisplay(displayName_, lost, nullptr);
    if (!opened) return std::nullopt;
    return Separate{opened->display, DefaultRootWindow(opened->display), opened->eventBase, std::move(lost)};
}

void X11Connection::closeSeparate(Separate& separate)
{
    closeDisplay(separate.display);
    // Makes a second close harmless, since closeDisplay returns early on null.
    separate.display = nullptr;
}

} // namespace ulvo::platform
