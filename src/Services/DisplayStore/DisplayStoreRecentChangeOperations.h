#pragma once

#include <optional>

namespace ulvo {

struct UUID;

// The prompt that offers to undo the latest change (software colour, or a mode switch or
// arrangement tried for the session): undoing what it offers, or dismissing it. The display
// store's RecentChanges implements it. Main thread only.
class DisplayStoreRecentChangeOperations {
public:
    virtual ~DisplayStoreRecentChangeOperations() = default;

    // Undoes the change the prompt `id` offers on its displays that are still present. A prompt
    // that is no longer the current one changes nothing. True when every display with an undo
    // value was restored.
    virtual bool undoRecentChangeRecoveryPrompt(const UUID& id) = 0;
    // Removes the prompt: any prompt without an id, else only the prompt with that id.
    virtual void clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) = 0;
};

} // namespace ulvo
