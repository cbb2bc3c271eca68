/*
 * Keeps two records of the same hot keys in step, the grabs held on the X server and the map from
 * grab to binding id. reconcile() empties both and fills them again in list order; from then on
 * the key thread looks each press up in the map and posts a task that calls the handler. mutex_
 * guards the map, while the handler sits in the shared Delivery under a mutex of its own, so a
 * posted task needs nothing from the registrar itself.
 */
#include "Services/HotKeys/X11GlobalHotKeyRegistrar.h"

#include <utility>

#include "Platform/Linux/X11/X11KeyGrabs.h"
#include "Services/HotKeys/X11HotKeyMapping.h"

namespace ulvo {

X11GlobalHotKeyRegistrar::X11GlobalHotKeyRegistrar(std::optional<std::string> displayName,
                                                   std::shared_ptr<MainQueue> mainQueue,
                                                   platform::X11ConnectionLimits limits)
    : displayName_(std::move(displayName)), limits_(std::move(limits)), mainQueue_(std::move(mainQueue)) {}

X11GlobalHotKeyRegistrar::~X11GlobalHotKeyRegistrar() {
    // Stops the key thread and releases the keys before the registrations go.
    grabs_.reset();
    // Waits for a task that is copying the handler; one that starts later finds the delivery
    // closed or already freed.
    std::lock_guard lock(delivery_->mutex);
    delivery_->open = false;
    delivery_->handler = nullptr;
}

void X11GlobalHotKeyRegistrar::setActivationHandler(ActivationHandler handler) {
    // The handler is read when a posted task runs, so presses still queued go to the new one.
    std::lock_guard lock(delivery_->mutex);
    delivery_->handler = std::move(handler);
}

std::set<std::string> X11GlobalHotKeyRegistrar::registeredBindingIDs() const {
    std::lock_guard lock(mutex_);
    std::set<std::string> ids;
    for (const auto& [grab, id] : bindingIDsByGrab_) ids.insert(id);
    return ids;
}

GlobalHotKeyRegistrationSummary X11GlobalHotKeyRegistrar::reconcile(const std::vector<GlobalHotKeyBinding>& bindings) {
    if (!grabs_) {
        grabs_ = platform::X11KeyGrabs::open(
            displayName_, [this](const platform::X11KeyEvent& event) { keyEvent(event); }, nullptr, limits_);
    }
    // Without this, a binding kept from the last call would find its own grab in the map and fail
    // as already registered.
    unregisterAll();
    GlobalHotKeyRegistrationSummary summary;
    summary.isEnabled = true;
    bool serverAnswers = grabs_ != nullptr;
    for (const auto& binding : bindings) {
        if (!binding.enabled) continue;
        ++summary.requestedCount;
        const auto fail = [&](std::int32_t status) {
            summary.failures.push_back({binding.id, binding.combination.displayLabel(), status});
        };
        if (!serverAnswers) {
            fail(unavailableStatus);
            continue;
        }
        const auto grab = x11KeyGrab(binding.combination);
        if (!grab) {
            fail(invalidHotKeyStatus);
            continue;
        }
        {
            // Released before the grab below, which waits for the server, so the key thread can
            // look up other presses meanwhile.
            std::lock_guard lock(mutex_);
            if (bindingIDsByGrab_.contains(*grab)) {
                fail(hotKeyAlreadyRegisteredStatus);
                continue;
            }
        }
        switch (grabs_->grab(*grab)) {
        case platform::X11KeyGrabOutcome::grabbed: {
            std::lock_guard lock(mutex_);
            bindingIDsByGrab_.emplace(*grab, binding.id);
            break;
        }
        case platform::X11KeyGrabOutcome::heldByAnotherClient: fail(hotKeyAlreadyRegisteredStatus); break;
        case platform::X11KeyGrabOutcome::keyNotOnKeyboard: fail(invalidHotKeyStatus); break;
        case platform::X11KeyGrabOutcome::failed:
            fail(unavailableStatus);
            serverAnswers = false;
            break;
        }
    }
    std::lock_guard lock(mutex_);
    summary.registeredCount = static_cast<int>(bindingIDsByGrab_.size());
    return summary;
}

void X11GlobalHotKeyRegistrar::unregisterAll() {
    {
        // The map goes first: a press read before the server lets go of the key finds no entry and
        // is dropped.
        std::lock_guard lock(mutex_);
        bindingIDsByGrab_.clear();
    }
    if (grabs_) grabs_->ungrabAll();
}

void X11GlobalHotKeyRegistrar::keyEvent(const platform::X11KeyEvent& event) {
    // A hot key fires when it goes down, not again while it is held.
    if (!event.pressed || event.repeated || !event.grab) return;
    std::string bindingID;
    {
        std::lock_guard lock(mutex_);
        const auto found = bindingIDsByGrab_.find(*event.grab);
        if (found == bindingIDsByGrab_.end()) return;
        bindingID = found->second;
    }
    mainQueue_->post([weakDelivery = std::weak_ptr<Delivery>(delivery_), bindingID = std::move(bindingID)] {
        const auto delivery = weakDelivery.lock();
        if (!delivery) return;
        // Copied out so that the handler runs with the mutex free; it may then call
        // setActivationHandler() without deadlocking.
        ActivationHandler handler;
        {
            std::lock_guard lock(delivery->mutex);
            if (!delivery->open) return;
            handler = delivery->handler;
        }
        if (handler) handler(bindingID);
    });
}

} // namespace ulvo
