/*
 * Carries display change notices from the platform to a callback that runs on the main queue. The
 * installed platform callback leads to noticeReceived, which drops begin notices and posts a call
 * unless one is already waiting. Both lambdas hold the forwarder weakly, so neither the platform
 * nor the queue keeps it alive.
 */
#include "Services/DisplayStore/DisplayReconfigurationEventForwarder.h"

#include "Foundation/MainQueue.h"
#include "Platform/DisplayPlatform.h"

namespace ulvo {

DisplayReconfigurationEventForwarder::DisplayReconfigurationEventForwarder(
    std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue,
    std::function<void()> onReconfigured)
    : displayPlatform_(std::move(displayPlatform)), mainQueue_(std::move(mainQueue)),
      onReconfigured_(std::move(onReconfigured)) {}

std::shared_ptr<DisplayReconfigurationEventForwarder> DisplayReconfigurationEventForwarder::install(
    std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue,
    std::function<void()> onReconfigured, bool startWatcher) {
    // The constructor is private, so std::make_shared cannot reach it. The object still has to
    // belong to a shared_ptr, because noticeReceived relies on weak_from_this.
    std::shared_ptr<DisplayReconfigurationEventForwarder> forwarder(new DisplayReconfigurationEventForwarder(
        std::move(displayPlatform), std::move(mainQueue), std::move(onReconfigured)));
    // Without a platform or a queue the token stays 0, which also keeps the destructor from using
    // the null platform.
    if (!forwarder->displayPlatform_ || !forwarder->mainQueue_) {
        return forwarder;
    }
    const std::weak_ptr<DisplayReconfigurationEventForwarder> weakForwarder = forwarder;
    const auto registration = forwarder->displayPlatform_->registerReconfigurationCallback(
        [weakForwarder](platform::DisplayID, platform::DisplayChangeFlags flags) {
            if (const auto strong = weakForwarder.lock()) {
                strong->noticeReceived(flags);
            }
        });
    if (registration.error == 0) {
        forwarder->token_ = registration.token;
        // When no watcher can run, the notices still come whenever someone polls the platform.
        if (startWatcher) {
            forwarder->displayPlatform_->startReconfigurationWatcher();
        }
    }
    return forwarder;
}

DisplayReconfigurationEventForwarder::~DisplayReconfigurationEventForwarder() {
    if (token_ != 0) {
        displayPlatform_->removeReconfigurationCallback(token_);
    }
}

void DisplayReconfigurationEventForwarder::noticeReceived(platform::DisplayChangeFlags flags) {
    // The begin notices only announce the change; the notices after them carry it.
    if ((flags & platform::DisplayChange::beginConfiguration) != 0) {
        return;
    }
    // exchange returns the old value, so of several notices at once only one sees false and posts:
    // three notices before the call runs make one call.
    if (callPending_.exchange(true)) {
        return;
    }
    const std::weak_ptr<DisplayReconfigurationEventForwarder> weakForwarder = weak_from_this();
    mainQueue_->post([weakForwarder] {
        const auto strong = weakForwarder.lock();
        if (!strong) {
            return;
        }
        // Cleared before the callback, so a change noticed while it runs posts another call.
        // Cleared afterwards, that notice would be swallowed.
        strong->callPending_ = false;
        strong->onReconfigured_();
    });
}

} // namespace ulvo
