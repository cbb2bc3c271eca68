#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "Foundation/Published.h"
#include "Models/UUID.h"

namespace ulvo {

// Knows which numeric inputs of one form exist, which hold a typed but uncommitted value and which
// has keyboard focus, so that the form can offer one apply control for all of them. Owned by the
// form for its whole life; main thread only. Every operation re-publishes all three flags, even
// unchanged ones, so that observers hear of every call.
class NumericEditCoordinator {
public:
    using CommitAction = std::function<void()>;

    Published<bool> hasRegisteredInputs{false};
    Published<bool> hasPendingEdits{false};
    Published<bool> hasFocusedInput{false};

    // Adds the input and stores how to commit it, replacing an older action.
    void registerInput(const UUID& id, CommitAction commit);
    void setPending(bool pending, const UUID& id);
    void setFocused(bool focused, const UUID& id);
    // Forgets the input and its action.
    void unregisterInput(const UUID& id);
    // Commits every input pending at the time of the call (each action takes its own id out of the
    // pending set as it runs); ids without an action are skipped.
    void commitPendingEdits();

    bool isRegistered(const UUID& id) const { return registeredInputs_.contains(id); }
    bool isPending(const UUID& id) const { return pendingInputs_.contains(id); }
    bool isFocused(const UUID& id) const { return focusedInputs_.contains(id); }

private:
    void refreshPublishedState();

    std::unordered_set<UUID> registeredInputs_;
    std::unordered_set<UUID> pendingInputs_;
    std::unordered_set<UUID> focusedInputs_;
    std::unordered_map<UUID, CommitAction> commitActions_;
};

} // namespace ulvo
