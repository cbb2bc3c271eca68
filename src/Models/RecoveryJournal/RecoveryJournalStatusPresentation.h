#pragma once

#include <string>
#include <string_view>

#include "Models/Language.h"
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

namespace ulvo {

// The Korean source text of a status's label: "적용됨", "일부 적용", "건너뜀", "차단됨", "되돌림".
std::string_view recoveryJournalStatusLabelSource(RecoveryJournalStatus status);

// The label in `language`.
std::string recoveryJournalStatusLabel(RecoveryJournalStatus status, Language language);

// The name of the row's status icon in the symbol set the interface draws its icons from.
std::string_view recoveryJournalStatusSymbolName(RecoveryJournalStatus status);

} // namespace ulvo
