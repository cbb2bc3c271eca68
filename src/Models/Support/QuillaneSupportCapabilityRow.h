#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/QuillaneSupportAction.h"
#include "Models/Support/QuillaneSupportStatus.h"

namespace ulvo {

// One row of what works on a display: software colour, platform brightness, the monitor's own
// controls, the colour profile or how reliably the display is recognised.
struct QuillaneSupportCapabilityRow {
    // "software-color", "native-brightness", "monitor-direct-control", "color-profile" or
    // "display-identity"; the row's identity.
    std::string id;
    std::string title;
    // One or two sentences for the user.
    std::string detail;
    QuillaneSupportStatus status = QuillaneSupportStatus::informational;
    // A short technical reason, for support.
    std::optional<std::string> technicalDetail;
    std::vector<QuillaneSupportAction> actions;

    // The row in `language`: title, detail, technical detail and every action through the
    // localization call for English; id, status and the order of the actions unchanged.
    QuillaneSupportCapabilityRow localized(QuillaneLanguage language) const;

    bool operator==(const QuillaneSupportCapabilityRow&) const = default;
};

} // namespace ulvo
