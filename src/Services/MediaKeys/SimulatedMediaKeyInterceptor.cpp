/*
 * Offers key presses recorded in a simulated world to the stored handlers and writes each answer
 * back into that world. Each successful start creates a worker that pairs a watcher with the
 * number of the last press offered; stopping discards both. The watcher's callback reads the
 * presses, skips those already covered by that number, offers the rest and records the outcomes
 * together. One lock guards the worker's lifetime and another, inside the worker, guards the
 * offering.
 */
#include "Services/MediaKeys/SimulatedMediaKeyInterceptor.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo {

struct SimulatedMediaKeyInterceptor::Worker {
    // Serialises the offers, so that every press is offered once and in order.
    std::mutex offerLock;
    // Highest press number dealt with in this run; guarded by the offer lock once the watcher has
    // started.
    std::uint64_t lastOfferedSequence = 0;
    std::unique_ptr<platform::sim::SimulatedWorldWatcher> watcher;
};

SimulatedMediaKeyInterceptor::SimulatedMediaKeyInterceptor(platform::sim::SimulatedWorldFile world)
    : world_(std::move(world)) {}

// The worker is moved out under the lock but stopped after it is released, so the wait for the
// watcher's thread does not hold up other users of the lock.
SimulatedMediaKeyInterceptor::~SimulatedMediaKeyInterceptor() {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(lifecycleLock_);
        worker = std::move(worker_);
    }
    if (worker) worker->watcher->stop();
}

bool SimulatedMediaKeyInterceptor::isIntercepting() const {
    std::lock_guard lock(lifecycleLock_);
    return worker_ != nullptr;
}

MediaKeyInterceptionStatus SimulatedMediaKeyInterceptor::reconcile(bool enabled) {
    std::lock_guard lock(lifecycleLock_);
    // A running watcher is stopped even when interception is to stay on, so enabling twice is a
    // restart with a fresh worker.
    if (worker_) {
        worker_->watcher->stop();
        worker_.reset();
    }
    if (!enabled) return MediaKeyInterceptionStatus::disabled;

    platform::sim::SimulatedWorldFile::Snapshot world;
    try {
        world = world_.snapshot();
    } catch (const platform::sim::SimulatedWorldError&) {
        return MediaKeyInterceptionStatus::unavailable;
    }
    // Permission is checked before the event tap, so a world that lacks both reports the missing
    // permission.
    if (!platform::sim::isAccessibilityTrusted(*world))
        return MediaKeyInterceptionStatus::accessibilityPermissionRequired;
    if (!platform::sim::isMediaKeyEventTapAvailable(*world)) return MediaKeyInterceptionStatus::unavailable;

    auto worker = std::make_shared<Worker>();
    // Presses made before interception started went to the system; only later ones are offered.
    worker->lastOfferedSequence = platform::sim::lastMediaKeyPressSequence(*world);
    // The watcher stops (and waits for its thread) before the worker or this object goes, so both
    // outlive every call it makes. It never takes the lifecycle lock, which reconcile holds while
    // it stops the watcher.
    worker->watcher = std::make_unique<platform::sim::SimulatedWorldWatcher>(
        world_.path(), [this, offeringWorker = worker.get()] { offerNewPresses(*offeringWorker); });
    // The worker is stored only after a successful start; a failed one is dropped here and
    // interception counts as off.
    if (!worker->watcher->start()) return MediaKeyInterceptionStatus::unavailable;
    worker_ = std::move(worker);
    return MediaKeyInterceptionStatus::ready;
}

// The copied pointer keeps the worker alive if a reconcile drops it meanwhile, and the lifecycle
// lock is free again before any handler runs.
void SimulatedMediaKeyInterceptor::offerNewPresses() {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(lifecycleLock_);
        worker = worker_;
    }
    if (worker) offerNewPresses(*worker);
}

void SimulatedMediaKeyInterceptor::offerNewPresses(Worker& worker) {
    std::lock_guard offering(worker.offerLock);
    std::vector<platform::sim::SimulatedMediaKeyPress> presses;
    // An unreadable world leaves the last number unchanged, so its presses can still be offered at
    // the next look.
    try {
        presses = platform::sim::mediaKeyPresses(*world_.snapshot());
    } catch (const platform::sim::SimulatedWorldError&) {
        return;
    }
    std::vector<std::pair<std::uint64_t, platform::sim::SimulatedMediaKeyOutcome>> outcomes;
    for (const auto& press : presses) {
        // With 7 as the last number, presses 6, 7, 8 and 9 lead to offers for 8 and 9 only. This
        // relies on the presses being listed in ascending order.
        if (press.sequence <= worker.lastOfferedSequence) continue;
        worker.lastOfferedSequence = press.sequence;
        bool taken = false;
        switch (press.key) {
        case platform::sim::SimulatedMediaKey::brightnessUp:
            taken = offerBrightnessPress(BrightnessHotKeyDirection::up);
            break;
        case platform::sim::SimulatedMediaKey::brightnessDown:
            taken = offerBrightnessPress(BrightnessHotKeyDirection::down);
            break;
        case platform::sim::SimulatedMediaKey::volumeUp: taken = offerVolumePress(VolumeMediaKeyAction::up); break;
        case platform::sim::SimulatedMediaKey::volumeDown: taken = offerVolumePress(VolumeMediaKeyAction::down); break;
        case platform::sim::SimulatedMediaKey::mute: taken = offerVolumePress(VolumeMediaKeyAction::mute); break;
        }
        outcomes.emplace_back(press.sequence, taken ? platform::sim::SimulatedMediaKeyOutcome::taken
                                                    : platform::sim::SimulatedMediaKeyOutcome::passedThrough);
    }
    // Writing outcomes changes the world, which can wake the watcher again; that look finds
    // nothing new and ends here instead of writing once more.
    if (outcomes.empty()) return;
    try {
        // All outcomes go into one modification, made after the handlers have answered, so no
        // handler runs inside it.
        world_.modify([&](nlohmann::json& world) {
            for (const auto& [sequence, outcome] : outcomes)
                platform::sim::recordMediaKeyOutcome(world, sequence, outcome);
        });
    } catch (const platform::sim::SimulatedWorldError&) {
        // The outcome is only a record for whoever looks at the world; the press itself was handled.
    }
}

} // namespace ulvo
