#pragma once

#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace ulvo {

// Journal times use fixed patterns in the POSIX English locale, so that they show 24-hour
// digits whatever the user's locale prefers. `timeZoneIdentifier` names the zone to show the
// time in (an IANA name such as "Asia/Seoul"); empty means the system's current zone.

// "HH:mm", e.g. "17:05".
std::string formatRecoveryJournalTime(Date date, std::string_view timeZoneIdentifier = {});

// "yyyy-MM-dd HH:mm", e.g. "2026-12-12 17:05".
std::string formatRecoveryJournalFullTime(Date date, std::string_view timeZoneIdentifier = {});

} // namespace ulvo
