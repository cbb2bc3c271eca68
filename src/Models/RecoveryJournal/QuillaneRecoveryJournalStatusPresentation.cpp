/*
 * Maps a journal status to a Korean label source and to an icon name. The localized label is
 * looked up with the Korean source as its key, so changing a source text here also changes what
 * the lookup receives.
 */
#include "Models/RecoveryJournal/QuillaneRecoveryJournalStatusPresentation.h"

namespace ulvo {

std::string_view recoveryJournalStatusLabelSource(QuillaneRecoveryJournalStatus status) {
    switch (status) {
    case QuillaneRecoveryJournalStatus::applied: return "적용됨";
    case QuillaneRecoveryJournalStatus::partial: return "일부 적용";
    case QuillaneRecoveryJournalStatus::skipped: return "건너뜀";
    case QuillaneRecoveryJournalStatus::blocked: return "차단됨";
    case QuillaneRecoveryJournalStatus::undone: return "되돌림";
    }
    // Reached only by a value outside the five cases, such as one cast from a number; it then
    // reads as applied, matching the icon fallback below.
    return "적용됨";
}

std::string recoveryJournalStatusLabel(QuillaneRecoveryJournalStatus status, QuillaneLanguage language) {
    return localizedString(language, recoveryJournalStatusLabelSource(status));
}

std::string_view recoveryJournalStatusSymbolName(QuillaneRecoveryJournalStatus status) {
    switch (status) {
    case QuillaneRecoveryJournalStatus::applied: return "checkmark.circle.fill";
    case QuillaneRecoveryJournalStatus::partial: return "exclamationmark.triangle.fill";
    case QuillaneRecoveryJournalStatus::skipped: return "arrow.uturn.forward.circle";
    case QuillaneRecoveryJournalStatus::blocked: return "xmark.octagon.fill";
    case QuillaneRecoveryJournalStatus::undone: return "arrow.uturn.backward.circle.fill";
    }
    return "checkmark.circle.fill";
}

} // namespace ulvo
