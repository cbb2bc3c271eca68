/*
 * Speaks the X protocol directly over a socket to reach RandR, with deadlines on its socket waits.
 * connectAndSetUpX11() makes the socket and does the setup exchange; connectLocked() adds the
 * RandR version check. use() holds the mutex, connects again after a loss and hands out a Session:
 * send() queues a request and returns its sequence number, and waitForReply() flushes the queue
 * and polls until readArrivedLocked() has filed the answer under that number. A timeout, a closed
 * socket or an unreadable answer sets lost_, after which requests are dropped until a later use()
 * reconnects.
 */
#include "Platform/Linux/X11/RandRConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "Platform/Linux/X11/RandRWireProtocol.h"
#include "Platform/Linux/X11/X11ServerProbe.h"
#include "Platform/Linux/X11/X11WireProtocol.h"

namespace ulvo::platform {

namespace {
// What a lost connection reports as its error (the X protocol's BadImplementation).
constexpr int randrLostConnectionError = 17;
// The X error a request longer than the server takes gets (BadLength).
constexpr int randrRequestTooLongError = 16;
// How much one read takes from the socket at most.
constexpr std::size_t randrReadChunk = 16 * 1024;

// Owns one descriptor and closes it on destruction, so that early returns during setup do not leak
// the socket; a negative number stands for none.
class OwnedSocketDescriptor {
public:
    explicit OwnedSocketDescriptor(int fd = -1) : fd_(fd) {}
    ~OwnedSocketDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedSocketDescriptor(const OwnedSocketDescriptor&) = delete;
    OwnedSocketDescriptor& operator=(const OwnedSocketDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

enum class SetupExchange { done, timedOut, failed };

// Waits for `events` on `fd` until `deadline` (the steady clock's).
SetupExchange waitForSetupSocket(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of timing out early. Past the
        // deadline the wait is 0, as a negative timeout would make poll wait without end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready > 0) return SetupExchange::done;
        if (ready == 0) return SetupExchange::timedOut;
        if (errno != EINTR) return SetupExchange::failed;
    }
}

SetupExchange writeSetupRequest(int fd, const std::vector<std::uint8_t>& request,
                                std::chrono::steady_clock::time_point deadline) {
    std::size_t written = 0;
    while (written < request.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error, where SIGPIPE would by default end the
        // process. The kernel may take only a part, so the loop goes on from `written`.
        const ssize_t sent = ::send(fd, request.data() + written, request.size() - written, MSG_NOSIGNAL);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const auto waited = waitForSetupSocket(fd, POLLOUT, deadline); waited != SetupExchange::done)
                return waited;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            return SetupExchange::failed;
        }
    }
    return SetupExchange::done;
}

// Reads until `into` holds `size` bytes; a server that closes first fails the setup.
SetupExchange readSetupBytes(int fd, std::vector<std::uint8_t>& into, std::size_t size,
                             std::chrono::steady_clock::time_point deadline) {
    while (into.size() < size) {
        // Bytes already held are kept, so one buffer can take the head first and the rest in a
        // second call. It is grown for recv, then cut back to what arrived: 8 bytes held and 20
        // read leave 28.
        const std::size_t had = into.size();
        into.resize(size);
        const ssize_t got = ::recv(fd, into.data() + had, size - had, 0);
        into.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got > 0) continue;
        if (got == 0) return SetupExchange::failed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return SetupExchange::failed;
        if (const auto waited = waitForSetupSocket(fd, POLLIN, deadline); waited != SetupExchange::done) return waited;
    }
    return SetupExchange::done;
}

