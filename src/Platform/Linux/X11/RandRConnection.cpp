#include "Platform/Linux/X11/RandRConnection.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <vector>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Linux/X11/X11ServerProbe.h"
#include "Platform/Linux/X11/XcbLibrary.h"

namespace ulvo::platform {

namespace {
// What a lost connection reports as its error (the X protocol's BadImplementation).
constexpr int randrLostConnectionError = 17;

class OwnedSocketDescriptor {
public:
    explicit OwnedSocketDescriptor(int fd = -1) : fd_(fd) {}
    ~OwnedSocketDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedSocketDescriptor(const OwnedSocketDescriptor&) = delete;
    OwnedSocketDescriptor& operator=(const OwnedSocketDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// XCB carries out the connection setup inside xcb_connect_to_fd and waits for the server's answer
// without a bound. A timer bounds it instead of a thread: at the deadline it sends the connecting
// thread a signal whose handler shuts the socket down (shutdown is safe in a signal handler), so
// XCB's wait ends at once and the setup fails. One setup at a time in the process: the handler
// finds the socket in `xcbSetupSocket`.
std::atomic<int> xcbSetupSocket{-1};
std::atomic<bool> xcbSetupCut{false};

void cutXcbSetup(int) {
    const int fd = xcbSetupSocket.load();
    if (fd < 0) return;
    ::shutdown(fd, SHUT_RDWR);
    xcbSetupCut.store(true);
}

// A real-time signal of the process's own, handled once installed; nothing else in Ulvo uses
// real-time signals.
int xcbSetupSignal() {
    static const int signal = [] {
        const int chosen = SIGRTMIN + 6;
        struct sigaction action {};
        action.sa_handler = cutXcbSetup;
        // A signal still pending when the timer is deleted arrives later: it must not make
        // another call of the thread fail with EINTR (poll, which XCB waits in, is not restarted
        // and XCB calls it again).
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(chosen, &action, nullptr);
        return chosen;
    }();
    return signal;
}

struct XcbSetup {
    xcb_connection_t* connection = nullptr;
    // The deadline passed before the server had answered.
    bool timedOut = false;
};

// xcb_connect_to_fd on a copy of `fd` (XCB owns and closes the copy), ended at `deadline`.
XcbSetup xcbSetupWithinDeadline(const XcbLibrary& xcb, int fd, const X11ServerSocket& socket,
                                std::chrono::steady_clock::time_point deadline) {
    static std::mutex oneXcbSetupAtATime;
    std::lock_guard lock(oneXcbSetupAtATime);
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return {};
    const int signal = xcbSetupSignal();
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    timer_t timer{};
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        ::close(copy);
        return {};
    }
    // The thread may block the signal (for another handler's sake): not while it waits here.
    sigset_t only, previous;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, &previous);
    xcbSetupCut = false;
    xcbSetupSocket = fd;
    const auto left = std::max(std::chrono::nanoseconds(1), deadline - std::chrono::steady_clock::now());
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(left).count());
    when.it_value.tv_nsec = static_cast<long>((left % std::chrono::seconds(1)).count());
    ::timer_settime(timer, 0, &when, nullptr);
    std::string name = socket.authorisationName;
    auto data = socket.authorisationData;
    xcb_auth_info_t authorisation{static_cast<int>(name.size()), name.data(), static_cast<int>(data.size()),
                                  reinterpret_cast<char*>(data.data())};
    XcbSetup result;
    result.connection = xcb.xcb_connect_to_fd(copy, name.empty() ? nullptr : &authorisation);
    ::timer_delete(timer);
    // The original stays open until here, so the handler never shuts down a reused number.
    xcbSetupSocket = -1;
    result.timedOut = xcbSetupCut.load();
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result;
}
} // namespace

xcb_connection_t* RandRConnection::Session::connection() const {
    return owner_.connection_;
}
const XcbLibrary& RandRConnection::Session::library() const {
    return *owner_.library_;
}
std::uint32_t RandRConnection::Session::rootWindow() const {
    return owner_.root_;
}
int RandRConnection::Session::randrMinorVersion() const {
    return owner_.randrMinor_;
}
std::int32_t RandRConnection::Session::setupWidth() const {
    return owner_.setupWidth_;
}
std::int32_t RandRConnection::Session::setupHeight() const {
    return owner_.setupHeight_;
}
std::int32_t RandRConnection::Session::setupWidthMillimetres() const {
    return owner_.setupWidthMillimetres_;
}
std::int32_t RandRConnection::Session::setupHeightMillimetres() const {
    return owner_.setupHeightMillimetres_;
}
bool RandRConnection::Session::lost() const {
    return owner_.lost_;
}
std::uint64_t RandRConnection::Session::connectionGeneration() const {
    return owner_.generation_;
}
void RandRConnection::Session::clearErrors() {
    owner_.drainQueuedEvents();
    owner_.firstError_ = 0;
}

