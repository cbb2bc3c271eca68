#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Published.h"
#include "Models/UUID.h"
#include "Models/Components/DestructiveActionCopy.h"

namespace ulvo {

class MainQueue;

// One risky action waiting for the user's answer: what the dialog says, how its confirm button
// looks, and the action that only the confirm button runs.
struct DestructiveConfirmationRequest {
    // New for every request.
    UUID id;
    DestructiveConfirmationCopy copy;
    // The item's name as the title shows it (see confirmationTargetName); empty when the title
    // names nothing. Kept so that the translated title shows the name exactly as given.
    std::string targetName;
    DestructiveConfirmationStyle style = DestructiveConfirmationStyle::standard;
    std::function<void()> action;
};

// The one confirmation queue of a window. Buttons that would start a risky action file a request
// here instead of running it; the window's dialog shows the pending request and runs its action
// only from the confirm button. One confirmation at a time: a request filed while another is
// pending (or still being dismissed) is dropped without a message.
//
// Main thread only. The window owns the coordinator for its lifetime; `mainQueue` must outlive it.
// Clearing after a dismissal is posted to the main queue and does nothing once the coordinator
// is gone.
class DestructiveConfirmationCoordinator {
public:
    explicit DestructiveConfirmationCoordinator(MainQueue& mainQueue);
    ~DestructiveConfirmationCoordinator();

    DestructiveConfirmationCoordinator(const DestructiveConfirmationCoordinator&) = delete;
    DestructiveConfirmationCoordinator& operator=(const DestructiveConfirmationCoordinator&) = delete;

    // The request being asked about; none at first.
    const Published<std::optional<DestructiveConfirmationRequest>>& pending() const { return pending_; }
    // Whether the dialog is to be shown; written only by the operations below.
    const Published<bool>& confirmationPresented() const { return confirmationPresented_; }

    // Files a request with the copy of `kind` for `targetName` (see confirmationCopy) and shows
    // the dialog, unless a request is already pending. Returns whether it was filed.
    bool request(DestructiveActionKind kind, const std::optional<std::string>& targetName,
                 DestructiveConfirmationStyle style, std::function<void()> action);
    // Clears the request and hides the dialog, then runs the request's action once. Nothing
    // happens when nothing is pending.
    void confirmPending();
    // Clears the request and hides the dialog; the action never runs.
    void cancelPending();
    // What the dialog reports when it is shown or dismissed. Dismissed (false) by any means other
    // than the two buttons, the request is cleared one main-queue turn later, unless the dialog
    // has been presented again in between.
    void setConfirmationPresented(bool presented);

private:
    MainQueue& mainQueue_;
    Published<std::optional<DestructiveConfirmationRequest>> pending_;
    Published<bool> confirmationPresented_{false};
    // Read by the posted clearing, which may run after the coordinator is gone.
    std::shared_ptr<DestructiveConfirmationCoordinator*> self_;
};

} // namespace ulvo
