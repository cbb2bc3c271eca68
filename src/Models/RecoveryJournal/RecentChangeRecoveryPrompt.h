#pragma once

#include <string>
#include <vector>

#include "Models/RecoveryJournal/RecentChangeRecoveryTarget.h"
#include "Models/UUID.h"
#include "Foundation/Date.h"

namespace ulvo {

// Whether the prompt shows in full or has shrunk to its small form.
enum class RecentChangeRecoveryPromptPresentation {
    expanded,
    condensed,
};

// The offer, shown after a change, to undo it. The store publishes at most one and replaces it
// as a whole; every new prompt has a new id, which undo, condense and clear requests name.
struct RecentChangeRecoveryPrompt {
    UUID id;
    // The displays whose change can be undone, in order.
    std::vector<RecentChangeRecoveryTarget> targets;
    std::string title;
    std::string message;
    // When the change happened.
    Date createdAt;
    RecentChangeRecoveryPromptPresentation presentation = RecentChangeRecoveryPromptPresentation::expanded;
    // Undo puts back the display configuration from before (a mode switch or an arrangement)
    // rather than colour values.
    bool undoesDisplayConfiguration = false;

    // The display name of every target, in order.
    std::vector<std::string> displayNames() const;

    bool operator==(const RecentChangeRecoveryPrompt&) const = default;
};

} // namespace ulvo
