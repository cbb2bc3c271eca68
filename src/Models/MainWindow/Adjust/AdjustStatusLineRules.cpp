/*
 * Derives the status line's facts from state passed in by the caller and joins its text; nothing
 * is kept between calls.
 */
#include "Models/MainWindow/Adjust/AdjustStatusLineRules.h"

namespace ulvo::AdjustStatusLineRules {

bool respondsToMonitorControls(const std::optional<double>& hardwareBrightness,
                               const std::map<DisplayID, DDCSnapshot>& ddcSnapshots, DisplayID displayID) {
    if (hardwareBrightness) return true;
    const auto snapshot = ddcSnapshots.find(displayID);
    // A probe that holds other values but no brightness counts as no answer.
    return snapshot != ddcSnapshots.end() && snapshot->second.values.contains(DDCVCPCode::brightness);
}

std::optional<Date> lastAppliedAt(const RecoveryJournal& journal, DisplayID displayID,
                                  const std::string& displayIdentityRawValue) {
    // The search stops at the first match, so the order of the entries decides which time is
    // returned.
    for (const auto& entry : journal.entries) {
        if (entry.status != RecoveryJournalStatus::applied) continue;
        for (const auto& target : entry.targets) {
            // A target with identity A and number 2 does not match a display with identity B, even
            // if that display is now number 2.
            const bool matches = target.displayIdentityRawValue.empty()
                                     ? target.displayID == displayID
                                     : target.displayIdentityRawValue == displayIdentityRawValue;
            if (matches) return entry.createdAt;
        }
    }
    return std::nullopt;
}

std::string text(const AdjustStatusLine& line) {
    return line.detail ? line.title + " · " + *line.detail : line.title;
}

} // namespace ulvo::AdjustStatusLineRules
