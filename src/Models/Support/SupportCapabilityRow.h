#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Language.h"
#include "Models/Support/SupportAction.h"
#include "Models/Support/SupportStatus.h"

namespace ulvo {

// One row of what works on a display: software colour, platform brightness, the monitor's own
// controls, the colour profile or how reliably the display is recognised.
struct SupportCapabilityRow {
    // "software-color", "native-brightness", "monitor-direct-control", "color-profile" or
    // "display-identity"; the row's identity.
    std::string id;
    std::string title;
    // One or two sentences for the user.
    std::string detail;
    SupportStatus status = SupportStatus::informational;
    // A short technical reason, for support.
    std::optional<std::string> technicalDetail;
    std::vector<SupportAction> actions;

    // The row in `language`: title, detail, technical detail and every action through the
    // localization call for English; id, status and the order of the actions unchanged.
    SupportCapabilityRow localized(Language language) const;

    bool operator==(const SupportCapabilityRow&) const = default;
};

} // namespace ulvo
