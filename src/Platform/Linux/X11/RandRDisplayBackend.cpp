#include "Platform/Linux/X11/RandRDisplayBackend.h"

#include <poll.h>

#include "Platform/Shared/DescriptorWatchThread.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/X11/RandRWireProtocol.h"
#include "Platform/Linux/X11/X11WireProtocol.h"

namespace ulvo::platform {

namespace {
// The RandR changes a snapshot depends on: screen size, CRTCs, outputs (connection, modes, primary)
// and output properties (a new EDID on a port that stays on: a kernel driver that reads another
// monitor's EDID on a port that stays on changes only the "EDID" property).
constexpr std::uint16_t randrSnapshotEventMask = randrScreenChangeNotifyMask | randrCrtcChangeNotifyMask |
                                                 randrOutputChangeNotifyMask | randrOutputPropertyNotifyMask;
} // namespace

// A thread with its own connection that calls `onChange` after every batch of
// RandR change events.
class RandRDisplayBackend::Watcher {
public:
    Watcher(std::shared_ptr<RandRConnection> connection, std::function<void()> onChange)
        : connection_(std::move(connection)), onChange_(std::move(onChange)) {}

    bool start() {
        return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
            auto separate = RandRConnection::open(connection_->displayName(), nullptr, connection_->limits());
            if (!separate) return std::nullopt;
            bool listening = false;
            separate->use([&](RandRConnection::Session& session) {
                session.send(
                    encodeRandRSelectInput(session.randrOpcode(), session.rootWindow(), randrSnapshotEventMask));
                listening = session.syncAndTakeError() == 0 && !session.lost();
            });
            if (!listening) return std::nullopt;
            // The thread keeps its own references: it may outlive this watcher when stopped from
            // inside onChange.
            const int descriptor = separate->descriptor();
            return DescriptorWatchThread::Watch{descriptor,
                                                [separate, onChange = onChange_](short events) {
                                                    bool ended = false;
                                                    const bool changed = separate->readRandREventsNow(ended);
                                                    if (ended || (events & (POLLHUP | POLLERR))) return false;
                                                    if (changed) onChange();
                                                    return true;
                                                },
                                                {},
                                                [separate]() mutable { separate.reset(); }};
        });
    }

    void stop() { thread_.stop(); }

private:
    std::shared_ptr<RandRConnection> connection_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

RandRDisplayBackend::RandRDisplayBackend(std::shared_ptr<RandRConnection> connection)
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
        const bool connected = connection_->use([&](RandRConnection::Session& session) {
            const auto generation = session.connectionGeneration();
            bool keptHere = false;
            {
                std::lock_guard lock(keptMutex_);
                keptHere = kept_ && kept_->connectionGeneration == generation;
            }
            if (listeningGeneration_ != generation) {
                // Sent before the read, so every change after the read is reported.
                session.send(
                    encodeRandRSelectInput(session.randrOpcode(), session.rootWindow(), randrSnapshotEventMask));
                listeningGeneration_ = generation;
                forgetKeptSnapshot();
            } else if (keptHere) {
                // One round trip: the server reports every change it made before answering it.
                session.syncAndTakeError();
            }
            const bool changed = session.takeRandREvents();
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
            if (session.takeRandREvents() || session.lost()) return;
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
    const bool connected = connection_->use([&](RandRConnection::Session& session) {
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
    connection_->use([&](RandRConnection::Session& session) {
        const auto state = readRandRScreenState(session, false);
        const auto main = state ? mainOutput(*state) : std::nullopt;
        const auto* mainCrtc = main ? crtcOfActiveOutput(*state, *main) : nullptr;
        session.clearErrors();
        const auto pointer =
            session.reply(session.send(encodeX11QueryPointer(session.rootWindow())), decodeX11QueryPointerReply);
        if (session.syncAndTakeError() != 0 || !pointer || !pointer->sameScreen) return;
        const int rootX = pointer->rootX;
        const int rootY = pointer->rootY;
        const double originX = mainCrtc ? mainCrtc->x : 0;
        const double originY = mainCrtc ? mainCrtc->y : 0;
        location = PlatformPoint{rootX - originX, rootY - originY};
    });
    return location;
}

RandRDisplayPlatform::RandRDisplayPlatform(std::shared_ptr<RandRConnection> connection)
    : SnapshotDisplayPlatform(std::make_shared<RandRDisplayBackend>(std::move(connection))) {}

} // namespace ulvo::platform
