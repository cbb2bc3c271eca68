#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Linux/X11/X11Connection.h"
#include "Platform/Linux/X11/X11KeyEvent.h"

namespace ulvo::platform {

// What became of one key grab.
enum class X11KeyGrabOutcome {
    grabbed,
    // Another X client holds the key with these modifiers (the server answered BadAccess).
    heldByAnotherClient,
    // The keyboard map has no key for the symbol.
    keyNotOnKeyboard,
    // The server refused the grab otherwise, or could not be reached.
    failed,
};

// Keys grabbed on the root window of an X display over a connection of their own, and the key
// events of those keys read on a thread of their own.
//
// A grab holds its key with the requested modifiers in every combination of the lock modifiers
// (Caps Lock and Num Lock), so a hot key works whatever the lock keys show; the events report
// the modifiers without them. A key that another client already holds is refused whole: no lock
// variant is left grabbed. When the keyboard map changes, or the connection had to be made
// again, every grab is made again on the keys the map now gives.
//
// Threads: only the key thread talks to the server, from the first round trip after the
// connection is made to closing it. Xlib keeps a connection that failed locked to the thread
// that saw the failure, so a connection shared between threads could hang the next thread
// that touches it. grab(), ungrab() and ungrabAll() may be called from any thread but the key
// thread: they hand their work to it and wait for it, within the connection's bounds. The
// handler runs on the key thread and must return quickly, without calling grab() or ungrab().
// Destruction stops the key thread, which releases every grab and closes the connection, and
// waits for it.
class X11KeyGrabs {
public:
    using EventHandler = std::function<void(const X11KeyEvent&)>;

    // Connects to `displayName` (nothing: $DISPLAY) within `limits` and starts the key thread.
    // Nothing, with the reason in `error`, when no connection can be made.
    static std::unique_ptr<X11KeyGrabs> open(const std::optional<std::string>& displayName, EventHandler handler,
                                             std::string* error = nullptr,
                                             X11ConnectionLimits limits = defaultLimits());

    // A connection within a second and each round trip within a second: the callers wait for
    // the server (the hot-key registrar on the main thread), and a live server answers a grab at
    // once.
    static X11ConnectionLimits defaultLimits();

    ~X11KeyGrabs();
    X11KeyGrabs(const X11KeyGrabs&) = delete;
    X11KeyGrabs& operator=(const X11KeyGrabs&) = delete;

    // Grabs the key; a key this object already grabbed answers `grabbed` again.
    X11KeyGrabOutcome grab(const X11KeyGrab& key);
    void ungrab(const X11KeyGrab& key);
    void ungrabAll();

private:
    struct Held {
        // The key codes and modifier masks given to the server, to release them by.
        std::vector<std::pair<unsigned, unsigned>> serverGrabs;
    };

    X11KeyGrabs(std::shared_ptr<X11Connection> connection, EventHandler handler);

    // Runs `body` on the key thread within a use() of the connection and waits for it; not run
    // when no connection can be made or the key thread has ended.
    void runOnKeyThread(std::function<void(X11Connection::Session&)> body);

    // Within a use() body of the connection, on the key thread.
    void prepareSession(X11Connection::Session& session);
    // The key code and modifier masks that grab the key now; nothing when no key has its symbol.
    std::optional<Held> plannedServerGrabs(X11Connection::Session& session, const X11KeyGrab& key) const;
    X11KeyGrabOutcome grabInSession(X11Connection::Session& session, const X11KeyGrab& key, Held& held);
    void ungrabInSession(X11Connection::Session& session, const Held& held);
    void regrabInSession(X11Connection::Session& session, bool releaseFirst);
    void readEventsInSession(X11Connection::Session& session, std::vector<X11KeyEvent>& events);

    void run();
    void wake();

    // Dropped by the key thread as it ends, so that the connection is closed there.
    std::shared_ptr<X11Connection> connection_;
    const EventHandler handler_;

    struct Request {
        std::function<void(X11Connection::Session&)> body;
        bool done = false;
    };
    std::mutex requestMutex_;
    std::condition_variable requestDone_;
    std::vector<std::shared_ptr<Request>> requests_;
    bool keyThreadEnded_ = false;

    // Touched only on the key thread.
    std::map<X11KeyGrab, Held> held_;
    const void* preparedDisplay_ = nullptr;
    unsigned lockModifierMask_ = 0;
    unsigned numLockMask_ = 0;
    bool keyboardMapChanged_ = false;
    // Key codes now down, to tell the keyboard's auto-repeat from a new press.
    std::set<unsigned> keysDown_;

    int wakeFd_ = -1;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace ulvo::platform
