#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/ApplicationActivationPlatform.h"
#include "Platform/DisplayProfileChangePlatform.h"
#include "Platform/Shared/PlatformEventSubscribers.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/SystemWakePlatform.h"

namespace ulvo::platform::sim {

class SimulatedWorldWatcher;

// The system's wake, the application's activation and display profile changes of the simulated
// world (SimulatedSystemEvents.h), made by any process with `ulvo-sim wake`, `ulvo-sim activate`
// and `ulvo-sim profile-changed N`. One object serves all three interfaces: the three events come
// from the same world file.
//
// The first subscription starts a watcher thread on the world file; from then on every event
// recorded in the world reaches the subscriptions on that thread, in the order the events were
// recorded. checkForEvents() delivers the same events on the calling thread, for tests that must
// not wait for another thread; an event reaches each subscription once, whichever delivers it.
// The world remembers the newest events only (systemEventLogCapacity); a subscriber that falls
// further behind gets the ones still remembered. A world file replaced by a new one (deleted and
// made again) is noticed when its count is lower than the one last seen, and its events reach
// the subscriptions as new ones. The watcher runs until this object is destroyed, which must not
// happen from inside one of its callbacks.
class SimulatedSystemEventPlatform final : public SystemWakePlatform,
                                           public ApplicationActivationPlatform,
                                           public DisplayProfileChangePlatform {
public:
    explicit SimulatedSystemEventPlatform(SimulatedWorldFile world = SimulatedWorldFile());
    ~SimulatedSystemEventPlatform() override;

    // Available unless the world's folder could not be watched; checkForEvents() still delivers
    // then.
    PlatformEventAvailability wakeAvailability() override;
    PlatformEventAvailability activationAvailability() override;
    PlatformEventAvailability profileChangeAvailability() override;

    PlatformEventSubscription subscribeToWake(std::function<void()> onWake) override;
    PlatformEventSubscription subscribeToActivation(std::function<void()> onActivation) override;
    PlatformEventSubscription subscribeToProfileChanges(std::function<void(DisplayID display)> onChange) override;

    // Delivers, on this thread, every event recorded since the subscriptions last got one. A
    // world that cannot be read delivers nothing.
    void checkForEvents();

    const SimulatedWorldFile& worldFile() const { return world_; }

private:
    PlatformEventAvailability availability();
    // Starts the watcher (once) and gives the sequence number of the newest event recorded by
    // now, which a new subscription starts after.
    std::uint64_t startWatchingAndReadSequence();

    SimulatedWorldFile world_;

    // Serialises deliveries: one event at a time, each subscriber's events in order. Recursive,
    // because a callback may check again.
    std::recursive_mutex deliveryMutex_;

    std::mutex stateMutex_;
    // The newest sequence number read from the world, to notice a world that starts again.
    std::optional<std::uint64_t> lastSequence_;
    bool watcherFailed_ = false;

    PlatformEventSubscribers<> wakeSubscribers_;
    PlatformEventSubscribers<> activationSubscribers_;
    PlatformEventSubscribers<DisplayID> profileChangeSubscribers_;

    std::unique_ptr<SimulatedWorldWatcher> watcher_;
};

} // namespace ulvo::platform::sim
