/*
 * Turns enabled bindings into platform key grabs and carries presses back to the activation
 * handler. reconcile() rebuilds a map from chord to binding id; chordPressed() looks a press up
 * there on the key thread and posts the id to the main queue. One mutex guards that map, and a
 * second one, inside the shared Delivery, guards the handler and the open flag that posted tasks
 * check.
 */
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"

#include <utility>

namespace ulvo {

platform::KeyChord keyChordOf(const HotKeyCombination& combination) {
    platform::KeyChord chord{combination.keyCode, 0};
    // Each modifier sets its bit, so order and repetition vanish: control, shift, control gives
    // the same chord as shift, control.
    for (const auto modifier : combination.modifiers) {
        switch (modifier) {
        case HotKeyModifier::control: chord.modifiers |= platform::keyChordModifier::control; break;
        case HotKeyModifier::option: chord.modifiers |= platform::keyChordModifier::option; break;
        case HotKeyModifier::command: chord.modifiers |= platform::keyChordModifier::command; break;
        case HotKeyModifier::shift: chord.modifiers |= platform::keyChordModifier::shift; break;
        }
    }
    return chord;
}

PlatformGlobalHotKeyRegistrar::PlatformGlobalHotKeyRegistrar(std::shared_ptr<platform::GlobalHotKeyPlatform> keys,
                                                             std::shared_ptr<MainQueue> mainQueue)
    : keys_(std::move(keys)), mainQueue_(std::move(mainQueue)) {
    // The platform keeps a raw `this`, which is why the destructor must take the handler back
    // first.
    keys_->setPressHandler([this](const platform::KeyChord& chord) { chordPressed(chord); });
}

PlatformGlobalHotKeyRegistrar::~PlatformGlobalHotKeyRegistrar() {
    // Returns once no press is being handed over any more.
    keys_->setPressHandler(nullptr);
    std::lock_guard lock(delivery_->mutex);
    // No new press can be posted by now; a task already queued finds the delivery closed or gone.
    delivery_->open = false;
    delivery_->handler = nullptr;
}

void PlatformGlobalHotKeyRegistrar::setActivationHandler(ActivationHandler handler) {
    std::lock_guard lock(delivery_->mutex);
    delivery_->handler = std::move(handler);
}

std::set<std::string> PlatformGlobalHotKeyRegistrar::registeredBindingIDs() const {
    std::lock_guard lock(mutex_);
    std::set<std::string> ids;
    for (const auto& [chord, id] : bindingIDsByChord_) ids.insert(id);
    return ids;
}

GlobalHotKeyRegistrationSummary PlatformGlobalHotKeyRegistrar::reconcile(
    const std::vector<GlobalHotKeyBinding>& bindings) {
    // Asked once for the whole list; a false answer fails the enabled bindings below without a
    // grab.
    bool platformAnswers = keys_->connect();
    unregisterAll();
    GlobalHotKeyRegistrationSummary summary;
    summary.isEnabled = true;
    for (const auto& binding : bindings) {
        if (!binding.enabled) continue;
        ++summary.requestedCount;
        const auto fail = [&](std::int32_t status) {
            summary.failures.push_back({binding.id, binding.combination.displayLabel(), status});
        };
        if (!platformAnswers) {
            fail(unavailableStatus);
            continue;
        }
        const auto chord = keyChordOf(binding.combination);
        {
            // The lock covers only the lookup and is released before grab(), so the key thread can
            // still look up presses while the platform is slow.
            std::lock_guard lock(mutex_);
            if (bindingIDsByChord_.contains(chord)) {
                fail(hotKeyAlreadyRegisteredStatus);
                continue;
            }
        }
        switch (keys_->grab(chord)) {
        case platform::KeyChordGrabOutcome::grabbed: {
            std::lock_guard lock(mutex_);
            // Recorded only after a successful grab, so a chord that failed does not count as
            // taken by this list.
            bindingIDsByChord_.emplace(chord, binding.id);
            break;
        }
        case platform::KeyChordGrabOutcome::heldElsewhere: fail(hotKeyAlreadyRegisteredStatus); break;
        case platform::KeyChordGrabOutcome::notOnKeyboard: fail(invalidHotKeyStatus); break;
        case platform::KeyChordGrabOutcome::unavailable:
            fail(unavailableStatus);
            platformAnswers = false;
            break;
        }
    }
    std::lock_guard lock(mutex_);
    // With three enabled bindings, two of them on one chord, and every grab succeeding, the
    // summary has 3 requested, 2 registered and 1 failure.
    summary.registeredCount = static_cast<int>(bindingIDsByChord_.size());
    return summary;
}

void PlatformGlobalHotKeyRegistrar::unregisterAll() {
    {
        std::lock_guard lock(mutex_);
        // Cleared before the grabs are released, so a press arriving in between finds no binding
        // and is ignored.
        bindingIDsByChord_.clear();
    }
    keys_->releaseAll();
}

void PlatformGlobalHotKeyRegistrar::chordPressed(const platform::KeyChord& chord) {
    std::string bindingID;
    {
        std::lock_guard lock(mutex_);
        const auto found = bindingIDsByChord_.find(chord);
        if (found == bindingIDsByChord_.end()) return;
        // The id is copied under the lock, since reconcile() may clear the map before the task
        // runs.
        bindingID = found->second;
    }
    mainQueue_->post([weakDelivery = std::weak_ptr<Delivery>(delivery_), bindingID = std::move(bindingID)] {
        const auto delivery = weakDelivery.lock();
        if (!delivery) return;
        ActivationHandler handler;
        {
            std::lock_guard lock(delivery->mutex);
            if (!delivery->open) return;
            // Copied so that it runs without the lock; a handler that calls setActivationHandler()
            // would otherwise deadlock.
            handler = delivery->handler;
        }
        if (handler) handler(bindingID);
    });
}

} // namespace ulvo
