#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace ulvo {

// Media-key interception over the simulated world: the keys are pressed by any process
// (`ulvo-sim media-key brightness-up`), and this interceptor, while it runs, offers each press
// made after it started to its handlers on a thread of its own (the world watcher's, standing in
// for the event tap's) and writes back whether the press was taken or passed on to the system.
// Whether it may run at all follows the world's accessibility permission and whether its input
// environment lets interception start (`ulvo-sim accessibility`, `ulvo-sim event-tap`).
class SimulatedMediaKeyInterceptor final : public MediaKeyInterceptorHandlers {
public:
    explicit SimulatedMediaKeyInterceptor(platform::sim::SimulatedWorldFile world);
    SimulatedMediaKeyInterceptor(const SimulatedMediaKeyInterceptor&) = delete;
    SimulatedMediaKeyInterceptor& operator=(const SimulatedMediaKeyInterceptor&) = delete;
    // Stops interception and waits for the key thread.
    ~SimulatedMediaKeyInterceptor() override;

    bool requiresAsynchronousReconciliation() const override { return true; }
    MediaKeyInterceptionStatus reconcile(bool enabled) override;

    // Whether interception runs now.
    bool isIntercepting() const;

    // The key thread's work, run whenever the world changes: offers the presses made since the
    // last look (and since interception started) in order and records their outcomes. Does nothing
    // while interception is off. Public so that a test can run it without waiting for the watcher.
    void offerNewPresses();

private:
    struct Worker;

    void offerNewPresses(Worker& worker);

    const platform::sim::SimulatedWorldFile world_;
    // Serialises reconcile with itself and with tear-down.
    mutable std::mutex lifecycleLock_;
    std::shared_ptr<Worker> worker_;
};

} // namespace ulvo
