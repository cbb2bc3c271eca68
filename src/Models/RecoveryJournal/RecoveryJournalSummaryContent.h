#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Language.h"
#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Models/RecoveryJournal/RecoveryJournalLine.h"

namespace ulvo {

// What the recent-change list shows: an optional header, then either the rows or a note that
// nothing has been recorded yet.
struct RecoveryJournalSummaryContent {
    // "이 컴퓨터에만 보관됩니다", localized; only in the full (not compact) list.
    std::optional<std::string> header;
    // The newest entries, at most `limit` of them, newest first.
    std::vector<RecoveryJournalLine> lines;
    // Set exactly when the journal has no entries: "최근 변경 기록 없음" in the compact list,
    // "아직 기록된 Ulvo 화면 색감 변경이 없습니다." in the full one, localized.
    std::optional<std::string> emptyText;

    // A negative `limit` shows no rows. `connectedDisplayCount` and `timeZoneIdentifier` as for
    // RecoveryJournalLine::make.
    static RecoveryJournalSummaryContent make(const RecoveryJournal& journal, bool compact, int limit,
                                              int connectedDisplayCount, Language language,
                                              std::string_view timeZoneIdentifier = {});

    bool operator==(const RecoveryJournalSummaryContent&) const = default;
};

} // namespace ulvo
