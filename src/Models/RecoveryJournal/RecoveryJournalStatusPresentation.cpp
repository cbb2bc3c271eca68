/*
 * Picks a status's label and icon name with plain switches; the label is chosen in Korean first
 * and then localized from that source text.
 */
#include "Models/RecoveryJournal/RecoveryJournalStatusPresentation.h"

namespace ulvo {

std::string_view recoveryJournalStatusLabelSource(RecoveryJournalStatus status) {
    switch (status) {
    case RecoveryJournalStatus::applied: return "적용됨";
    case RecoveryJournalStatus::partial: return "일부 적용";
    case RecoveryJournalStatus::skipped: return "건너뜀";
    case RecoveryJournalStatus::blocked: return "차단됨";
    case RecoveryJournalStatus::undone: return "되돌림";
    }
    // The switch has no default, so a compiler that warns about enum switches can point out a case
    // left out. A value outside the enumeration ends here and reads as applied.
    return "적용됨";
}

std::string recoveryJournalStatusLabel(RecoveryJournalStatus status, Language language) {
    return localizedString(language, recoveryJournalStatusLabelSource(status));
}

std::string_view recoveryJournalStatusSymbolName(RecoveryJournalStatus status) {
    switch (status) {
    case RecoveryJournalStatus::applied: return "checkmark.circle.fill";
    case RecoveryJournalStatus::partial: return "exclamationmark.triangle.fill";
    case RecoveryJournalStatus::skipped: return "arrow.uturn.forward.circle";
    case RecoveryJournalStatus::blocked: return "xmark.octagon.fill";
    case RecoveryJournalStatus::undone: return "arrow.uturn.backward.circle.fill";
    }
    // The same fallback as for the label, so text and icon still agree.
    return "checkmark.circle.fill";
}

} // namespace ulvo
