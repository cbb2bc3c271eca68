#pragma once

#include <string>
#include <vector>

#include "Models/Language.h"
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

namespace ulvo {

// What one emergency recovery run did, and the status line and journal status it leads to.
// Display labels go into the texts as they are, so that a display named like one of the fixed
// pieces keeps its name; only the fixed pieces follow the interface language.
struct EmergencyRecoveryOutcome {
    int restoredColorCount = 0;
    int builtInBrightnessRequestCount = 0;
    int ddcBrightnessRequestCount = 0;
    // One per problem, in display order; only the first one is shown.
    std::vector<std::string> failures;
    // False when some hold-to-compare could not be ended.
    bool comparisonsEnded = true;

    bool operator==(const EmergencyRecoveryOutcome&) const = default;

    // Nothing was restored and no brightness was requested.
    bool didNothing() const;
    RecoveryJournalStatus journalStatus() const;
    std::string statusMessage(Language language) const;

    // The failure texts of one display.
    static std::string colorFailure(const std::string& label, Language language);
    static std::string ddcRefusal(const std::string& label, Language language);
    // A monitor the recovery's brightness write did not reach (it failed or timed out later).
    static std::string ddcWriteFailure(const std::string& label, const std::string& localizedError, Language language);
};

} // namespace ulvo
