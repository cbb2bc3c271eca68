/*
 * Holds at most one destructive action while the user decides on it. A request is stored and the
 * presented flag raised; confirming runs the action, cancelling drops it, and a dialog that closes
 * by itself drops it a little later through the main queue. Request and flag are separate
 * published values, so the order in which they change matters to observers.
 */
#include "Models/Components/QuillaneDestructiveConfirmationCoordinator.h"

#include <memory>
#include <utility>

#include "Foundation/MainQueue.h"

namespace ulvo {

// The shared cell holds the address of this object, so queued work can find out whether the object
// still exists.
QuillaneDestructiveConfirmationCoordinator::QuillaneDestructiveConfirmationCoordinator(MainQueue& mainQueue)
    : mainQueue_(mainQueue), self_(std::make_shared<QuillaneDestructiveConfirmationCoordinator*>(this)) {}

QuillaneDestructiveConfirmationCoordinator::~QuillaneDestructiveConfirmationCoordinator() {
    *self_ = nullptr;
}

bool QuillaneDestructiveConfirmationCoordinator::request(QuillaneDestructiveActionKind kind,
                                                         const std::optional<std::string>& targetName,
                                                         QuillaneDestructiveConfirmationStyle style,
                                                         std::function<void()> action) {
    // A second request is refused rather than queued, so the action awaiting an answer is not
    // replaced.
    if (pending_.value().has_value()) return false;
    QuillaneDestructiveConfirmationRequest filed;
    filed.id = UUID::random();
    filed.copy = confirmationCopy(kind, targetName);
    filed.style = style;
    filed.action = std::move(action);
    // Stored before the flag is raised, so that whoever reacts to the flag finds the request in
    // place.
    pending_ = std::move(filed);
    confirmationPresented_ = true;
    return true;
}

void QuillaneDestructiveConfirmationCoordinator::confirmPending() {
    if (!pending_.value().has_value()) return;
    // Taken before anything is published, so that the action runs with the dialog already gone
    // and a request it files itself is accepted.
    const auto confirmed = *pending_.value();
    pending_ = std::nullopt;
    confirmationPresented_ = false;
    if (confirmed.action) confirmed.action();
}

void QuillaneDestructiveConfirmationCoordinator::cancelPending() {
    pending_ = std::nullopt;
    confirmationPresented_ = false;
}

void QuillaneDestructiveConfirmationCoordinator::setConfirmationPresented(bool presented) {
    confirmationPresented_ = presented;
    if (presented) return;
    // Clearing is put off so that a confirmPending() arriving after the dialog closes, but before
    // this job runs, still finds its action.
    mainQueue_.post([weakSelf = std::weak_ptr<QuillaneDestructiveConfirmationCoordinator*>(self_)] {
        const auto self = weakSelf.lock();
        if (!self || *self == nullptr) return;
        auto& coordinator = **self;
        // Checked again at run time: a request presented since then must survive.
        if (!coordinator.confirmationPresented_.value() && coordinator.pending_.value().has_value()) {
            coordinator.pending_ = std::nullopt;
        }
    });
}

} // namespace ulvo
