#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/QuillaneLanguage.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournal.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournalLine.h"

namespace ulvo {

// What the recent-change list shows: an optional header, then either the rows or a note that
// nothing has been recorded yet.
struct QuillaneRecoveryJournalSummaryContent {
    // "이 컴퓨터에만 보관됩니다", localized; only in the full (not compact) list.
    std::optional<std::string> header;
    // The newest entries, at most `limit` of them, newest first.
    std::vector<QuillaneRecoveryJournalLine> lines;
    // Set exactly when the journal has no entries: "최근 변경 기록 없음" in the compact list,
    // "아직 기록된 Ulvo 화면 색감 변경이 없습니다." in the full one, localized.
    std::optional<std::string> emptyText;

    // A negative `limit` shows no rows. `connectedDisplayCount` and `timeZoneIdentifier` as for
    // QuillaneRecoveryJournalLine::make.
    static QuillaneRecoveryJournalSummaryContent make(const QuillaneRecoveryJournal& journal, bool compact, int limit,
                                                      int connectedDisplayCount, QuillaneLanguage language,
                                                      std::string_view timeZoneIdentifier = {});

    bool operator==(const QuillaneRecoveryJournalSummaryContent&) const = default;
};

} // namespace ulvo
