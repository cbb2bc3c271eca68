#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Foundation/Sleeper.h"

struct _XDisplay;

namespace ulvo::platform {

struct X11Library;

// Xlib waits for the server without a time-out. These bound the two kinds of
// wait: opening a connection, and the round trips on one that is open.

// Bounds the conversations on one connection. While a conversation runs, one thread of the
// watchdog's own sleeps the bound (timed by the sleeper) and shuts the connection's socket down
// should the conversation not have ended by then: the call that waits returns at once with an
// I/O error (which the caller's handler records) and so does every later call on the
// connection. The thread is started by the first conversation and serves every later one until
// the watchdog is destroyed, so a conversation costs two wake-ups of a waiting thread instead of
// a thread of its own.
class X11Watchdog {
public:
    explicit X11Watchdog(std::shared_ptr<Sleeper> sleeper);
    // Ends the thread; never called while runWithinBound() runs.
    ~X11Watchdog();
    X11Watchdog(const X11Watchdog&) = delete;
    X11Watchdog& operator=(const X11Watchdog&) = delete;

    // Runs `body`, which talks to the server over the connection socket `fd`, within `bound`.
    // False when the bound passed first and the socket was shut down. One body at a time: the
    // caller serialises (the connection's lock).
    bool runWithinBound(int fd, std::chrono::milliseconds bound, const std::function<void()>& body);

private:
    struct State;
    void watch();

    std::shared_ptr<Sleeper> sleeper_;
    std::unique_ptr<State> state_;
};

struct BoundedOpen {
    _XDisplay* display = nullptr;
    // XOpenDisplay had not returned when the bound passed; it was abandoned.
    bool timedOut = false;
};

// XOpenDisplay(`name`) on a thread of its own, waited for at most `bound`.
// A call that outlives the bound is abandoned, not stopped: its thread closes
// the connection should it still be made.
BoundedOpen openDisplayWithinBound(std::shared_ptr<const X11Library> library, const std::string& name,
                                   std::chrono::milliseconds bound, Sleeper& sleeper);

// Waits until every thread that openDisplayWithinBound() started has ended, abandoned ones
// included, or `limit` has passed; true when none is left. A process that ends while such a
// thread is still inside Xlib can crash in its exit, so whoever made the server hang waits here
// after letting it go.
bool waitForOpenDisplayThreadsToEnd(std::chrono::milliseconds limit);

} // namespace ulvo::platform
