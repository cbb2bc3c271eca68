#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/RecoveryJournal/RecoveryJournal.h"

namespace ulvo {

// The bytes stored for the journal: compact JSON, each entry's and target's members in the order
// of their fields (not sorted), dates as ISO-8601 in UTC with whole seconds. Nothing when the
// journal cannot be written. A journal stored with its members in any other order reads the same.
std::optional<std::string> encodeRecoveryJournal(const RecoveryJournal& journal);

// Nothing when `bytes` are not JSON or not a journal: a single bad entry makes the whole
// journal unreadable.
std::optional<RecoveryJournal> decodeRecoveryJournal(std::string_view bytes);

} // namespace ulvo
