#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Platform/Linux/X11/X11Connection.h"

namespace ulvo::platform {

// Connects to the X server at `displayName` (a DISPLAY value) and completes the connection setup,
// authorisation included, within `bound`, as RandRConnection does; nothing, with why in `error`,
// when it did not. The connection stays open, sending nothing, until the returned object goes: a
// server that resets when its last client leaves (plain Xvfb, xvfb-run) then does not reset
// between this check and the connection the caller makes next.
std::shared_ptr<const void> holdX11Connection(const std::string& displayName, std::chrono::milliseconds bound,
                                              std::string* error = nullptr);

// A connection to an X server with RandR 1.2 or later, shared by the display, gamma and
// colour-table stand-ins. It speaks the X11 wire protocol itself on the socket (X11WireProtocol,
// RandRWireProtocol), so the command line loads no X client library.
//
// No wait for an answer of the server is left without a bound, and none needs a thread or a
// signal: the socket is connected here within the connect bound (X11ConnectionLimits::connect),
// the connection setup (with the cookie of the authority file) is read under a deadline of the
// same bound, and every reply a use() body waits for is polled for on the socket until one
// deadline for the whole body (X11ConnectionLimits::roundTrips). A body that outlives it finds
// every later wait failing and the session lost(); the next use() connects again. X protocol
// errors are values: the first one since clearErrors() is kept for syncAndTakeError(). What the
// server sends is checked against its lengths before it is read; a server that sends what cannot
// be read is treated as a lost connection.
class RandRConnection {
public:
    // What use() hands to its body.
    class Session {
    public:
        std::uint32_t rootWindow() const;
        int randrMinorVersion() const;
        // RandR's major opcode on this server, for the requests of RandRWireProtocol.
        std::uint8_t randrOpcode() const;
        // The screen's size in pixels and millimetres as the connection's setup gave them.
        std::int32_t setupWidth() const;
        std::int32_t setupHeight() const;
        std::int32_t setupWidthMillimetres() const;
        std::int32_t setupHeightMillimetres() const;

        // Queues `request` (whole, as an encoder of X11WireProtocol or RandRWireProtocol made it)
        // and returns its sequence number; it goes out with the next wait, or at the end of the
        // body. A request longer than the server takes is not sent: 0, and the X error BadLength
        // kept for syncAndTakeError().
        std::uint64_t send(const std::vector<std::uint8_t>& request);
        // Waits (within the body's deadline) for the reply to the request of `sequence`, sent in
        // this body, and decodes it with `decode` (a decoder of the wire protocol files); nothing
        // when the server answered with an error (kept for syncAndTakeError()), or the connection
        // was lost, the deadline passed or the reply could not be decoded (lost()).
        template <typename Decoder>
        auto reply(std::uint64_t sequence, Decoder decode)
            -> decltype(decode(std::span<const std::uint8_t>(), static_cast<std::string*>(nullptr))) {
            const auto* bytes = waitForReply(sequence);
            if (!bytes) return std::nullopt;
            auto decoded = decode(*bytes, nullptr);
            if (!decoded) markUnreadable();
            return decoded;
        }
        // Forgets the errors recorded so far.
        void clearErrors();
        // Waits for the server to process everything sent so far and returns the first X error
        // code it reported since clearErrors(), or 0 (a lost connection reports 17).
        int syncAndTakeError();
        // True once the connection was lost or a wait outlived the deadline.
        bool lost() const;
        std::uint64_t connectionGeneration() const;
        // True when a RandR event came in since the last call (events are read with the replies;
        // this never waits).
        bool takeRandREvents();

    private:
        friend class RandRConnection;
        explicit Session(RandRConnection& owner) : owner_(owner) {}
        // The reply's bytes, kept by the connection until the body ends.
        const std::vector<std::uint8_t>* waitForReply(std::uint64_t sequence);
        void markUnreadable();
        RandRConnection& owner_;
    };

    // Connects to `displayName` (nothing: $DISPLAY). Nothing and a reason in `error` when the
    // libraries are missing, the server cannot be reached or does not answer within the limits,
    // or it lacks RandR 1.2.
    static std::shared_ptr<RandRConnection> open(const std::optional<std::string>& displayName,
                                                 std::string* error = nullptr, X11ConnectionLimits limits = {});

    ~RandRConnection();
    RandRConnection(const RandRConnection&) = delete;
    RandRConnection& operator=(const RandRConnection&) = delete;

    const std::optional<std::string>& displayName() const { return displayName_; }
    const X11ConnectionLimits& limits() const { return limits_; }

    // Runs `body` under the connection's lock with a live connection, connecting again first when
    // the last one was lost. False (and `body` not run) when no connection can be made.
    bool use(const std::function<void(Session&)>& body);

    // For a thread that only listens: the descriptor to wait on, and what it brought. Used
    // outside use(), by the one thread that owns this connection.
    int descriptor() const;
    // Reads what has arrived without waiting; true when a RandR event was among it. Sets `ended`
    // when the connection is gone.
    bool readRandREventsNow(bool& ended);

private:
    RandRConnection(std::optional<std::string> displayName, X11ConnectionLimits limits);
    bool connectLocked(std::string* error);
    void disconnectLocked();
    std::chrono::steady_clock::time_point now() const;
    // Writes what is queued, waiting for room on the socket until the body's deadline.
    bool flushLocked();
    // Reads what has arrived without waiting and takes every whole message from it; false when
    // the connection is gone or sent what cannot be read (lost_ is set).
    bool readArrivedLocked();
    void takeMessage(std::span<const std::uint8_t> message);
    bool isRandREvent(std::uint8_t type) const;

    std::optional<std::string> displayName_;
    X11ConnectionLimits limits_;
    std::mutex mutex_;
    int socket_ = -1;
    std::uint32_t root_ = 0;
    std::uint16_t maximumRequestLength_ = 0;
    int randrMinor_ = 0;
    std::uint8_t randrOpcode_ = 0;
    int randrEventBase_ = 0;
    std::int32_t setupWidth_ = 0;
    std::int32_t setupHeight_ = 0;
    std::int32_t setupWidthMillimetres_ = 0;
    std::int32_t setupHeightMillimetres_ = 0;
    bool lost_ = false;
    int firstError_ = 0;
    bool randrEventSeen_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    std::uint64_t generation_ = 0;
    // Requests numbered since the setup; the last one sent and the last one answered.
    std::uint64_t lastSent_ = 0;
    std::uint64_t lastAnswered_ = 0;
    std::vector<std::uint8_t> outgoing_;
    std::vector<std::uint8_t> incoming_;
    // Replies and errors of this body not yet asked for, by sequence number.
    std::map<std::uint64_t, std::vector<std::uint8_t>> replies_;
    std::set<std::uint64_t> failed_;
};

} // namespace ulvo::platform
