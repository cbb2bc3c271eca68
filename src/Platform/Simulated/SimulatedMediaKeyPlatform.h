#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/MediaKeyPlatform.h"
#include "Platform/Shared/HandlerSlot.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

// The media keys of the simulated world: the keys are pressed by any process (`ulvo-sim media-key
// brightness-up`), and this object, while it runs, offers each press made after it started to
// its handler on a thread of its own (the world watcher's, standing in for the window system's
// key thread) and writes back whether the press was taken or passed on to the system. Whether it
// may run at all follows the world's accessibility permission and whether its input environment
// lets interception start (`ulvo-sim accessibility`, `ulvo-sim event-tap`).
class SimulatedMediaKeyPlatform final : public MediaKeyPlatform {
public:
    explicit SimulatedMediaKeyPlatform(SimulatedWorldFile world);
    SimulatedMediaKeyPlatform(const SimulatedMediaKeyPlatform&) = delete;
    SimulatedMediaKeyPlatform& operator=(const SimulatedMediaKeyPlatform&) = delete;
    // Stops interception and waits for the key thread.
    ~SimulatedMediaKeyPlatform() override;

    void setPressHandler(PressHandler handler) override;
    bool requiresAsynchronousReconciliation() const override { return true; }
    // `notPermitted` without the world's accessibility permission; `unavailable` when the world
    // cannot be read, its input environment refuses, or no watcher can run.
    MediaKeyTapStatus reconcile(bool enabled) override;

    // Whether interception runs now.
    bool isIntercepting() const;

    // The key thread's work, run whenever the world changes: offers the presses made since the
    // last look (and since interception started) in order and records their outcomes. Does nothing
    // while interception is off. Public so that a test can run it without waiting for the watcher.
    void offerNewPresses();

private:
    struct Worker;

    void offerNewPresses(Worker& worker);

    const SimulatedWorldFile world_;
    HandlerSlot<bool(MediaKey)> pressHandler_;
    // Serialises reconcile with itself and with tear-down.
    mutable std::mutex lifecycleLock_;
    std::shared_ptr<Worker> worker_;
};

} // namespace ulvo::platform::sim
