#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Support/SupportAction.h"
#include "Models/Support/SupportStatus.h"

namespace ulvo {

// One numbered step of a display's health check.
struct SupportWizardStep {
    // "software-first", "direct-control-open", "direct-control-info", "direct-control-checking",
    // "direct-control-check", "direct-control-unavailable", "identity-note" or
    // "diagnostic-report"; the step's identity.
    std::string id;
    // Begins with the step number: "1. " to "4. ".
    std::string title;
    std::string detail;
    SupportStatus status = SupportStatus::informational;
    std::optional<SupportAction> action;

    // The step in `language`: title, detail and the action through the localization call for
    // English; id and status unchanged.
    SupportWizardStep localized(Language language) const;

    bool operator==(const SupportWizardStep&) const = default;
};

} // namespace ulvo
