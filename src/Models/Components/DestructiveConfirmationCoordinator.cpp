/*
 * Holds at most one pending request and a flag for showing its dialog. request() fills both, and
 * confirming or cancelling clears both. A dismissal reported by the dialog lowers only the flag at
 * once and leaves the request to a posted task, so a confirmPending() arriving before that task
 * still finds its action.
 */
#include "Models/Components/DestructiveConfirmationCoordinator.h"

#include <memory>
#include <utility>

#include "Foundation/MainQueue.h"

namespace ulvo {

DestructiveConfirmationCoordinator::DestructiveConfirmationCoordinator(MainQueue& mainQueue)
    : mainQueue_(mainQueue), self_(std::make_shared<DestructiveConfirmationCoordinator*>(this)) {}

// The posted task may hold the shared cell for a moment, so the pointer inside is cleared too.
DestructiveConfirmationCoordinator::~DestructiveConfirmationCoordinator() {
    *self_ = nullptr;
}

bool DestructiveConfirmationCoordinator::request(DestructiveActionKind kind,
                                                 const std::optional<std::string>& targetName,
                                                 DestructiveConfirmationStyle style, std::function<void()> action) {
    if (pending_.value().has_value()) return false;
    DestructiveConfirmationRequest filed;
    filed.id = UUID::random();
    filed.copy = confirmationCopy(kind, targetName);
    if (confirmationTitleNamesTarget(kind)) filed.targetName = confirmationTargetName(targetName);
    filed.style = style;
    filed.action = std::move(action);
    // Set before the flag, so the dialog's content is in place when the flag turns true.
    pending_ = std::move(filed);
    confirmationPresented_ = true;
    return true;
}

void DestructiveConfirmationCoordinator::confirmPending() {
    if (!pending_.value().has_value()) return;
    // Taken before anything is published, so that the action runs with the dialog already gone
    // and a request it files itself is accepted.
    const auto confirmed = *pending_.value();
    pending_ = std::nullopt;
    confirmationPresented_ = false;
    if (confirmed.action) confirmed.action();
}

void DestructiveConfirmationCoordinator::cancelPending() {
    pending_ = std::nullopt;
    confirmationPresented_ = false;
}

void DestructiveConfirmationCoordinator::setConfirmationPresented(bool presented) {
    confirmationPresented_ = presented;
    if (presented) return;
    mainQueue_.post([weakSelf = std::weak_ptr<DestructiveConfirmationCoordinator*>(self_)] {
        const auto self = weakSelf.lock();
        if (!self || *self == nullptr) return;
        auto& coordinator = **self;
        // Checked again when the task runs: a dialog presented in the meantime, perhaps for a new
        // request, keeps its request.
        if (!coordinator.confirmationPresented_.value() && coordinator.pending_.value().has_value()) {
            coordinator.pending_ = std::nullopt;
        }
    });
}

} // namespace ulvo