bool RandRConnection::Session::takeRandREvents() {
    owner_.drainQueuedEvents();
    return std::exchange(owner_.randrEventSeen_, false);
}

void* RandRConnection::Session::waitForReply(unsigned int sequence) {
    auto& owner = owner_;
    if (owner.lost_) return nullptr;
    const XcbLibrary& xcb = *owner.library_;
    xcb_connection_t* connection = owner.connection_;
    // A flush writes without a bound only when the server stopped reading with the socket's
    // buffer full, which requests of this size never fill.
    if (xcb.xcb_flush(connection) <= 0) {
        owner.lost_ = true;
        return nullptr;
    }
    for (;;) {
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb.xcb_poll_for_reply(connection, sequence, &answer, &error)) {
            if (xcb.xcb_connection_has_error(connection)) {
                owner.lost_ = true;
                std::free(answer);
                std::free(error);
                return nullptr;
            }
            if (error) {
                if (owner.firstError_ == 0) owner.firstError_ = error->error_code;
                std::free(error);
                std::free(answer);
                return nullptr;
            }
            return answer;
        }
        if (xcb.xcb_connection_has_error(connection)) {
            owner.lost_ = true;
            return nullptr;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(owner.deadline_ - owner.now()).count();
        pollfd entry{xcb.xcb_get_file_descriptor(connection), POLLIN, 0};
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            // The deadline passed: what the server still sends is of no use to anyone.
            owner.lost_ = true;
            return nullptr;
        }
    }
}

int RandRConnection::Session::syncAndTakeError() {
    if (owner_.lost_) return randrLostConnectionError;
    const XcbLibrary& xcb = *owner_.library_;
    // A request with a reply: once it is in, everything sent before has been processed.
    const auto cookie = xcb.xcb_get_input_focus(owner_.connection_);
    std::free(waitForReply(cookie.sequence));
    if (owner_.lost_) return randrLostConnectionError;
    owner_.drainQueuedEvents();
    return std::exchange(owner_.firstError_, 0);
}

void RandRConnection::drainQueuedEvents() {
    if (!connection_ || lost_) return;
    const XcbLibrary& xcb = *library_;
    while (xcb_generic_event_t* event = xcb.xcb_poll_for_queued_event(connection_)) {
        const int type = event->response_type & 0x7F;
        if (type == 0) {
            if (firstError_ == 0) firstError_ = reinterpret_cast<xcb_generic_error_t*>(event)->error_code;
        } else if (type == randrEventBase_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                   type == randrEventBase_ + XCB_RANDR_NOTIFY) {
            randrEventSeen_ = true;
        }
        std::free(event);
    }
}

RandRConnection::RandRConnection(std::optional<std::string> displayName, X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)) {}

RandRConnection::~RandRConnection() {
    std::lock_guard lock(mutex_);
    disconnectLocked();
}

std::chrono::steady_clock::time_point RandRConnection::now() const {
    return limits_.now ? limits_.now() : std::chrono::steady_clock::now();
}

std::shared_ptr<RandRConnection> RandRConnection::open(const std::optional<std::string>& displayName,
                                                       std::string* error, X11ConnectionLimits limits) {
    std::shared_ptr<RandRConnection> connection(new RandRConnection(displayName, std::move(limits)));
    std::lock_guard lock(connection->mutex_);
    if (!connection->connectLocked(error)) return nullptr;
    return connection;
}

