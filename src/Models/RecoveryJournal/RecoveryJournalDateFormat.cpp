#include "Models/RecoveryJournal/RecoveryJournalDateFormat.h"

#include "Models/FixedLocaleDateText.h"

namespace ulvo {

// The journal list formats only a handful of dates, so a formatter for each is cheap enough.

std::string formatRecoveryJournalTime(Date date, std::string_view timeZoneIdentifier) {
    return fixedLocaleDateText(date, "HH:mm", timeZoneIdentifier).value_or("");
}

std::string formatRecoveryJournalFullTime(Date date, std::string_view timeZoneIdentifier) {
    return fixedLocaleDateText(date, "yyyy-MM-dd HH:mm", timeZoneIdentifier).value_or("");
}

} // namespace ulvo
