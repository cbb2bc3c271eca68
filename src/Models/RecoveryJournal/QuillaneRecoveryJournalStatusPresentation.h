#pragma once

#include <string>
#include <string_view>

#include "Models/QuillaneLanguage.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournalStatus.h"

namespace ulvo {

// The Korean source text of a status's label: "적용됨", "일부 적용", "건너뜀", "차단됨", "되돌림".
std::string_view recoveryJournalStatusLabelSource(QuillaneRecoveryJournalStatus status);

// The label in `language`.
std::string recoveryJournalStatusLabel(QuillaneRecoveryJournalStatus status, QuillaneLanguage language);

// The name of the row's status icon in the symbol set the interface draws its icons from.
std::string_view recoveryJournalStatusSymbolName(QuillaneRecoveryJournalStatus status);

} // namespace ulvo