bool RandRConnection::connectLocked(std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    const char* fromEnvironment = std::getenv("DISPLAY");
    const std::string name = displayName_ ? *displayName_ : fromEnvironment ? fromEnvironment : "";
    const auto socket = connectX11Socket(name, limits_.connect);
    if (socket.outcome != X11ProbeResult::Outcome::answered) return fail(socket.message);
    const OwnedSocketDescriptor server(socket.fd);

    // Loaded only once a server answers: a process that ends up on the simulated world never
    // maps the libraries.
    std::string libraryError;
    auto library = XcbLibrary::shared(&libraryError);
    if (!library) return fail(libraryError);
    const XcbLibrary& xcb = *library;
    const std::string refused = "cannot connect to the X server at DISPLAY \"" + name + "\"";
    const auto handshake =
        xcbSetupWithinDeadline(xcb, server.get(), socket, std::chrono::steady_clock::now() + limits_.connect);
    xcb_connection_t* connection = handshake.connection;
    // A setup that completed just as the deadline cut the socket is of no use either.
    if (!connection || xcb.xcb_connection_has_error(connection) || handshake.timedOut) {
        if (connection) xcb.xcb_disconnect(connection);
        if (handshake.timedOut)
            return fail("the X server at DISPLAY \"" + name + "\" accepted the connection but did not answer within " +
                        x11BoundText(limits_.connect));
        return fail(refused);
    }
    const auto handshakeScreen = socket.screen;

    auto screens = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(connection));
    for (int index = 0; index < handshakeScreen && screens.rem > 0; ++index) xcb.xcb_screen_next(&screens);
    if (screens.rem <= 0) {
        xcb.xcb_disconnect(connection);
        return fail(refused);
    }
    library_ = std::move(library);
    connection_ = connection;
    root_ = screens.data->root;
    setupWidth_ = screens.data->width_in_pixels;
    setupHeight_ = screens.data->height_in_pixels;
    setupWidthMillimetres_ = screens.data->width_in_millimeters;
    setupHeightMillimetres_ = screens.data->height_in_millimeters;
    lost_ = false;
    firstError_ = 0;
    randrEventSeen_ = false;
    deadline_ = now() + limits_.roundTrips;

    // XCB asks for an extension's opcode itself, and waits for the answer without a bound, before
    // it sends the extension's first request: the question is sent here first (prefetched), and
    // a question of our own behind it is waited for within the deadline, so the answer is in by
    // then.
    Session session(*this);
    xcb.xcb_prefetch_extension_data(connection, xcb.randr);
    const auto asked = xcb.xcb_query_extension(connection, 5, "RANDR");
    const auto offered = session.reply<xcb_query_extension_reply_t>(asked.sequence);
    int major = 0, minor = 0;
    const xcb_query_extension_reply_t* known =
        offered && offered->present ? xcb.xcb_get_extension_data(connection, xcb.randr) : nullptr;
    if (known && known->present) {
        randrEventBase_ = known->first_event;
        const auto version =
            session.reply<xcb_randr_query_version_reply_t>(xcb.xcb_randr_query_version(connection, 1, 6).sequence);
        if (version) {
            major = static_cast<int>(version->major_version);
            minor = static_cast<int>(version->minor_version);
        }
    }
    if (lost_ || major < 1 || (major == 1 && minor < 2)) {
        const bool timedOut = lost_;
        disconnectLocked();
        if (timedOut)
            return fail("the X server at DISPLAY \"" + name + "\" did not answer within " +
                        x11BoundText(limits_.roundTrips));
        return fail("the X server does not offer RandR 1.2 or later");
    }
    randrMinor_ = major > 1 ? 99 : minor;
    ++generation_;
    return true;
}

void RandRConnection::disconnectLocked() {
    if (connection_) library_->xcb_disconnect(connection_);
    connection_ = nullptr;
}

bool RandRConnection::use(const std::function<void(Session&)>& body) {
    std::lock_guard lock(mutex_);
    if (connection_ && (lost_ || library_->xcb_connection_has_error(connection_))) disconnectLocked();
    if (!connection_ && !connectLocked(nullptr)) return false;
    deadline_ = now() + limits_.roundTrips;
    Session session(*this);
    session.clearErrors();
    body(session);
    return true;
}

int RandRConnection::descriptor() const {
    return connection_ ? library_->xcb_get_file_descriptor(connection_) : -1;
}

bool RandRConnection::readRandREventsNow(bool& ended) {
    ended = !connection_ || lost_ || library_->xcb_connection_has_error(connection_);
    if (ended) return false;
    const XcbLibrary& xcb = *library_;
    bool changed = false;
    while (xcb_generic_event_t* event = xcb.xcb_poll_for_event(connection_)) {
        const int type = event->response_type & 0x7F;
        changed = changed || type == randrEventBase_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                  type == randrEventBase_ + XCB_RANDR_NOTIFY;
        std::free(event);
    }
    ended = xcb.xcb_connection_has_error(connection_) != 0;
    return changed;
}

} // namespace ulvo::platform
