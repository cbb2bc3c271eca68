#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace ulvo {

// `date` written with an ICU date pattern ("yyyy-MM-dd HH:mm") in the POSIX English locale, so
// that digits, calendar and clock never follow the user's locale. `timeZoneIdentifier` names the
// zone to write the date in (an IANA name such as "Asia/Seoul", or "UTC"); empty means the
// system's current zone. Nothing when ICU cannot make the formatter. A formatter is made for every
// call: ICU formatters must not be shared between threads.
std::optional<std::string> fixedLocaleDateText(Date date, std::string_view pattern,
                                               std::string_view timeZoneIdentifier);

} // namespace ulvo
