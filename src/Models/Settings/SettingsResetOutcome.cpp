#include "Models/Settings/SettingsResetOutcome.h"

#include "Models/SettingsImport/QuillaneSettingsReplacementStatus.h"

namespace ulvo::SettingsResetOutcome {

bool resetCompleted(const std::string& statusAfterReset, QuillaneLanguage language) {
    // The completed text without a clean-up summary is the head of every completed report.
    const std::string head = localizedString(language, QuillaneSettingsReplacementStatus::resetCompletedText(0, 0, ""));
    return !head.empty() && statusAfterReset.compare(0, head.size(), head) == 0;
}

std::optional<std::string> statusReplacement(const std::string& statusAfterReset, QuillaneLanguage language) {
    if (resetCompleted(statusAfterReset, language)) return std::nullopt;
    std::string text = localizedString(language, resetNotDoneKorean);
    if (!statusAfterReset.empty()) text += " · " + statusAfterReset;
    return text;
}

} // namespace ulvo::SettingsResetOutcome
