#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Sleeper.h"

struct _XDisplay;

namespace ulvo::platform {

struct X11Library;
class X11Watchdog;

// How long the X server may keep a connection waiting, and what times it.
struct X11ConnectionLimits {
    // The probe before each connect (probeX11Server) and XOpenDisplay itself; for a
    // RandRConnection, the connect and the connection setup together.
    std::chrono::milliseconds connect = std::chrono::seconds(1);
    // One use() body, or the start of a separate connection (for a RandRConnection: the
    // question for RandR after the setup), with all its round trips. A live server answers a whole read in milliseconds; the
    // room is for one that probes its outputs' hardware.
    std::chrono::milliseconds roundTrips = std::chrono::seconds(5);
    // Times both bounds; the real clock when not given.
    std::shared_ptr<Sleeper> sleeper;
    // What RandRConnection measures its round-trip deadline on (a test moves it past the
    // deadline); the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> now;
    // Loads the client libraries (nothing, with the reason, when they are
    // missing); the process's shared table (X11Library::shared) when empty.
    std::function<std::shared_ptr<const X11Library>(std::string* error)> loadLibrary;
};

// An X11 connection with RandR 1.2 or later, shared by the display and gamma
// stand-ins.
//
// Xlib is used without XInitThreads, so the connection is only ever touched
// under its own lock; every call runs through use(). X protocol errors never
// reach Xlib's default handler (which ends the process): a process-wide
// handler records the errors of this class's connections and passes every
// other connection's errors on to the handler that was installed before.
// When the server goes away the connection is marked lost instead of ending
// the process, and the next use() connects again.
//
// Xlib has no time-outs, so every wait is bounded (X11ConnectionLimits): a
// connect is preceded by a bounded probe and XOpenDisplay is abandoned when
// it outlives its bound; a use() body that outlives its bound has the
// connection's socket shut down under it, so its calls fail at once, the
// connection is lost and the body's caller reports a failure. One watchdog
// thread per connection (X11Watchdog), started by the first use(), times every
// body. The libraries
// are loaded on the first connect (X11Library); when they are missing, no
// server is reachable.
class X11Connection {
public:
    // What use() hands to its body.
    class Session {
    public:
        _XDisplay* display() const { return display_; }
        const X11Library& library() const { return *library_; }
        unsigned long rootWindow() const { return root_; }
        int randrMinorVersion() const { return randrMinor_; }
        // Forgets the errors recorded so far.
        void clearErrors();
        // Waits for the server to process everything sent so far and returns
        // the first X error code it reported since clearErrors(), or 0.
        int syncAndTakeError();
        // True once the connection to the server was lost.
        bool lost() const;
        // Tells this connection to the server from the ones made before and after it (a
        // connection lost and made again): what was kept of one does not hold for the next.
        std::uint64_t connectionGeneration() const { return generation_; }

    private:
        friend class X11Connection;
        _XDisplay* display_ = nullptr;
        unsigned long root_ = 0;
        int randrMinor_ = 0;
        const std::atomic<bool>* lost_ = nullptr;
        const X11Library* library_ = nullptr;
        std::uint64_t generation_ = 0;
    };

    // Connects to `displayName` (nothing: $DISPLAY). Nothing and a reason in
    // `error` when the libraries are missing, the server cannot be reached or
    // does not answer within the limits, or it lacks RandR 1.2.
    static std::shared_ptr<X11Connection> open(const std::optional<std::string>& displayName,
                                               std::string* error = nullptr, X11ConnectionLimits limits = {});

    // True when an X server with RandR 1.2 or later answers at `displayName`.
    static bool randrReachable(const std::optional<std::string>& displayName, X11ConnectionLimits limits = {});

    // True when the X server at `displayName` (a DISPLAY value) accepts a client's connection,
    // authorisation included, within the connect bound; no extension is asked for, and the
    // connection is closed again at once.
    static bool accepts(const std::string& displayName, X11ConnectionLimits limits = {});

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    const std::optional<std::string>& displayName() const { return displayName_; }

    // Runs `body` under the connection's lock with a live connection,
    // connecting again first when the last one was lost. False (and `body`
    // not run) when no connection can be made. A body that outlives the
    // round-trip bound finds its calls failing and the session lost().
    bool use(const std::function<void(Session&)>& body);

    // Opens a separate connection for a thread of its own (the watcher), with
    // the same error handling; close it with closeSeparate().
    struct Separate {
        _XDisplay* display = nullptr;
        unsigned long rootWindow = 0;
        int randrEventBase = 0;
        std::shared_ptr<std::atomic<bool>> lost;
        std::shared_ptr<const X11Library> library;
        // Bounds the separate connection's round trips (withinBound).
        std::shared_ptr<X11Watchdog> watchdog;
    };
    // Runs `body` (the separate connection's set-up round trips) within the
    // round-trip bound; false, with the connection lost, when it outlived it.
    bool withinBound(const Separate& separate, const std::function<void()>& body) const;
    std::optional<Separate> openSeparate() const;
    static void closeSeparate(Separate& separate);

private:
    X11Connection(std::optional<std::string> displayName, X11ConnectionLimits limits);
    bool connectLocked(std::string* error);
    void disconnectLocked();

    std::optional<std::string> displayName_;
    X11ConnectionLimits limits_;
    std::mutex mutex_;
    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    int randrMinor_ = 0;
    std::shared_ptr<std::atomic<bool>> lost_;
    std::shared_ptr<const X11Library> library_;
    std::uint64_t generation_ = 0;
    // Bounds every use() body and the connect's round trips; its one thread serves them all.
    std::unique_ptr<X11Watchdog> watchdog_;
};

} // namespace ulvo::platform
