#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/MainQueue.h"
#include "Models/ColorOutput/CursorDisplayTargetResolver.h"
#include "Models/DisplayID.h"

namespace ulvo {

// What the brightness and the volume admission routers share: a lock, the snapshot of the store's
// state that admission reads, at most one pending command per display, and the delivery of those
// commands to the main queue as one batch in ascending display-number order.
//
// Threads: admission runs on the key thread (the interceptor's), the rest on the main thread. The
// lock is never held across a call into the delivery handler, and admission never waits for the
// main thread: it only posts a block to the main queue, and at most one such block is outstanding
// while keys repeat. A block that runs after the router is gone does nothing.
//
// Own a router through a shared pointer (the delivery block holds it weakly).
template <typename Snapshot, typename Command>
class MediaKeyAdmissionRouterCore
    : public std::enable_shared_from_this<MediaKeyAdmissionRouterCore<Snapshot, Command>> {
public:
    using DeliveryHandler = std::function<void(const std::vector<Command>&)>;

    explicit MediaKeyAdmissionRouterCore(std::shared_ptr<MainQueue> mainQueue) : mainQueue_(std::move(mainQueue)) {}
    MediaKeyAdmissionRouterCore(const MediaKeyAdmissionRouterCore&) = delete;
    MediaKeyAdmissionRouterCore& operator=(const MediaKeyAdmissionRouterCore&) = delete;
    virtual ~MediaKeyAdmissionRouterCore() = default;

    // Main thread: replaces what admission reads.
    void setSnapshot(Snapshot snapshot) {
        std::lock_guard lock(lock_);
        snapshot_ = std::move(snapshot);
    }

    Snapshot snapshot() const {
        std::lock_guard lock(lock_);
        return snapshot_;
    }

    // Main thread: the receiver of every delivered batch.
    void setDeliveryHandler(DeliveryHandler handler) {
        std::lock_guard lock(lock_);
        deliveryHandler_ = std::move(handler);
    }

    // Main queue: takes the pending commands and, when there are any and a handler is installed,
    // hands them to it in one call.
    void deliverPendingCommands() {
        DeliveryHandler handler;
        std::vector<Command> batch;
        {
            std::lock_guard lock(lock_);
            batch = takeLocked();
            handler = deliveryHandler_;
        }
        if (handler && !batch.empty()) handler(batch);
    }

    // Main thread: removes and returns the pending commands (ascending display number) without
    // calling the handler. A delivery block already queued later finds nothing.
    std::vector<Command> takePendingCommands() {
        std::lock_guard lock(lock_);
        return takeLocked();
    }

    // Whether a delivery block is queued and has not yet run (nor been overtaken by a take).
    bool isDeliveryScheduled() const {
        std::lock_guard lock(lock_);
        return deliveryScheduled_;
    }

protected:
    // Key thread: runs `decide(snapshot, pendingCommands)` under the lock. When it answers true
    // (the key is taken) a delivery is scheduled unless one already is. Returns its answer.
    template <typename Decide>
    bool admitWith(Decide&& decide) {
        bool mustSchedule = false;
        {
            std::lock_guard lock(lock_);
            if (!decide(static_cast<const Snapshot&>(snapshot_), pendingCommands_)) return false;
            if (!deliveryScheduled_) {
                deliveryScheduled_ = true;
                mustSchedule = true;
            }
        }
        if (mustSchedule) {
            mainQueue_->post([weakRouter = this->weak_from_this()] {
                if (auto router = weakRouter.lock()) router->deliverPendingCommands();
            });
        }
        return true;
    }

    // admitWith for the display the key acts on (under the cursor, else the selected one):
    // `decide(target, reason, snapshot, pendingCommands)` runs only when the snapshot is ready and
    // names such a display; otherwise the key is not taken.
    template <typename Decide>
    bool admitForTargetDisplay(const std::optional<DisplayPoint>& cursorLocation, Decide&& decide) {
        return admitWith([&](const Snapshot& snapshot, std::map<DisplayID, Command>& pendingCommands) {
            if (!snapshot.isReady) return false;
            const auto resolution =
                CursorDisplayTargetResolver::resolve(cursorLocation, snapshot.displays, snapshot.selectedDisplayID);
            if (!resolution.display) return false;
            return decide(*resolution.display, resolution.reason, snapshot, pendingCommands);
        });
    }

private:
    std::vector<Command> takeLocked() {
        std::vector<Command> batch;
        batch.reserve(pendingCommands_.size());
        // The map is ordered by display number, which is the delivery order.
        for (auto& entry : pendingCommands_) batch.push_back(std::move(entry.second));
        pendingCommands_.clear();
        deliveryScheduled_ = false;
        return batch;
    }

    const std::shared_ptr<MainQueue> mainQueue_;
    mutable std::mutex lock_;
    Snapshot snapshot_;
    std::map<DisplayID, Command> pendingCommands_;
    bool deliveryScheduled_ = false;
    DeliveryHandler deliveryHandler_;
};

} // namespace ulvo
