#include "Platform/Linux/X11/RandRDisplayPlatform.h"

#include <poll.h>

#include "Platform/Shared/DescriptorWatchThread.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

// A thread with its own connection that calls `onChange` after every batch of
// RandR change events.
class RandRDisplayBackend::Watcher {
public:
    Watcher(std::shared_ptr<X11Connection> connection, std::function<void()> onChange)
        : connection_(std::move(connection)), onChange_(std::move(onChange)) {}

    bool start() {
        return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
            auto separate = connection_->openSeparate();
            if (!separate) return std::nullopt;
            Display* display = reinterpret_cast<Display*>(separate->display);
            const X11Library& xlib = *separate->library;
            const bool answered = connection_->withinBound(*separate, [&] {
                // Output property events too: a kernel driver that reads another monitor's EDID
                // on a port that stays on changes only the "EDID" property.
                xlib.XRRSelectInput(display, separate->rootWindow,
                                    RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask |
                                        RROutputPropertyNotifyMask);
                xlib.XSync(display, False);
            });
            if (!answered || separate->lost->load()) {
                X11Connection::closeSeparate(*separate);
                return std::nullopt;
            }
            // The thread keeps copies: it may outlive this watcher when
            // stopped from inside onChange.
            return DescriptorWatchThread::Watch{
                ConnectionNumber(display),
                [separate = *separate, onChange = onChange_](short events) {
                    return readEvents(separate, events, onChange);
                },
                // Events may already wait in Xlib's queue.
                [display, library = separate->library] { return library->XPending(display) > 0; },
                [separate = *separate]() mutable { X11Connection::closeSeparate(separate); }};
        });
    }

    void stop() { thread_.stop(); }

private:
    static bool readEvents(const X11Connection::Separate& separate, short events,
                           const std::function<void()>& onChange) {
        Display* display = reinterpret_cast<Display*>(separate.display);
        const X11Library& xlib = *separate.library;
        const int randrEvent = separate.randrEventBase;
        if (separate.lost->load()) return false;
        bool changed = false;
        while (!separate.lost->load() && xlib.XPending(display) > 0) {
            XEvent event;
            xlib.XNextEvent(display, &event);
            if (event.type == randrEvent + RRScreenChangeNotify) {
                xlib.XRRUpdateConfiguration(&event);
                changed = true;
            } else if (event.type == randrEvent + RRNotify) {
                changed = true;
            }
        }
        if (separate.lost->load() || (events & (POLLHUP | POLLERR))) return false;
        if (changed) onChange();
        return true;
    }

    std::shared_ptr<X11Connection> connection_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

namespace {
// The RandR changes a snapshot depends on: screen size, CRTCs, outputs (connection, modes, primary)
// and output properties (a new EDID on a port that stays on).
constexpr unsigned long randrSnapshotEventMask =
    RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask | RROutputPropertyNotifyMask;

// Takes every event that has reached the connection's queue; true when one came from RandR.
// Never waits: only what was already read from the socket (by the last round trip) is looked at.
bool takeRandREvents(X11Connection::Session& session) {
    Display* display = reinterpret_cast<Display*>(session.display());
    const X11Library& xlib = session.library();
    bool changed = false;
    while (!session.lost() && xlib.XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        xlib.XNextEvent(display, &event);
        // The connection asks for RandR events only; anything else is no change of the screen.
        changed = changed || event.type >= LASTEvent;
    }
    return changed;
}
} // namespace

RandRDisplayBackend::RandRDisplayBackend(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), watcher_(std::make_unique<Watcher>(connection_, [this] {
          // The watch's own connection heard of a change: the kept snapshot is not asked again.
          forgetKeptSnapshot();
          changed_.call();
      })) {}

void RandRDisplayBackend::forgetKeptSnapshot() {
    std::lock_guard lock(keptMutex_);
    kept_.reset();
}

RandRDisplayBackend::~RandRDisplayBackend() {
    watcher_->stop();
}

