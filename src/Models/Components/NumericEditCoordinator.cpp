/*
 * Tracks which inputs are registered, pending and focused, and runs the commit actions of the
 * pending ones on request. Inputs report under their id, and each change recomputes three summary
 * flags from the sets. An input has to unregister before whatever its action captures is
 * destroyed.
 */
#include "Models/Components/NumericEditCoordinator.h"

#include <vector>

namespace ulvo {

void NumericEditCoordinator::registerInput(const UUID& id, CommitAction commit) {
    registeredInputs_.insert(id);
    // Registering an id again replaces its action and leaves its pending and focus state alone.
    commitActions_[id] = std::move(commit);
    refreshPublishedState();
}

// Does not check registration; a pending id without an action is simply skipped on commit.
void NumericEditCoordinator::setPending(bool pending, const UUID& id) {
    if (pending) {
        pendingInputs_.insert(id);
    } else {
        pendingInputs_.erase(id);
    }
    refreshPublishedState();
}

void NumericEditCoordinator::setFocused(bool focused, const UUID& id) {
    if (focused) {
        focusedInputs_.insert(id);
    } else {
        focusedInputs_.erase(id);
    }
    refreshPublishedState();
}

void NumericEditCoordinator::unregisterInput(const UUID& id) {
    // The id has to leave all the containers, or a vanished input would keep a flag raised.
    // Erasing an absent id does nothing, so repeated calls are harmless.
    registeredInputs_.erase(id);
    pendingInputs_.erase(id);
    focusedInputs_.erase(id);
    commitActions_.erase(id);
    refreshPublishedState();
}

void NumericEditCoordinator::commitPendingEdits() {
    // A snapshot: each action changes the pending set, and may even unregister other inputs.
    const std::vector<UUID> pending(pendingInputs_.begin(), pendingInputs_.end());
    for (const auto& id : pending) {
        // Looked up afresh on each pass, because an earlier action may have unregistered this
        // input.
        const auto found = commitActions_.find(id);
        if (found == commitActions_.end()) {
            continue;
        }
        // A copy: the action may replace or drop its own entry while it runs.
        const CommitAction action = found->second;
        if (action) {
            action();
        }
    }
    refreshPublishedState();
}

// Has to run after every change to the sets, since the flags are not derived on reading.
void NumericEditCoordinator::refreshPublishedState() {
    hasRegisteredInputs = !registeredInputs_.empty();
    hasPendingEdits = !pendingInputs_.empty();
    hasFocusedInput = !focusedInputs_.empty();
}

} // namespace ulvo
