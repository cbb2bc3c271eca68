#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ulvo {

// System events after which the known display hardware state is stale.
enum class DisplaySystemEvent {
    wake,
    screenParametersChanged,
};

// Keeps one installed observer alive; dropping it removes the observer.
using DisplayStoreObserverToken = std::shared_ptr<void>;

// Installs observers that call the handler on the main thread and returns their tokens.
using DisplaySystemEventObserverInstaller =
    std::function<std::vector<DisplayStoreObserverToken>(std::function<void(DisplaySystemEvent)>)>;
using DisplayProfileChangeObserverInstaller =
    std::function<std::vector<DisplayStoreObserverToken>(std::function<void()>)>;
using ApplicationActivationObserverInstaller = std::function<DisplayStoreObserverToken(std::function<void()>)>;
using SettingsChangeObserverInstaller = std::function<DisplayStoreObserverToken(std::function<void()>)>;

} // namespace ulvo