// A socket to the X server at `name` whose connection setup, authorisation included, completed
// within `bound`, with the screen the name chose; nothing, with why in `error`, otherwise.
struct SetUpX11Socket {
    // A plain number, not an owner: whoever receives it must close it.
    int fd = -1;
    X11SetupReply setup;
    X11SetupScreen screen;
};
std::optional<SetUpX11Socket> connectAndSetUpX11(const std::string& name, std::chrono::milliseconds bound,
                                                 std::string* error) {
    const auto fail = [error](std::string reason) -> std::optional<SetUpX11Socket> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const auto socket = connectX11Socket(name, bound);
    if (socket.outcome != X11ProbeResult::Outcome::answered) return fail(socket.message);
    OwnedSocketDescriptor server(socket.fd);
    const std::string refused = "cannot connect to the X server at DISPLAY \"" + name + "\"";
    const std::string silent = "the X server at DISPLAY \"" + name +
                               "\" accepted the connection but did not answer within " + x11BoundText(bound);

    // The setup is read here, under the connect bound, as every later answer is.
    const auto setupDeadline = std::chrono::steady_clock::now() + bound;
    auto exchanged = writeSetupRequest(
        server.get(), encodeX11SetupRequest(socket.authorisationName, socket.authorisationData), setupDeadline);
    std::vector<std::uint8_t> answer;
    if (exchanged == SetupExchange::done)
        exchanged = readSetupBytes(server.get(), answer, x11SetupReplyHeadSize, setupDeadline);
    std::optional<std::size_t> size;
    if (exchanged == SetupExchange::done) {
        // The head tells how long the whole reply is, so the rest is read in a second step under
        // the same deadline.
        size = x11SetupReplySize(answer, nullptr);
        if (!size) return fail(refused);
        exchanged = readSetupBytes(server.get(), answer, *size, setupDeadline);
    }
    if (exchanged == SetupExchange::timedOut) return fail(silent);
    if (exchanged != SetupExchange::done) return fail(refused);
    auto setup = decodeX11SetupReply(answer, nullptr);
    // A screen the server does not have fails here too: screen 1 on a server with one screen gives
    // 1 >= 1.
    if (!setup || setup->answer != X11SetupReply::Answer::success ||
        socket.screen >= static_cast<int>(setup->screens.size()) || socket.screen < 0)
        return fail(refused);
    const auto screen = setup->screens[static_cast<std::size_t>(socket.screen)];
    return SetUpX11Socket{server.release(), std::move(*setup), screen};
}
} // namespace

// Keeps an X connection open while the returned pointer or a copy of it lives. Though typed void,
// the pointer still destroys an OwnedSocketDescriptor, which closes the socket with the last copy.
std::shared_ptr<const void> holdX11Connection(const std::string& displayName, std::chrono::milliseconds bound,
                                              std::string* error) {
    auto opened = connectAndSetUpX11(displayName, bound, error);
    if (!opened) return nullptr;
    // Nothing is read from it again: the server keeps a client that sends nothing as long as it
    // stays connected.
    return std::make_shared<OwnedSocketDescriptor>(opened->fd);
}

std::uint32_t RandRConnection::Session::rootWindow() const {
    return owner_.root_;
}
int RandRConnection::Session::randrMinorVersion() const {
    return owner_.randrMinor_;
}
std::uint8_t RandRConnection::Session::randrOpcode() const {
    return owner_.randrOpcode_;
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
    owner_.firstError_ = 0;
}

// True once for the events filed since the last call, however many came. It reads nothing from the
// socket itself.
bool RandRConnection::Session::takeRandREvents() {
    return std::exchange(owner_.randrEventSeen_, false);
}

void RandRConnection::Session::markUnreadable() {
    // A reply that does not decode means the two sides no longer agree on the stream.
    owner_.lost_ = true;
}

// Only queues the request, which goes out with the next waitForReply() or when use() ends. Returns
// its sequence number, or 0 when it was dropped; waitForReply() answers 0 with null.
std::uint64_t RandRConnection::Session::send(const std::vector<std::uint8_t>& request) {
    auto& owner = owner_;
    if (owner.lost_) return 0;
    // The limit counts units of four bytes: a 1,024-byte request is 256 units. Refusing it here
    // uses up no sequence number.
    if (request.size() / 4 > owner.maximumRequestLength_) {
        if (owner.firstError_ == 0) owner.firstError_ = randrRequestTooLongError;
        return 0;
    }
    owner.outgoing_.insert(owner.outgoing_.end(), request.begin(), request.end());
    return ++owner.lastSent_;
}

// The pointer leads into replies_, so it must not be kept past the current use(): the next one
// clears them.
const std::vector<std::uint8_t>* RandRConnection::Session::waitForReply(std::uint64_t sequence) {
    auto& owner = owner_;
    if (owner.lost_ || sequence == 0 || sequence > owner.lastSent_) return nullptr;
    if (!owner.flushLocked()) return nullptr;
    for (;;) {
        // Looked up before lost_ is tested, so that a reply that came just before the server
        // closed still counts.
        if (const auto found = owner.replies_.find(sequence); found != owner.replies_.end()) return &found->second;
        // An error answered it, or the server answered a later request: no reply will come.
        if (owner.failed_.count(sequence) || owner.lastAnswered_ > sequence || owner.lost_) return nullptr;
        // deadline_ covers the whole body of use(), not one request: of 500 ms, a first wait of
        // 300 leaves 200 for the rest.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(owner.deadline_ - owner.now()).count();
        pollfd entry{owner.socket_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            // The deadline passed: what the server still sends is of no use to anyone.
            owner.lost_ = true;
            return nullptr;
        }
        if (ready > 0) owner.readArrivedLocked();
    }
}

