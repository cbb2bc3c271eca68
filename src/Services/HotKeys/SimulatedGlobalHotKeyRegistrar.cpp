/*
 * Registers bindings in a map only and learns of presses from the simulated world's record. The
 * watcher calls checkForPresses(), which reads a snapshot, takes the presses numbered after the
 * last one seen, matches them to bindings and posts their ids to the main queue. lookMutex_ keeps
 * whole looks in order, mutex_ guards the map and the last seen number, and the Delivery has its
 * own lock for the handler.
 */
#include "Services/HotKeys/SimulatedGlobalHotKeyRegistrar.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo {
namespace {

// An empty result means the world could not be read, which checkForPresses() treats differently
// from a sequence of 0.
std::optional<std::uint64_t> latestRecordedPress(const platform::sim::SimulatedWorldFile& world) {
    try {
        return platform::sim::lastHotKeyPressSequence(*world.snapshot());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The latest press already recorded becomes the baseline, so presses from before the registrar
// existed are not delivered. Watching starts with reconcile().
SimulatedGlobalHotKeyRegistrar::SimulatedGlobalHotKeyRegistrar(platform::sim::SimulatedWorldFile world,
                                                               std::shared_ptr<MainQueue> mainQueue)
    : world_(std::move(world)), mainQueue_(std::move(mainQueue)), lastSeenPress_(latestRecordedPress(world_)),
      watcher_(world_.path(), [this] { checkForPresses(); }) {}

SimulatedGlobalHotKeyRegistrar::~SimulatedGlobalHotKeyRegistrar() {
    // Stopped before the delivery closes, because the watcher's callback uses this object.
    watcher_.stop();
    std::lock_guard lock(delivery_->mutex);
    delivery_->open = false;
    delivery_->handler = nullptr;
}

void SimulatedGlobalHotKeyRegistrar::setActivationHandler(ActivationHandler handler) {
    std::lock_guard lock(delivery_->mutex);
    delivery_->handler = std::move(handler);
}

std::set<std::string> SimulatedGlobalHotKeyRegistrar::registeredBindingIDs() const {
    std::lock_guard lock(mutex_);
    std::set<std::string> ids;
    for (const auto& [key, id] : bindingIDsByKey_) {
        ids.insert(id);
    }
    return ids;
}

GlobalHotKeyRegistrationSummary SimulatedGlobalHotKeyRegistrar::reconcile(
    const std::vector<GlobalHotKeyBinding>& bindings) {
    GlobalHotKeyRegistrationSummary summary;
    summary.isEnabled = true;
    {
        // Held for the whole rebuild, so a look on another thread sees the old set or the new one,
        // never a half-filled map.
        std::lock_guard lock(mutex_);
        bindingIDsByKey_.clear();
        for (const auto& binding : bindings) {
            if (!binding.enabled) {
                continue;
            }
            ++summary.requestedCount;
            // emplace() keeps an existing entry, so of two enabled bindings with an equal key the
            // first in the list stays and the second is reported as a failure.
            if (!bindingIDsByKey_.emplace(HotKeyRegistrationKey::of(binding.combination), binding.id).second) {
                summary.failures.push_back(GlobalHotKeyRegistrationFailure{
                    binding.id, binding.combination.displayLabel(), hotKeyAlreadyRegisteredStatus});
            }
        }
        summary.registeredCount = static_cast<int>(bindingIDsByKey_.size());
    }
    // Without a watcher presses are still delivered whenever checkForPresses() runs.
    (void)watcher_.start();
    return summary;
}

void SimulatedGlobalHotKeyRegistrar::unregisterAll() {
    std::lock_guard lock(mutex_);
    // The last seen number is left alone, and looks keep moving it on, so a press they see while
    // nothing is registered is not delivered after a later reconcile().
    bindingIDsByKey_.clear();
}

bool SimulatedGlobalHotKeyRegistrar::isWatching() const {
    return watcher_.isRunning();
}

void SimulatedGlobalHotKeyRegistrar::checkForPresses() {
    // One look at a time, from reading the world to posting: a look that read the world earlier
    // than another must not run after it, or its older snapshot would look like a reset world and
    // deliver presses again, or post them out of order.
    std::lock_guard look(lookMutex_);
    platform::sim::SimulatedWorldFile::Snapshot snapshot;
    try {
        snapshot = world_.snapshot();
    } catch (const std::exception&) {
        // The last seen number is unchanged, so the next readable look picks up the presses missed
        // here.
        return;
    }
    std::vector<std::string> pressedBindingIDs;
    {
        // Taken inside lookMutex_; code that needs both must keep this order.
        std::lock_guard lock(mutex_);
        if (!lastSeenPress_) {
            // The world could not be read when the registrar was made: only later presses count.
            lastSeenPress_ = platform::sim::lastHotKeyPressSequence(*snapshot);
            return;
        }
        // If 7 was the last press seen and the world now ends at 2, the count restarts from 0 and
        // presses 1 and 2 are delivered.
        if (platform::sim::lastHotKeyPressSequence(*snapshot) < *lastSeenPress_) {
            // The world was reset and numbers its presses afresh.
            lastSeenPress_ = 0;
        }
        for (const auto& press : platform::sim::hotKeyPressesAfter(*snapshot, *lastSeenPress_)) {
            *lastSeenPress_ = press.sequence;
            // Rebuilt as a combination so that the press goes through the same key function as the
            // bindings in reconcile().
            HotKeyCombination combination{press.keyCode, "", {}};
            for (const auto& name : press.modifiers) {
                // A modifier name that has no HotKeyModifier is skipped, and the press is matched
                // on the remaining ones.
                if (auto modifier = fromRawValue<HotKeyModifier>(name)) {
                    combination.modifiers.push_back(*modifier);
                }
            }
            // Matched against the bindings registered at the time of this look, not when the key
            // was pressed.
            const auto found = bindingIDsByKey_.find(HotKeyRegistrationKey::of(combination));
            if (found != bindingIDsByKey_.end()) {
                pressedBindingIDs.push_back(found->second);
            }
        }
    }
    // Posted after mutex_ is released but still under lookMutex_, which keeps presses from
    // successive looks in order.
    for (auto& bindingID : pressedBindingIDs) {
        mainQueue_->post([weakDelivery = std::weak_ptr<Delivery>(delivery_), bindingID = std::move(bindingID)] {
            const auto delivery = weakDelivery.lock();
            if (!delivery) {
                return;
            }
            ActivationHandler handler;
            {
                std::lock_guard lock(delivery->mutex);
                if (!delivery->open) {
                    return;
                }
                // Copied so that the handler runs unlocked and may itself replace the handler.
                handler = delivery->handler;
            }
            if (handler) {
                handler(bindingID);
            }
        });
    }
}

} // namespace ulvo
