/*
 * Assembles the list's content from the journal: the compact flag alone decides the header, then
 * come either the empty note or the first rows.
 */
#include "Models/RecoveryJournal/RecoveryJournalSummaryContent.h"

#include <algorithm>

namespace ulvo {

RecoveryJournalSummaryContent RecoveryJournalSummaryContent::make(const RecoveryJournal& journal, bool compact,
                                                                  int limit, int connectedDisplayCount,
                                                                  Language language,
                                                                  std::string_view timeZoneIdentifier) {
    RecoveryJournalSummaryContent content;
    if (!compact) {
        content.header = localizedString(language, "이 컴퓨터에만 보관됩니다");
    }
    // The note depends on the journal, not on the rows shown: with entries present and a limit of
    // 0, there are neither rows nor a note.
    if (journal.entries.empty()) {
        content.emptyText =
            localizedString(language, compact ? "최근 변경 기록 없음" : "아직 기록된 Ulvo 화면 색감 변경이 없습니다.");
        return content;
    }
    // The limit is raised to 0 before the cast, since a negative int would become a huge size and
    // show everything. With 20 entries, a limit of 5 gives 5 rows and -1 gives none.
    const auto shown = std::min(journal.entries.size(), static_cast<std::size_t>(std::max(limit, 0)));
    content.lines.reserve(shown);
    for (std::size_t index = 0; index < shown; ++index) {
        content.lines.push_back(
            RecoveryJournalLine::make(journal.entries[index], language, connectedDisplayCount, timeZoneIdentifier));
    }
    return content;
}

} // namespace ulvo
