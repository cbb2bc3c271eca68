#include "Platform/Simulated/SimulatedMediaKeyPlatform.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo::platform::sim {

namespace {

MediaKey platformMediaKeyOfSimulatedKey(SimulatedMediaKey key) {
    switch (key) {
    case SimulatedMediaKey::brightnessUp: return MediaKey::brightnessUp;
    case SimulatedMediaKey::brightnessDown: return MediaKey::brightnessDown;
    case SimulatedMediaKey::volumeUp: return MediaKey::volumeUp;
    case SimulatedMediaKey::volumeDown: return MediaKey::volumeDown;
    case SimulatedMediaKey::mute: return MediaKey::mute;
    }
    return MediaKey::mute;
}

} // namespace

struct SimulatedMediaKeyPlatform::Worker {
    // Serialises the offers, so that every press is offered once and in order.
    std::mutex offerLock;
    std::uint64_t lastOfferedSequence = 0;
    std::unique_ptr<SimulatedWorldWatcher> watcher;
};

SimulatedMediaKeyPlatform::SimulatedMediaKeyPlatform(SimulatedWorldFile world) : world_(std::move(world)) {}

SimulatedMediaKeyPlatform::~SimulatedMediaKeyPlatform() {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(lifecycleLock_);
        worker = std::move(worker_);
    }
    if (worker) worker->watcher->stop();
}

bool SimulatedMediaKeyPlatform::isIntercepting() const {
    std::lock_guard lock(lifecycleLock_);
    return worker_ != nullptr;
}

MediaKeyTapStatus SimulatedMediaKeyPlatform::reconcile(bool enabled) {
    std::lock_guard lock(lifecycleLock_);
    if (worker_) {
        worker_->watcher->stop();
        worker_.reset();
    }
    if (!enabled) return MediaKeyTapStatus::off;

    SimulatedWorldFile::Snapshot world;
    try {
        world = world_.snapshot();
    } catch (const SimulatedWorldError&) {
        return MediaKeyTapStatus::unavailable;
    }
    if (!isAccessibilityTrusted(*world)) return MediaKeyTapStatus::notPermitted;
    if (!isMediaKeyEventTapAvailable(*world)) return MediaKeyTapStatus::unavailable;

    auto worker = std::make_shared<Worker>();
    // Presses made before interception started went to the system; only later ones are offered.
    worker->lastOfferedSequence = lastMediaKeyPressSequence(*world);
    // The watcher stops (and waits for its thread) before the worker or this object goes, so both
    // outlive every call it makes. It never takes the lifecycle lock, which reconcile holds while
    // it stops the watcher.
    worker->watcher = std::make_unique<SimulatedWorldWatcher>(
        world_.path(), [this, offeringWorker = worker.get()] { offerNewPresses(*offeringWorker); });
    if (!worker->watcher->start()) return MediaKeyTapStatus::unavailable;
    worker_ = std::move(worker);
    return MediaKeyTapStatus::running;
}

void SimulatedMediaKeyPlatform::setPressHandler(PressHandler handler) {
    pressHandler_.set(std::move(handler));
}

void SimulatedMediaKeyPlatform::offerNewPresses() {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(lifecycleLock_);
        worker = worker_;
    }
    if (worker) offerNewPresses(*worker);
}

void SimulatedMediaKeyPlatform::offerNewPresses(Worker& worker) {
    std::lock_guard offering(worker.offerLock);
    std::vector<SimulatedMediaKeyPress> presses;
    try {
        presses = mediaKeyPresses(*world_.snapshot());
    } catch (const SimulatedWorldError&) {
        return;
    }
    std::vector<std::pair<std::uint64_t, SimulatedMediaKeyOutcome>> outcomes;
    for (const auto& press : presses) {
        if (press.sequence <= worker.lastOfferedSequence) continue;
        worker.lastOfferedSequence = press.sequence;
        const bool taken = pressHandler_.call(platformMediaKeyOfSimulatedKey(press.key));
        outcomes.emplace_back(press.sequence,
                              taken ? SimulatedMediaKeyOutcome::taken : SimulatedMediaKeyOutcome::passedThrough);
    }
    if (outcomes.empty()) return;
    try {
        world_.modify([&](nlohmann::json& world) {
            for (const auto& [sequence, outcome] : outcomes) recordMediaKeyOutcome(world, sequence, outcome);
        });
    } catch (const SimulatedWorldError&) {
        // The outcome is only a record for whoever looks at the world; the press itself was handled.
    }
}

} // namespace ulvo::platform::sim
