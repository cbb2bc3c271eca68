#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "Foundation/Sleeper.h"

struct _XDisplay;

namespace ulvo::platform {

struct X11Library;

// Xlib waits for the server without a time-out. These bound the two kinds of
// wait: opening a connection, and the round trips on one that is open.

// Runs `body`, which talks to the server over the connection socket `fd`.
// When it has not ended after `bound` (timed by `sleeper`), the socket is
// shut down: the call that waits returns at once with an I/O error (which the
// caller's handler records) and so does every later call on the connection.
// False when that happened. The watchdog is a thread of its own that ends
// with the body.
bool runWithinBound(int fd, std::chrono::milliseconds bound, Sleeper& sleeper, const std::function<void()>& body);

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
