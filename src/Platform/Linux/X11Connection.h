#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct _XDisplay;

namespace ulvo::platform {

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
class X11Connection {
public:
    // What use() hands to its body.
    class Session {
    public:
        _XDisplay* display() const { return display_; }
        unsigned long rootWindow() const { return root_; }
        int randrMinorVersion() const { return randrMinor_; }
        // Forgets the errors recorded so far.
        void clearErrors();
        // Waits for the server to process everything sent so far and returns
        // the first X error code it reported since clearErrors(), or 0.
        int syncAndTakeError();
        // True once the connection to the server was lost.
        bool lost() const;

    private:
        friend class X11Connection;
        _XDisplay* display_ = nullptr;
        unsigned long root_ = 0;
        int randrMinor_ = 0;
        const std::atomic<bool>* lost_ = nullptr;
    };

    // Connects to `displayName` (nothing: $DISPLAY as Xlib reads it). Nothing
    // and a reason in `error` when the server cannot be reached or lacks
    // RandR 1.2.
    static std::shared_ptr<X11Connection> open(const std::optional<std::string>& displayName,
                                               std::string* error = nullptr);

    // True when an X server with RandR 1.2 or later answers at `displayName`.
    static bool randrReachable(const std::optional<std::string>& displayName);

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    const std::optional<std::string>& displayName() const { return displayName_; }

    // Runs `body` under the connection's lock with a live connection,
    // connecting again first when the last one was lost. False (and `body`
    // not run) when no connection can be made.
    bool use(const std::function<void(Session&)>& body);

    // Opens a separate connection for a thread of its own (the watcher), with
    // the same error handling; close it with closeSeparate().
    struct Separate {
        _XDisplay* display = nullptr;
        unsigned long rootWindow = 0;
        int randrEventBase = 0;
        std::shared_ptr<std::atomic<bool>> lost;
    };
    std::optional<Separate> openSeparate() const;
    static void closeSeparate(Separate& separate);

private:
    explicit X11Connection(std::optional<std::string> displayName);
    bool connectLocked(std::string* error);
    void disconnectLocked();

    std::optional<std::string> displayName_;
    std::mutex mutex_;
    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    int randrMinor_ = 0;
    std::shared_ptr<std::atomic<bool>> lost_;
};

} // namespace ulvo::platform
