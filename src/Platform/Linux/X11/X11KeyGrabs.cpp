/*
 * Holds key grabs on the X root window and reports key events, doing the X work on one thread.
 * grab(), ungrab() and ungrabAll() queue a body and block until run() has dealt with it. Each turn
 * of run() prepares the session, runs the queued bodies, reads events, releases the waiting
 * callers, calls the handler and then sleeps in poll() until the server or the event descriptor
 * wakes it. The held keys and keyboard state belong to that thread and need no lock; the request
 * queue and the end flag are guarded by requestMutex_.
 */
#include "Platform/Linux/X11/X11KeyGrabs.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "Foundation/ThreadName.h"
#include "Platform/Linux/X11/X11Library.h"

#include <X11/keysym.h>

namespace ulvo::platform {

namespace {
// Modifier bits only: a key event's state also carries the pointer buttons held.
constexpr unsigned x11KeyEventModifierBits = 0xFF;

// The modifier bit Num Lock sets on this keyboard map; 0 when no modifier carries it.
unsigned numLockModifierMask(const X11Library& x, Display* display) {
    const KeyCode numLock = x.XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = x.XGetModifierMapping(display);
    if (!map) return 0;
    unsigned mask = 0;
    // The map has eight rows, one per modifier bit, of max_keypermod key codes each. With four
    // codes per row, a match at index 16 is row 4, so the mask is 1 << 4 = 0x10. Unused places
    // hold 0, so a keyboard without Num Lock (code 0) must not be searched for.
    for (int modifier = 0; modifier < 8 && numLock != 0 && mask == 0; ++modifier) {
        for (int index = 0; index < map->max_keypermod; ++index) {
            if (map->modifiermap[modifier * map->max_keypermod + index] == numLock) {
                mask = 1u << modifier;
                break;
            }
        }
    }
    x.XFreeModifiermap(map);
    return mask;
}
} // namespace

X11ConnectionLimits X11KeyGrabs::defaultLimits() {
    X11ConnectionLimits limits;
    limits.connect = std::chrono::seconds(1);
    limits.roundTrips = std::chrono::seconds(1);
    return limits;
}

std::unique_ptr<X11KeyGrabs> X11KeyGrabs::open(const std::optional<std::string>& displayName, EventHandler handler,
                                               std::string* error, X11ConnectionLimits limits) {
    auto connection = X11Connection::open(displayName, error, std::move(limits));
    if (!connection) return nullptr;
    std::unique_ptr<X11KeyGrabs> grabs(new X11KeyGrabs(std::move(connection), std::move(handler)));
    if (grabs->wakeFd_ < 0) {
        if (error) *error = "no event descriptor for the key thread";
        return nullptr;
    }
    // Started last, when every member run() uses exists. The raw pointer stays valid because the
    // destructor joins the thread.
    grabs->thread_ = std::thread([raw = grabs.get()] { raw->run(); });
    return grabs;
}

X11KeyGrabs::X11KeyGrabs(std::shared_ptr<X11Connection> connection, EventHandler handler)
    : connection_(std::move(connection)), handler_(std::move(handler)),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

X11KeyGrabs::~X11KeyGrabs() {
    // Set before the wake, so the thread sees it when poll() returns. The descriptor is closed
    // after the join, as the thread polls and reads it until then.
    stopping_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Runs the body on the key thread and returns once it is done, so the body may refer to the
// caller's locals. It must not be called from the key thread itself, for instance from the event
// handler: that thread would wait for its own next turn.
void X11KeyGrabs::runOnKeyThread(std::function<void(X11Connection::Session&)> body) {
    auto request = std::make_shared<Request>();
    request->body = std::move(body);
    {
        std::lock_guard lock(requestMutex_);
        // Checked under the mutex that run() holds while it ends: a request is either turned away
        // here or marked done there, so no caller waits for a thread that is gone.
        if (keyThreadEnded_) return;
        requests_.push_back(request);
    }
    wake();
    std::unique_lock lock(requestMutex_);
    requestDone_.wait(lock, [&] { return request->done; });
}

X11KeyGrabOutcome X11KeyGrabs::grab(const X11KeyGrab& key) {
    // This answer stands when the body does not run, because the thread has ended or the session
    // is lost.
    auto outcome = X11KeyGrabOutcome::failed;
    runOnKeyThread([&](X11Connection::Session& session) {
        if (held_.contains(key)) {
            outcome = X11KeyGrabOutcome::grabbed;
            return;
        }
        Held held;
        outcome = grabInSession(session, key, held);
        if (outcome == X11KeyGrabOutcome::grabbed) held_.emplace(key, std::move(held));
    });
    return outcome;
}

void X11KeyGrabs::ungrab(const X11KeyGrab& key) {
    runOnKeyThread([&](X11Connection::Session& session) {
        const auto found = held_.find(key);
        if (found == held_.end()) return;
        ungrabInSession(session, found->second);
        session.syncAndTakeError();
        held_.erase(found);
    });
}

void X11KeyGrabs::ungrabAll() {
    runOnKeyThread([&](X11Connection::Session& session) {
        if (held_.empty()) return;
        for (const auto& [key, held] : held_) ungrabInSession(session, held);
        session.syncAndTakeError();
        held_.clear();
    });
}

// Brings the modifier masks and grabs in line with the current connection and keyboard map; it
// returns at once when neither has changed. The masks are worked out before the regrab, which
// builds its variants from them.
void X11KeyGrabs::prepareSession(X11Connection::Session& session) {
    if (session.display() == preparedDisplay_ && !keyboardMapChanged_) return;
    const auto& x = session.library();
    Display* display = session.display();
    const bool sameConnection = session.display() == preparedDisplay_;
    if (!sameConnection) {
        // A held key then repeats as presses alone, without a release between them, so a press
        // of a key already down is the keyboard's auto-repeat.
        x.XkbSetDetectableAutoRepeat(display, True, nullptr);
        // Releases on the old connection may have been missed, and a key left in this set would
        // make its next press look like a repeat.
        keysDown_.clear();
    }
    numLockMask_ = numLockModifierMask(x, display);
    lockModifierMask_ = LockMask | numLockMask_;
    preparedDisplay_ = display;
    keyboardMapChanged_ = false;
    // A new connection holds no grab yet; a new keyboard map may put the symbols on other keys.
    regrabInSession(session, sameConnection);
}

void X11KeyGrabs::regrabInSession(X11Connection::Session& session, bool releaseFirst) {
    for (auto entry = held_.begin(); entry != held_.end();) {
        // The server sends a new map whenever another keyboard device types, mostly with the
        // same keys: a grab whose keys did not move stays, so no press falls between a release
        // and a new grab.
        const auto planned = plannedServerGrabs(session, entry->first);
        if (releaseFirst && planned && planned->serverGrabs == entry->second.serverGrabs) {
            ++entry;
            continue;
        }
        // On a new connection there is nothing to release. On the same one the old key codes must
        // go before the record of them is overwritten.
        if (releaseFirst) ungrabInSession(session, entry->second);
        Held renewed;
        if (grabInSession(session, entry->first, renewed) == X11KeyGrabOutcome::grabbed) {
            entry->second = std::move(renewed);
            ++entry;
        } else {
            // A key that cannot be grabbed again leaves the record, so a later grab() asks the
            // server instead of answering from held_.
            entry = held_.erase(entry);
        }
    }
}

// Works out the server grabs one key needs, without asking for them. The server matches modifiers
// exactly, so each state of Caps Lock and Num Lock needs a grab of its own: for Super (0x40) with
// Num Lock on 0x10 the masks are 0x40, 0x42, 0x50 and 0x52.
std::optional<X11KeyGrabs::Held> X11KeyGrabs::plannedServerGrabs(X11Connection::Session& session,
                                                                 const X11KeyGrab& key) const {
    const KeyCode code = session.library().XKeysymToKeycode(session.display(), key.keysym);
    if (code == 0) return std::nullopt;
    Held planned;
    const auto add = [&](unsigned mask) {
        for (const auto& [plannedCode, plannedMask] : planned.serverGrabs) {
            // Drops duplicates: with no Num Lock modifier the list below is 0, 2, 0, 2, and two
            // grabs remain.
            if (plannedMask == mask) return;
        }
        planned.serverGrabs.emplace_back(code, mask);
    };
    if (key.anyModifiers) {
        add(AnyModifier);
    } else {
        const unsigned wanted = key.modifiers & ~lockModifierMask_;
        for (const unsigned lock : {0u, unsigned(LockMask), numLockMask_, unsigned(LockMask) | numLockMask_})
            add(wanted | lock);
    }
    return planned;
}

X11KeyGrabOutcome X11KeyGrabs::grabInSession(X11Connection::Session& session, const X11KeyGrab& key, Held& held) {
    auto planned = plannedServerGrabs(session, key);
    if (!planned) return X11KeyGrabOutcome::keyNotOnKeyboard;
    held = std::move(*planned);
    // An error left from earlier requests would otherwise be counted against this key.
    session.clearErrors();
    for (const auto& [code, mask] : held.serverGrabs) {
        session.library().XGrabKey(session.display(), static_cast<int>(code), mask, session.rootWindow(), False,
                                   GrabModeAsync, GrabModeAsync);
    }
    // XGrabKey reports nothing itself; a refusal comes back later as an X error, so the outcome is
    // known only after this round trip.
    const int error = session.syncAndTakeError();
    if (error == 0 && !session.lost()) return X11KeyGrabOutcome::grabbed;
    // One refused variant refuses the key: the variants that were granted go back.
    ungrabInSession(session, held);
    session.syncAndTakeError();
    held.serverGrabs.clear();
    return error == BadAccess ? X11KeyGrabOutcome::heldByAnotherClient : X11KeyGrabOutcome::failed;
}

void X11KeyGrabs::ungrabInSession(X11Connection::Session& session, const Held& held) {
    for (const auto& [code, mask] : held.serverGrabs)
        session.library().XUngrabKey(session.display(), static_cast<int>(code), mask, session.rootWindow());
}

void X11KeyGrabs::readEventsInSession(X11Connection::Session& session, std::vector<X11KeyEvent>& events) {
    const auto& x = session.library();
    Display* display = session.display();
    for (;;) {
        // XPending is asked first because XNextEvent blocks when the queue is empty.
        while (!session.lost() && x.XPending(display) > 0) {
            XEvent event;
            x.XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                if (event.xmapping.request == MappingKeyboard || event.xmapping.request == MappingModifier) {
                    // Xlib keeps its own copy of the map; without the refresh, later symbol and
                    // key code lookups would use the old one. The grabs follow once the queue is
                    // drained.
                    x.XRefreshKeyboardMapping(&event.xmapping);
                    keyboardMapChanged_ = true;
                }
                continue;
            }
            if (event.type != KeyPress && event.type != KeyRelease) continue;
            X11KeyEvent key;
            key.pressed = event.type == KeyPress;
            key.keysym = static_cast<std::uint32_t>(x.XLookupKeysym(&event.xkey, 0));
            // The lock bits are removed for the reader of the event, but kept in the state below,
            // since each held variant names its lock bits. With Num Lock on 0x10, a state of 0x50
            // is reported as 0x40 and matches the variant 0x50.
            key.modifiers = event.xkey.state & x11KeyEventModifierBits & ~lockModifierMask_;
            const unsigned state = event.xkey.state & x11KeyEventModifierBits;
            for (const auto& [grabbed, held] : held_) {
                for (const auto& [code, mask] : held.serverGrabs) {
                    if (code == event.xkey.keycode && (mask == AnyModifier || mask == state)) key.grab = grabbed;
                }
            }
            if (key.pressed) {
                // insert() reports false when the key code is already in the set, which means the
                // key went down before and has not been released since.
                key.repeated = !keysDown_.insert(event.xkey.keycode).second;
            } else {
                keysDown_.erase(event.xkey.keycode);
            }
            events.push_back(key);
        }
        // Following a new map takes round trips, which can queue more events: read those too, or
        // they would wait for the next event to arrive.
        if (!keyboardMapChanged_ || session.lost()) break;
        // This also resets the flag, so the loop ends after the next drain unless yet another map
        // arrives.
        prepareSession(session);
    }
}

void X11KeyGrabs::run() {
    nameCurrentThread("Ulvo.X11Keys");
    while (!stopping_) {
        std::vector<std::shared_ptr<Request>> requests;
        {
            std::lock_guard lock(requestMutex_);
            // Takes the whole queue at once, so the bodies run without the lock and callers can go
            // on queueing.
            requests.swap(requests_);
        }
        int fd = -1;
        std::vector<X11KeyEvent> events;
        connection_->use([&](X11Connection::Session& session) {
            prepareSession(session);
            for (const auto& request : requests) {
                // A body skipped for a lost session is still marked done below, so its caller
                // returns instead of waiting for a new connection.
                if (!session.lost()) request->body(session);
            }
            // The requests' round trips may have queued key events: read them now, as the wait
            // below sees only what is still to come.
            readEventsInSession(session, events);
            if (session.lost()) {
                // A later connection may get a Display at the same address; forgetting this one
                // makes prepareSession() set that one up from the start.
                preparedDisplay_ = nullptr;
            } else {
                fd = ConnectionNumber(session.display());
            }
        });
        if (!requests.empty()) {
            std::lock_guard lock(requestMutex_);
            // Marked under the mutex, so a caller cannot miss the notification between testing
            // done and going to sleep. This comes before the handler calls, which may take long.
            for (const auto& request : requests) request->done = true;
            requestDone_.notify_all();
        }
        for (const auto& event : events) {
            if (stopping_) break;
            if (handler_) handler_(event);
        }
        if (stopping_) break;
        pollfd descriptors[2] = {{wakeFd_, POLLIN, 0}, {fd, POLLIN, 0}};
        // Without a connection, try to connect again every few seconds.
        const int ready = ::poll(descriptors, fd >= 0 ? 2 : 1, fd >= 0 ? -1 : 3000);
        if (ready < 0 && errno != EINTR) break;
        if (descriptors[0].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading resets the counter to zero; left unread, it would make every later poll()
            // return at once. Several wakes add up to one read, which is enough because the next
            // turn takes all queued requests. A wake sent before poll() is not lost, as the
            // counter stays readable.
            [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
        }
    }
    // Released and confirmed before the connection closes: the server notices a closed
    // connection only later, and another client may want the keys at once.
    if (!held_.empty()) {
        connection_->use([&](X11Connection::Session& session) {
            // If the connection was replaced since the last turn, the recorded grabs went with the
            // old one and there is nothing to release on this one.
            if (session.display() == preparedDisplay_) {
                for (const auto& [key, held] : held_) ungrabInSession(session, held);
                session.syncAndTakeError();
            }
        });
        held_.clear();
    }
    connection_.reset();
    std::lock_guard lock(requestMutex_);
    keyThreadEnded_ = true;
    // Requests queued after the last swap are let go without running, and the flag turns away
    // later ones.
    for (const auto& request : requests_) request->done = true;
    requests_.clear();
    requestDone_.notify_all();
}

void X11KeyGrabs::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

} // namespace ulvo::platform
