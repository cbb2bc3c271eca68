#pragma once

#include <memory>

#include "Services/DisplayStore/DisplaySystemEvent.h"

namespace ulvo {

class MainQueue;
namespace platform {
class DisplayPlatform;
}

// The store's production display-event observers. The platform's reconfiguration notices (a
// display added, removed, moved, switched to another mode, made main) arrive on its watcher
// thread and become `screenParametersChanged` on the main thread, one per burst of notices. The
// display platform announces no wake of its own; a wake shows up here as the reconfiguration the
// displays make when they come back. The returned token keeps the observer; dropping it removes
// the callback.
DisplaySystemEventObserverInstaller makeSystemDisplayEventObserverInstaller(
    std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue);

} // namespace ulvo
