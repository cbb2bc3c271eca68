#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "Platform/DisplayTypes.h"

namespace ulvo {

class MainQueue;
namespace platform {
class DisplayPlatform;
}

// Turns the display platform's reconfiguration notices into one main-thread call per burst: the
// notices of a reconfiguration arrive on the platform's watcher thread, one per touched display,
// and every notice that finds no call pending posts one to the main queue. What the store does with
// the call (debounce, invalidate) happens there, never on the watcher thread.
//
// Registered while the object lives; destroying it removes the callback. A call already posted
// still runs, and does nothing once its forwarder is gone.
class DisplayReconfigurationEventForwarder : public std::enable_shared_from_this<DisplayReconfigurationEventForwarder> {
public:
    // Registers the callback and, with `startWatcher`, starts the platform's watcher so that
    // changes made by other processes arrive without polling (without it, notices come whenever
    // someone calls checkForReconfiguration()). Nothing is registered when the platform refuses
    // the callback; `isRegistered()` then says so.
    static std::shared_ptr<DisplayReconfigurationEventForwarder> install(
        std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue,
        std::function<void()> onReconfigured, bool startWatcher = true);

    DisplayReconfigurationEventForwarder(const DisplayReconfigurationEventForwarder&) = delete;
    DisplayReconfigurationEventForwarder& operator=(const DisplayReconfigurationEventForwarder&) = delete;
    ~DisplayReconfigurationEventForwarder();

    bool isRegistered() const { return token_ != 0; }

private:
    DisplayReconfigurationEventForwarder(std::shared_ptr<platform::DisplayPlatform> displayPlatform,
                                         std::shared_ptr<MainQueue> mainQueue, std::function<void()> onReconfigured);

    // Watcher thread: one notice for one display.
    void noticeReceived(platform::DisplayChangeFlags flags);

    std::shared_ptr<platform::DisplayPlatform> displayPlatform_;
    std::shared_ptr<MainQueue> mainQueue_;
    std::function<void()> onReconfigured_;
    std::atomic<bool> callPending_{false};
    platform::ReconfigurationCallbackToken token_ = 0;
};

} // namespace ulvo