int RandRConnection::Session::syncAndTakeError() {
    if (owner_.lost_) return randrLostConnectionError;
    // A request with a reply: once it is in, everything sent before has been processed.
    waitForReply(send(encodeX11GetInputFocus()));
    if (owner_.lost_) return randrLostConnectionError;
    // Hands over the first error since the last clear and resets it; later ones were not kept.
    return std::exchange(owner_.firstError_, 0);
}

// Sends the queue, reading answers in between when the socket is full. On success the queue ends
// empty; after a loss the remainder is dropped, since it belongs to a connection that is gone.
bool RandRConnection::flushLocked() {
    std::size_t written = 0;
    while (!lost_ && written < outgoing_.size()) {
        const ssize_t sent =
            ::send(socket_, outgoing_.data() + written, outgoing_.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            lost_ = true;
            break;
        }
        // The socket is full: the server may be waiting for us to read its answers first.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now()).count();
        pollfd entry{socket_, POLLOUT | POLLIN, 0};
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            lost_ = true;
            break;
        }
        if (ready > 0 && (entry.revents & POLLIN)) readArrivedLocked();
    }
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(written));
    if (lost_) outgoing_.clear();
    return !lost_;
}

bool RandRConnection::readArrivedLocked() {
    bool closed = false;
    // Left uninitialised: the kernel writes only what arrived, so a short answer touches one page.
    std::uint8_t chunk[randrReadChunk];
    for (;;) {
        const ssize_t got = ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            incoming_.insert(incoming_.end(), chunk, chunk + got);
            // A short read means the socket was emptied, while a full chunk may have more behind
            // it: 20 KiB waiting take two reads, 16 and 4.
            if (static_cast<std::size_t>(got) < sizeof chunk) break;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        closed = true;
        break;
    }
    std::size_t offset = 0;
    while (incoming_.size() - offset >= x11MessageHeadSize) {
        const std::span<const std::uint8_t> rest(incoming_.data() + offset, incoming_.size() - offset);
        const auto size = x11MessageSize(rest, nullptr);
        if (!size) {
            // A length no server sends: the stream cannot be followed any more.
            closed = true;
            break;
        }
        // An unfinished message waits in incoming_: with 600 bytes of a 1,000-byte reply here,
        // nothing is taken until a later read brings the rest.
        if (*size > rest.size()) break;
        takeMessage(rest.first(*size));
        offset += *size;
    }
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(offset));
    // Set after the loop, so that messages that arrived whole before the end are still taken.
    if (closed) lost_ = true;
    return !lost_;
}

void RandRConnection::takeMessage(std::span<const std::uint8_t> message) {
    const auto head = x11MessageOf(message);
    if (head.kind == X11Message::Kind::event) {
        if (isRandREvent(head.code)) randrEventSeen_ = true;
        return;
    }
    // X messages carry only the low 16 bits of the sequence number, so lastSent_ is needed to
    // widen it to what send() returned: after 65,540 requests, a 3 stands for 65,539.
    const auto sequence = x11FullSequence(head.sequence, lastSent_);
    lastAnswered_ = std::max(lastAnswered_, sequence);
    if (head.kind == X11Message::Kind::reply) {
        replies_[sequence].assign(message.begin(), message.end());
        return;
    }
    failed_.insert(sequence);
    if (firstError_ == 0) firstError_ = head.code;
}

bool RandRConnection::isRandREvent(std::uint8_t type) const {
    // While randrOpcode_ is 0 the event base is not known yet, so no event counts as RandR's.
    return randrOpcode_ != 0 &&
           (type == randrEventBase_ + randrScreenChangeNotifyEvent || type == randrEventBase_ + randrNotifyEvent);
}

RandRConnection::RandRConnection(std::optional<std::string> displayName, X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)) {}

RandRConnection::~RandRConnection() {
    std::lock_guard lock(mutex_);
    disconnectLocked();
}

// Clock for the round-trip deadlines, replaceable through the limits. poll still waits in real
// time, and the setup exchange reads the steady clock directly.
std::chrono::steady_clock::time_point RandRConnection::now() const {
    return limits_.now ? limits_.now() : std::chrono::steady_clock::now();
}

std::shared_ptr<RandRConnection> RandRConnection::open(const std::optional<std::string>& displayName,
                                                       std::string* error, X11ConnectionLimits limits) {
    std::shared_ptr<RandRConnection> connection(new RandRConnection(displayName, std::move(limits)));
    // Declared after `connection`, so a failing return unlocks first; the connection's destructor
    // locks the same mutex.
    std::lock_guard lock(connection->mutex_);
    if (!connection->connectLocked(error)) return nullptr;
    return connection;
}

