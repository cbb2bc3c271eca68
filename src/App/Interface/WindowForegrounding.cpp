/*
 * Turns a window request into gateway calls: activation only while inactive, then raising in
 * either case; with a null gateway the request does nothing.
 */
#include "App/Interface/WindowForegrounding.h"

#include <utility>

namespace ulvo {

WindowForegroundCoordinator::WindowForegroundCoordinator(std::shared_ptr<ApplicationForegroundGateway> application)
    : application_(std::move(application)) {}

void WindowForegroundCoordinator::presentUserRequestedWindow() {
    if (!application_) {
        return;
    }
    if (!application_->isActive()) {
        application_->activateForUserRequestedWindow();
    }
    application_->arrangeWindowsInFront();
}

} // namespace ulvo
