#pragma once

#include <string>
#include <string_view>

#include "Models/Language.h"
#include "Models/RecoveryJournal/RecoveryJournalEntry.h"
#include "Models/UUID.h"

namespace ulvo {

// The texts of one row of the recent-change list, made from a journal entry.
struct RecoveryJournalLine {
    // The entry's id.
    UUID id;
    // The entry's time, "HH:mm".
    std::string time;
    // The entry's summary, localized.
    std::string summary;
    // The displays concerned: one display's name, all displays, a count, or none.
    std::string target;
    // The full time, status, action, summary and detail joined with " · ", empty parts left out;
    // the row's tooltip.
    std::string detail;
    // The status label, localized.
    std::string statusLabel;
    // Whether the summary already names the one display concerned ("내장 디스플레이의 색상 조정
    // 변경…"): the row then leaves the target out rather than say the name twice, and the summary
    // has the room.
    bool summaryNamesTarget = false;

    // `connectedDisplayCount` is the number of displays connected now: an entry that concerned
    // at least that many (and at least one is connected) reads as all displays.
    // `timeZoneIdentifier` names the zone the times are shown in; empty means the current zone.
    static RecoveryJournalLine make(const RecoveryJournalEntry& entry, Language language, int connectedDisplayCount,
                                    std::string_view timeZoneIdentifier = {});

    bool operator==(const RecoveryJournalLine&) const = default;
};

} // namespace ulvo