// The caller holds mutex_. On failure no socket is left open, so the next use() starts afresh.
bool RandRConnection::connectLocked(std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    const char* fromEnvironment = std::getenv("DISPLAY");
    // A given name wins even when empty; otherwise DISPLAY is read anew at each connect.
    const std::string name = displayName_ ? *displayName_ : fromEnvironment ? fromEnvironment : "";
    auto opened = connectAndSetUpX11(name, limits_.connect, error);
    if (!opened) return false;
    OwnedSocketDescriptor server(opened->fd);
    const auto& setup = opened->setup;
    const auto& screen = opened->screen;

    socket_ = server.release();
    root_ = screen.root;
    setupWidth_ = screen.widthInPixels;
    setupHeight_ = screen.heightInPixels;
    setupWidthMillimetres_ = screen.widthInMillimetres;
    setupHeightMillimetres_ = screen.heightInMillimetres;
    maximumRequestLength_ = setup.maximumRequestLength;
    lost_ = false;
    firstError_ = 0;
    randrEventSeen_ = false;
    randrOpcode_ = 0;
    randrEventBase_ = 0;
    // X numbers the requests after the setup from 1, so 0 is free to mean that nothing was queued.
    lastSent_ = 0;
    lastAnswered_ = 0;
    replies_.clear();
    failed_.clear();
    // The handshake has its own deadline; use() sets a new one before the body runs.
    deadline_ = now() + limits_.roundTrips;

    Session session(*this);
    int major = 0, minor = 0;
    const auto offered = session.reply(session.send(encodeX11QueryExtension("RANDR")), decodeX11QueryExtensionReply);
    if (offered && offered->present) {
        randrOpcode_ = offered->majorOpcode;
        randrEventBase_ = offered->firstEvent;
        const auto version =
            session.reply(session.send(encodeRandRQueryVersion(randrOpcode_, 1, 6)), decodeRandRQueryVersionReply);
        if (version) {
            major = static_cast<int>(version->major);
            minor = static_cast<int>(version->minor);
        }
    }
    replies_.clear();
    // Without the extension or a readable version, major stays 0 and fails here, as 1.1 does; 1.2
    // passes.
    if (lost_ || major < 1 || (major == 1 && minor < 2)) {
        const bool timedOut = lost_;
        disconnectLocked();
        if (timedOut)
            return fail("the X server at DISPLAY \"" + name + "\" did not answer within " +
                        x11BoundText(limits_.roundTrips));
        return fail("the X server does not offer RandR 1.2 or later");
    }
    // The major version is not kept, so 2.0 is stored as 99 to compare as later than 1.6; 1.5 is
    // stored as 5.
    randrMinor_ = major > 1 ? 99 : minor;
    // Counts finished connects: a changed value tells a caller that what it set up on the old
    // connection, such as event selections, is gone.
    ++generation_;
    return true;
}

// lost_ stays as it is: the socket_ of -1 makes use() connect again, and connectLocked() resets
// the flag.
void RandRConnection::disconnectLocked() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    outgoing_.clear();
    incoming_.clear();
    replies_.clear();
    failed_.clear();
}

// True says only that the body ran. The connection may have been lost meanwhile, which the body
// must learn from its session.
bool RandRConnection::use(const std::function<void(Session&)>& body) {
    std::lock_guard lock(mutex_);
    if (socket_ >= 0 && lost_) disconnectLocked();
    if (socket_ < 0 && !connectLocked(nullptr)) return false;
    deadline_ = now() + limits_.roundTrips;
    // Answers a body did not ask for are of no use to the next one.
    replies_.clear();
    failed_.clear();
    Session session(*this);
    session.clearErrors();
    body(session);
    // Requests the body did not wait for still go out now, as the body expects.
    if (!lost_) flushLocked();
    return true;
}

// Is -1 while unconnected and may change when use() reconnects, so a caller that polls it must not
// keep an old number.
int RandRConnection::descriptor() const {
    return socket_;
}

// Takes what has arrived without waiting and never reconnects. Both results can be true at once,
// because events that came before the close are still reported.
bool RandRConnection::readRandREventsNow(bool& ended) {
    ended = socket_ < 0 || lost_;
    if (ended) return false;
    readArrivedLocked();
    // Nothing asks for replies on a connection that only listens.
    replies_.clear();
    failed_.clear();
    ended = lost_;
    return std::exchange(randrEventSeen_, false);
}

} // namespace ulvo::platform