DisplaySnapshotReading RandRDisplayBackend::readSnapshot() {
    std::optional<DisplayConfigurationSnapshot> snapshot;
    // A configuration that changes under the read makes the server report an
    // error; the next read sees the new one.
    for (int attempt = 0; attempt < 3 && !snapshot; ++attempt) {
        const bool connected = connection_->use([&](X11Connection::Session& session) {
            Display* display = reinterpret_cast<Display*>(session.display());
            const X11Library& xlib = session.library();
            const auto generation = session.connectionGeneration();
            bool keptHere = false;
            {
                std::lock_guard lock(keptMutex_);
                keptHere = kept_ && kept_->connectionGeneration == generation;
            }
            if (listeningGeneration_ != generation) {
                // Sent before the read, so every change after the read is reported.
                xlib.XRRSelectInput(display, session.rootWindow(), randrSnapshotEventMask);
                listeningGeneration_ = generation;
                forgetKeptSnapshot();
            } else if (keptHere) {
                // One round trip: the server reports every change it made before answering it.
                xlib.XSync(display, False);
            }
            const bool changed = takeRandREvents(session);
            {
                std::lock_guard lock(keptMutex_);
                if (changed || session.lost() || (kept_ && kept_->connectionGeneration != generation)) kept_.reset();
                if (kept_) {
                    snapshot = kept_->snapshot;
                    return;
                }
            }
            const auto state = readRandRScreenState(session, true);
            if (!state) return;
            snapshot = randrSnapshot(*state);
            // A change reported during the read may have been read only in part: not kept.
            if (takeRandREvents(session) || session.lost()) return;
            std::lock_guard lock(keptMutex_);
            kept_ = KeptSnapshot{generation, *snapshot};
        });
        if (!connected) break;
    }
    if (!snapshot) return {DisplayErrorCode::invalidConnection, {}, {}};
    return {DisplayErrorCode::success, std::move(*snapshot), {}};
}

DisplayApplyResult RandRDisplayBackend::apply(const DesiredDisplayConfiguration& desired) {
    // Whatever comes of it, the next read asks the server.
    forgetKeptSnapshot();
    DisplayApplyResult result{DisplayErrorCode::invalidConnection, {}, false};
    const bool connected = connection_->use([&](X11Connection::Session& session) {
        const auto state = readRandRScreenState(session, false);
        if (!state) {
            result.error = DisplayErrorCode::failure;
            return;
        }
        const auto main = mainOutput(*state);
        for (const auto& output : state->outputs) {
            const auto* wanted = desired.output(output.id);
            if (!wanted) continue;
            const bool active = crtcOfActiveOutput(*state, output.id) != nullptr;
            if (wanted->enabled != active || (active && wanted->primary != (output.id == main))) {
                result = {DisplayErrorCode::cannotComplete, {}, true};
                return;
            }
        }
        const auto plan = planRandRConfiguration(*state, desired);
        if (const auto* error = std::get_if<std::int32_t>(&plan)) {
            result.error = *error;
            return;
        }
        result.error = applyRandRPlan(session, *state, std::get<RandRLayoutPlan>(plan));
    });
    forgetKeptSnapshot();
    if (!connected) return {DisplayErrorCode::invalidConnection, {}, false};
    return result;
}

bool RandRDisplayBackend::startWatching(std::function<void()> changed) {
    changed_.set(std::move(changed));
    return watcher_->start();
}

void RandRDisplayBackend::stopWatching() {
    watcher_->stop();
}

std::optional<PlatformPoint> RandRDisplayBackend::cursorLocation() {
    std::optional<PlatformPoint> location;
    connection_->use([&](X11Connection::Session& session) {
        Display* display = reinterpret_cast<Display*>(session.display());
        const X11Library& xlib = session.library();
        const auto state = readRandRScreenState(session, false);
        const auto main = state ? mainOutput(*state) : std::nullopt;
        const auto* mainCrtc = main ? crtcOfActiveOutput(*state, *main) : nullptr;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        session.clearErrors();
        const Bool sameScreen = xlib.XQueryPointer(display, session.rootWindow(), &root, &child, &rootX, &rootY,
                                                   &windowX, &windowY, &buttons);
        if (session.syncAndTakeError() != 0 || !sameScreen) return;
        const double originX = mainCrtc ? mainCrtc->x : 0;
        const double originY = mainCrtc ? mainCrtc->y : 0;
        location = PlatformPoint{rootX - originX, rootY - originY};
    });
    return location;
}

RandRDisplayPlatform::RandRDisplayPlatform(std::shared_ptr<X11Connection> connection)
    : SnapshotDisplayPlatform(std::make_shared<RandRDisplayBackend>(std::move(connection))) {}

} // namespace ulvo::platform
