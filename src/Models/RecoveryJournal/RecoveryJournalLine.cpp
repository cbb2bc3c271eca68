/*
 * Builds the texts of one list row from a journal entry. The summary and target texts are finished
 * first, because the flag that hides the target compares the two as they will be shown. The
 * tooltip is joined separately from the entry's own fields, with the long form of the date.
 */
#include "Models/RecoveryJournal/RecoveryJournalLine.h"

#include <array>
#include <vector>

#include "Models/DisplayNameDistinction.h"
#include "Models/RecoveryJournal/RecoveryJournalDateFormat.h"
#include "Models/RecoveryJournal/RecoveryJournalStatusPresentation.h"

namespace ulvo {
namespace {

// These texts carry their own translation: they are built here, not looked up.
std::string targetText(const std::vector<RecoveryJournalTarget>& targets, int connectedDisplayCount,
                       Language language) {
    // Tested before the all-displays case, so a single display is named even when it is the only
    // one connected.
    if (targets.size() == 1) {
        // The record keeps the name as it was shown then; a fallback name reads in the row's language.
        return DisplayNameDistinction::keptName(targets.front().displayName, language);
    }
    if (targets.empty()) {
        return std::string(choosing(language, "대상 없음", "No displays"));
    }
    // Only the numbers are compared, not which displays they are: with 2 connected, 2 or 3 targets
    // read as all displays, while with 3 connected, 2 targets read as a count. Without the first
    // test, a connected count of 0 would make every entry that gets here read as all displays.
    if (connectedDisplayCount > 0 && targets.size() >= static_cast<std::size_t>(connectedDisplayCount)) {
        return std::string(choosing(language, "모든 화면", "All displays"));
    }
    return std::to_string(targets.size()) + std::string(choosing(language, "개 화면", " displays"));
}

std::string detailText(const RecoveryJournalEntry& entry, Language language, std::string_view timeZoneIdentifier) {
    const std::array<std::string, 5> parts{
        formatRecoveryJournalFullTime(entry.createdAt, timeZoneIdentifier),
        recoveryJournalStatusLabel(entry.status, language),
        localizedString(language, entry.actionTitle),
        localizedString(language, entry.summary),
        localizedString(language, entry.detail),
    };
    std::string joined;
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        // The separator is added only once there is text before it, so a skipped part leaves
        // neither a leading nor a doubled dot.
        if (!joined.empty()) {
            joined += " · ";
        }
        joined += part;
    }
    return joined;
}

} // namespace

RecoveryJournalLine RecoveryJournalLine::make(const RecoveryJournalEntry& entry, Language language,
                                              int connectedDisplayCount, std::string_view timeZoneIdentifier) {
    RecoveryJournalLine line;
    line.id = entry.id;
    line.time = formatRecoveryJournalTime(entry.createdAt, timeZoneIdentifier);
    line.summary = localizedString(language, entry.summary);
    line.target = targetText(entry.targets, connectedDisplayCount, language);
    // The empty test is needed because searching for an empty string succeeds at position 0. The
    // match is an exact, case-sensitive substring search.
    line.summaryNamesTarget =
        entry.targets.size() == 1 && !line.target.empty() && line.summary.find(line.target) != std::string::npos;
    line.detail = detailText(entry, language, timeZoneIdentifier);
    line.statusLabel = recoveryJournalStatusLabel(entry.status, language);
    return line;
}

} // namespace ulvo
