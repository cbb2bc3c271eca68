#include "Services/DisplayStore/SystemDisplayEventObservers.h"

#include <utility>

#include "Services/DisplayStore/DisplayReconfigurationEventForwarder.h"

namespace ulvo {

DisplaySystemEventObserverInstaller makeSystemDisplayEventObserverInstaller(
    std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue) {
    return [displayPlatform = std::move(displayPlatform),
            mainQueue = std::move(mainQueue)](std::function<void(DisplaySystemEvent)> handleEvent) {
        auto forwarder = DisplayReconfigurationEventForwarder::install(
            displayPlatform, mainQueue,
            [handleEvent = std::move(handleEvent)] { handleEvent(DisplaySystemEvent::screenParametersChanged); });
        std::vector<DisplayStoreObserverToken> tokens;
        if (forwarder->isRegistered()) {
            tokens.push_back(std::move(forwarder));
        }
        return tokens;
    };
}

} // namespace ulvo
