#include "Models/Settings/SettingsResetOutcome.h"

#include "Models/SettingsImport/SettingsReplacementStatus.h"

namespace ulvo::SettingsResetOutcome {

bool resetCompleted(const std::string& statusAfterReset, Language language) {
    // The completed text without a clean-up summary is the head of every completed report.
    const std::string head = localizedString(language, SettingsReplacementStatus::resetCompletedText(0, 0, ""));
    return !head.empty() && statusAfterReset.compare(0, head.size(), head) == 0;
}

std::optional<std::string> statusReplacement(const std::string& statusAfterReset, Language language) {
    if (resetCompleted(statusAfterReset, language)) return std::nullopt;
    std::string text = localizedString(language, resetNotDoneKorean);
    if (!statusAfterReset.empty()) text += " · " + statusAfterReset;
    return text;
}

} // namespace ulvo::SettingsResetOutcome
