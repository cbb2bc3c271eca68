/*
 * Builds the installers that connect the desktop's announcements to handlers on the main thread.
 * Each make function returns a closure that shares ownership of its platform and queue; nothing is
 * subscribed until that closure is called with a handler. An event then travels from the
 * platform's callback through a task posted to the main queue, and the handler runs only if its
 * observer still exists. The observer is handed back as a token, so whoever keeps the token
 * decides how long delivery lasts.
 */
#include "Services/DisplayStore/SystemDisplayEventObservers.h"

#include <functional>
#include <utility>

#include "Foundation/MainQueue.h"
#include "Platform/ApplicationActivationPlatform.h"
#include "Platform/DisplayProfileChangePlatform.h"
#include "Platform/SettingsChangePlatform.h"
#include "Platform/SystemWakePlatform.h"
#include "Services/DisplayStore/DisplayReconfigurationEventForwarder.h"

namespace ulvo {

namespace {

// One platform subscription whose events reach a handler on the main thread. The subscription is
// cancelled before the handler goes, so no event is posted for a handler that is gone, and a call
// posted before the observer was dropped finds the handler gone and does nothing.
class MainThreadPlatformEventObserver {
public:
    using Subscribe = std::function<platform::PlatformEventSubscription(std::function<void()>)>;

    // Nothing when the platform's subscription holds nothing (it cannot see the event).
    static std::shared_ptr<MainThreadPlatformEventObserver> install(const Subscribe& subscribe,
                                                                    std::shared_ptr<MainQueue> mainQueue,
                                                                    std::function<void()> handler) {
        // The constructor is private, so std::make_shared could not call it; install stays the one
        // way to create an observer.
        auto observer = std::shared_ptr<MainThreadPlatformEventObserver>(new MainThreadPlatformEventObserver());
        // The handler gets a shared pointer of its own so that posted tasks can watch it weakly.
        // It is set before subscribing because an event may come in on another thread before
        // subscribe returns.
        observer->handler_ = std::make_shared<std::function<void()>>(std::move(handler));
        std::weak_ptr<std::function<void()>> weakHandler = observer->handler_;
        // The callback holds the handler weakly and never the observer. A strong reference would
        // let queued calls run the handler after its token was dropped.
        observer->subscription_ = subscribe([mainQueue = std::move(mainQueue), weakHandler] {
            mainQueue->post([weakHandler] {
                // The lock is taken inside the posted task, not when the event arrives, so a token
                // dropped between the two is noticed. The locked pointer also keeps the handler
                // alive while it runs, even if the handler drops its own observer.
                if (const auto handler = weakHandler.lock()) {
                    (*handler)();
                }
            });
        });
        if (!observer->subscription_.isActive()) {
            return nullptr;
        }
        return observer;
    }

    ~MainThreadPlatformEventObserver() { subscription_.cancel(); }
    MainThreadPlatformEventObserver(const MainThreadPlatformEventObserver&) = delete;
    MainThreadPlatformEventObserver& operator=(const MainThreadPlatformEventObserver&) = delete;

private:
    MainThreadPlatformEventObserver() = default;

    std::shared_ptr<std::function<void()>> handler_;
    platform::PlatformEventSubscription subscription_;
};

} // namespace

DisplaySystemEventObserverInstaller makeSystemDisplayEventObserverInstaller(
    std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue,
    std::shared_ptr<platform::SystemWakePlatform> wakePlatform) {
    // Each call of the returned closure makes its own subscriptions and gives zero to two tokens.
    // The captures are copied into install rather than moved, since the closure can be called
    // again.
    return [displayPlatform = std::move(displayPlatform), mainQueue = std::move(mainQueue),
            wakePlatform = std::move(wakePlatform)](std::function<void(DisplaySystemEvent)> handleEvent) {
        std::vector<DisplayStoreObserverToken> tokens;
        auto forwarder = DisplayReconfigurationEventForwarder::install(
            displayPlatform, mainQueue, [handleEvent] { handleEvent(DisplaySystemEvent::screenParametersChanged); });
        // An unregistered forwarder is not kept: it goes out of scope with this call, and the wake
        // subscription is still tried.
        if (forwarder->isRegistered()) {
            tokens.push_back(std::move(forwarder));
        }
        if (wakePlatform) {
            auto wake = MainThreadPlatformEventObserver::install(
                [wakePlatform](std::function<void()> onWake) {
                    return wakePlatform->subscribeToWake(std::move(onWake));
                },
                mainQueue, [handleEvent] { handleEvent(DisplaySystemEvent::wake); });
            if (wake) {
                tokens.push_back(std::move(wake));
            }
        }
        return tokens;
    };
}

DisplayProfileChangeObserverInstaller makeDisplayProfileChangeObserverInstaller(
    std::shared_ptr<platform::DisplayProfileChangePlatform> profileChanges, std::shared_ptr<MainQueue> mainQueue) {
    return
        [profileChanges = std::move(profileChanges), mainQueue = std::move(mainQueue)](std::function<void()> handler) {
            // Gives one token or an empty list; a missing platform and an inactive subscription
            // look the same to the caller.
            std::vector<DisplayStoreObserverToken> tokens;
            if (!profileChanges) {
                return tokens;
            }
            auto observer = MainThreadPlatformEventObserver::install(
                [profileChanges](std::function<void()> onChange) {
                    // The display's ID is dropped here to fit the handler without arguments that
                    // install expects.
                    return profileChanges->subscribeToProfileChanges(
                        [onChange = std::move(onChange)](platform::DisplayID) { onChange(); });
                },
                mainQueue, std::move(handler));
            if (observer) {
                tokens.push_back(std::move(observer));
            }
            return tokens;
        };
}

ApplicationActivationObserverInstaller makeApplicationActivationObserverInstaller(
    std::shared_ptr<platform::ApplicationActivationPlatform> activations, std::shared_ptr<MainQueue> mainQueue) {
    // The return type is spelled out because the two returns, nullptr and a shared pointer to the
    // observer, have different types that a lambda could not deduce as one.
    return [activations = std::move(activations),
            mainQueue = std::move(mainQueue)](std::function<void()> handler) -> DisplayStoreObserverToken {
        if (!activations) {
            return nullptr;
        }
        return MainThreadPlatformEventObserver::install(
            [activations](std::function<void()> onActivation) {
                return activations->subscribeToActivation(std::move(onActivation));
            },
            mainQueue, std::move(handler));
    };
}

SettingsChangeObserverInstaller makeSettingsChangeObserverInstaller(
    std::shared_ptr<platform::SettingsChangePlatform> settingsChanges, std::shared_ptr<MainQueue> mainQueue) {
    return [settingsChanges = std::move(settingsChanges),
            mainQueue = std::move(mainQueue)](std::function<void()> handler) -> DisplayStoreObserverToken {
        if (!settingsChanges) {
            return nullptr;
        }
        auto observer = MainThreadPlatformEventObserver::install(
            [settingsChanges](std::function<void()> onChange) {
                return settingsChanges->subscribeToSettingsChanges(std::move(onChange));
            },
            mainQueue, std::move(handler));
        // A folder that cannot be watched delivers nothing: the windows then read the settings
        // when they are shown, and no token claims a watch.
        if (!settingsChanges->settingsChangeAvailability().available) {
            // Availability is asked only after subscribing. Leaving here destroys the local
            // observer, whose destructor cancels the subscription just made.
            return nullptr;
        }
        return observer;
    };
}

} // namespace ulvo
