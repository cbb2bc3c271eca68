#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Linux/X11/X11Connection.h"

struct xcb_connection_t;

namespace ulvo::platform {

struct XcbLibrary;

// A connection to an X server with RandR 1.2 or later over XCB, shared by the display, gamma and
// colour-table stand-ins.
//
// No wait for an answer of the server is left without a bound, and none needs a thread: the socket is
// connected here within the connect bound (X11ConnectionLimits::connect), XCB's connection setup
// on it (with the cookie of the authority file) is ended by a timer at that bound, and every
// reply a use() body waits for is polled for on the connection's descriptor until one deadline
// for the whole body (X11ConnectionLimits::roundTrips). A body that outlives it finds every
// later wait failing and the session lost(); the next use() connects again. X protocol errors
// are values: the first one since clearErrors() is kept for syncAndTakeError(). The libraries are
// loaded once a server accepts the connection (XcbLibrary).
class RandRConnection {
public:
    // What use() hands to its body.
    class Session {
    public:
        xcb_connection_t* connection() const;
        const XcbLibrary& library() const;
        std::uint32_t rootWindow() const;
        int randrMinorVersion() const;
        // The screen's size in pixels and millimetres as the connection's setup gave them.
        std::int32_t setupWidth() const;
        std::int32_t setupHeight() const;
        std::int32_t setupWidthMillimetres() const;
        std::int32_t setupHeightMillimetres() const;

        struct FreeReply {
            void operator()(void* reply) const { std::free(reply); }
        };
        template <typename Reply>
        using ReplyPointer = std::unique_ptr<Reply, FreeReply>;
        // Waits (within the body's deadline) for the reply to the request of `sequence`, sent in
        // this body; nothing when the server answered with an error (kept for
        // syncAndTakeError()), or the connection was lost or the deadline passed (lost()).
        template <typename Reply>
        ReplyPointer<Reply> reply(unsigned int sequence) {
            return ReplyPointer<Reply>(static_cast<Reply*>(waitForReply(sequence)));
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
        void* waitForReply(unsigned int sequence);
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
    // Takes the events XCB has queued: keeps the first error and notes RandR events.
    void drainQueuedEvents();

    std::optional<std::string> displayName_;
    X11ConnectionLimits limits_;
    std::mutex mutex_;
    std::shared_ptr<const XcbLibrary> library_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    int randrMinor_ = 0;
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
};

} // namespace ulvo::platform
