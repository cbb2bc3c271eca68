/*
 * Turns the events recorded in the simulated world's file into callbacks. Subscribing starts the
 * watcher and then reads the newest sequence number, which becomes the new subscription's starting
 * point. A check, from the watcher or from a direct caller, reads the world again and offers its
 * remembered events to the subscriber lists in sequence order. The delivery lock is taken before
 * the state lock, and the state lock is released before callbacks run.
 */
#include "Platform/Simulated/SimulatedSystemEventPlatform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedSystemEvents.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo::platform::sim {

// The callback uses this object's other members. The watcher is the last member declared, so they
// are constructed before it and destroyed after it.
SimulatedSystemEventPlatform::SimulatedSystemEventPlatform(SimulatedWorldFile world)
    : world_(std::move(world)),
      watcher_(std::make_unique<SimulatedWorldWatcher>(world_.path(), [this] { checkForEvents(); })) {}

SimulatedSystemEventPlatform::~SimulatedSystemEventPlatform() {
    watcher_->stop();
}

PlatformEventAvailability SimulatedSystemEventPlatform::availability() {
    std::lock_guard lock(stateMutex_);
    if (!watcherFailed_) return {};
    return {false, "The simulated world's folder (" + world_.path().parent_path().string() +
                       ") cannot be watched, so its events are not noticed"};
}

PlatformEventAvailability SimulatedSystemEventPlatform::wakeAvailability() {
    return availability();
}

PlatformEventAvailability SimulatedSystemEventPlatform::activationAvailability() {
    return availability();
}

PlatformEventAvailability SimulatedSystemEventPlatform::profileChangeAvailability() {
    return availability();
}

std::uint64_t SimulatedSystemEventPlatform::startWatchingAndReadSequence() {
    // The watch starts before the world is read: an event recorded after the reading is then
    // always noticed.
    const bool watching = watcher_->start();
    std::optional<std::uint64_t> sequence;
    try {
        sequence = lastSystemEventSequence(*world_.snapshot());
    } catch (const std::exception&) {
        // An unreadable world: start after the newest event seen before, if any.
    }
    std::lock_guard lock(stateMutex_);
    watcherFailed_ = !watching;
    // With no earlier sequence number either, the subscription starts after 0, so the events still
    // remembered count as new once the world can be read.
    if (!sequence) return lastSequence_.value_or(0);
    // Later readings are not stored here, because that could hide a replaced file from
    // checkForEvents(). With 9 stored and a new file at 2, storing 2 would make its test 2 < 2,
    // and older subscriptions would stay at 9.
    if (!lastSequence_) lastSequence_ = sequence;
    return *sequence;
}

PlatformEventSubscription SimulatedSystemEventPlatform::subscribeToWake(std::function<void()> onWake) {
    if (!onWake) return {};
    return wakeSubscribers_.add(std::move(onWake), startWatchingAndReadSequence());
}

PlatformEventSubscription SimulatedSystemEventPlatform::subscribeToActivation(std::function<void()> onActivation) {
    if (!onActivation) return {};
    return activationSubscribers_.add(std::move(onActivation), startWatchingAndReadSequence());
}

PlatformEventSubscription SimulatedSystemEventPlatform::subscribeToProfileChanges(
    std::function<void(DisplayID display)> onChange) {
    if (!onChange) return {};
    return profileChangeSubscribers_.add(std::move(onChange), startWatchingAndReadSequence());
}

void SimulatedSystemEventPlatform::checkForEvents() {
    // Taken before the world is read. Otherwise a slower thread could store the lower number of an
    // older snapshot after a newer one, which would look like a replaced file.
    const std::lock_guard delivery(deliveryMutex_);
    SimulatedWorldFile::Snapshot world;
    try {
        world = world_.snapshot();
    } catch (const std::exception&) {
        return;
    }
    const auto sequence = lastSystemEventSequence(*world);
    bool startedAgain = false;
    {
        // Held for the comparison only: a callback may subscribe or ask for availability, and both
        // lock this non-recursive mutex.
        std::lock_guard lock(stateMutex_);
        startedAgain = lastSequence_ && sequence < *lastSequence_;
        lastSequence_ = sequence;
    }
    if (startedAgain) {
        // The world file was replaced (deleted and made again) since the last look: everything
        // it records came after that look, so a subscription from before counts it as new.
        wakeSubscribers_.restartAbove(sequence);
        activationSubscribers_.restartAbove(sequence);
        profileChangeSubscribers_.restartAbove(sequence);
    }
    auto events = systemEvents(*world);
    // systemEvents() keeps the order of the file's array, so the order by sequence number is made
    // here.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
    // Old events are offered again on each check; the sequence number passed along lets a list
    // tell what a subscription has already had.
    for (const auto& event : events) {
        switch (event.kind) {
        case SimulatedSystemEventKind::wake: wakeSubscribers_.deliver(event.sequence); break;
        case SimulatedSystemEventKind::activation: activationSubscribers_.deliver(event.sequence); break;
        case SimulatedSystemEventKind::profileChange:
            profileChangeSubscribers_.deliver(event.sequence, event.display);
            break;
        }
    }
}

} // namespace ulvo::platform::sim
