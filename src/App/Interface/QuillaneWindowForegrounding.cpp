/*
 * Brings the application forward for a window the user asked for, activating it only if it is not
 * active; without a gateway it does nothing.
 */
#include "App/Interface/QuillaneWindowForegrounding.h"

#include <utility>

namespace ulvo {

QuillaneWindowForegroundCoordinator::QuillaneWindowForegroundCoordinator(
    std::shared_ptr<QuillaneApplicationForegroundGateway> application)
    : application_(std::move(application)) {}

void QuillaneWindowForegroundCoordinator::presentUserRequestedWindow() {
    if (!application_) {
        return;
    }
    if (!application_->isActive()) {
        application_->activateForUserRequestedWindow();
    }
    // Done even when the application was already active.
    application_->arrangeWindowsInFront();
}

} // namespace ulvo
