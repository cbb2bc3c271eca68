#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Models/RecoveryJournal/RecoveryJournalStatus.h"
#include "Models/RecoveryJournal/RecoveryJournalTarget.h"

namespace ulvo {

// The Korean title and message of the recent-change prompt (translated where they are shown).
struct RecentChangeRecoveryPromptText {
    std::string title;
    std::string message;

    // For the names of the changed displays (one per display) and the change's name, e.g.
    // "색상 조정": one display is named, several are counted.
    static RecentChangeRecoveryPromptText make(const std::vector<std::string>& displayNames,
                                               std::string_view changeKind);
    // The same for a mode switch or an arrangement, which undo takes back to the display
    // configuration from before it rather than to colour values.
    static RecentChangeRecoveryPromptText forDisplayConfiguration(const std::vector<std::string>& displayNames,
                                                                  std::string_view changeKind);

    bool operator==(const RecentChangeRecoveryPromptText&) const = default;
};

// The journal detail of a change whose publisher gave none, by how the change ended.
std::string_view defaultRecoveryJournalDetail(RecoveryJournalStatus status);

// `targets` with later repeats of the same display number and identity left out, order kept:
// the same display listed twice is one target, while look-alike monitors (one identity, several
// numbers) stay separate.
std::vector<RecoveryJournalTarget> uniqueRecoveryJournalTargets(std::vector<RecoveryJournalTarget> targets);

} // namespace ulvo
