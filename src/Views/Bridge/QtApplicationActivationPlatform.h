#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "Platform/ApplicationActivationPlatform.h"
#include "Platform/Shared/PlatformEventSubscribers.h"

class QGuiApplication;
class QObject;

namespace ulvo {

// The application's activation on a desktop: the toolkit's application state turning active
// (the user brought one of its windows forward), which only the interface process can see. The
// interface hands it to the store's composition in place of the display backend's stand-in.
//
// One departure from the platform events' shared contract: the toolkit announces the state on
// the application's (main) thread, and the notice is delivered there, at once, rather than on a
// thread of its own. Listeners that post to the main queue, as the store's do, see no difference.
// Made, used and destroyed on the application's thread; subscriptions may outlive it.
class QtApplicationActivationPlatform final : public platform::ApplicationActivationPlatform {
public:
    explicit QtApplicationActivationPlatform(QGuiApplication* application);
    ~QtApplicationActivationPlatform() override;
    QtApplicationActivationPlatform(const QtApplicationActivationPlatform&) = delete;
    QtApplicationActivationPlatform& operator=(const QtApplicationActivationPlatform&) = delete;

    platform::PlatformEventAvailability activationAvailability() override;
    platform::PlatformEventSubscription subscribeToActivation(std::function<void()> onActivation) override;

private:
    QObject* receiver_;
    std::atomic<std::uint64_t> sequence_{0};
    platform::PlatformEventSubscribers<> subscribers_;
};

} // namespace ulvo
