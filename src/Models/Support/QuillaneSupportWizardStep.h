#pragma once

#include <optional>
#include <string>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/QuillaneSupportAction.h"
#include "Models/Support/QuillaneSupportStatus.h"

namespace ulvo {

// One numbered step of a display's health check.
struct QuillaneSupportWizardStep {
    // "software-first", "direct-control-open", "direct-control-info", "direct-control-checking",
    // "direct-control-check", "direct-control-unavailable", "identity-note" or
    // "diagnostic-report"; the step's identity.
    std::string id;
    // Begins with the step number: "1. " to "4. ".
    std::string title;
    std::string detail;
    QuillaneSupportStatus status = QuillaneSupportStatus::informational;
    std::optional<QuillaneSupportAction> action;

    // The step in `language`: title, detail and the action through the localization call for
    // English; id and status unchanged.
    QuillaneSupportWizardStep localized(QuillaneLanguage language) const;

    bool operator==(const QuillaneSupportWizardStep&) const = default;
};

} // namespace ulvo
