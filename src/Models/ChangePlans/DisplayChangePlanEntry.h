#pragma once

#include <optional>
#include <string>

#include "Models/ChangePlans/ChangePlanControlPath.h"
#include "Models/ChangePlans/ChangePlanRisk.h"
#include "Models/ChangePlans/ChangePlanSideEffectPolicy.h"

namespace ulvo {

// One line of a change plan: which target an action touches, what it shows there now and
// afterwards, how the change gets there, how risky it is, when it takes effect and how to get
// back. The texts are Korean source texts; they are translated where they are shown.
struct DisplayChangePlanEntry {
    // Unique within its plan: a fixed prefix followed by the ids of what the line describes.
    std::string id;
    std::string title;
    // The readable name of the target (a display, this computer, the settings).
    std::optional<std::string> targetLabel;
    // The identity raw value of the display, when the line concerns one display.
    std::optional<std::string> targetIdentityRawValue;
    std::optional<std::string> beforeValue;
    std::optional<std::string> afterValue;
    ChangePlanControlPath controlPath = ChangePlanControlPath::settings;
    ChangePlanRisk risk = ChangePlanRisk::safe;
    ChangePlanSideEffectPolicy sideEffectPolicy = ChangePlanSideEffectPolicy::previewOnly;
    // How to get back, or why nothing needs undoing.
    std::string recoveryNote;
    // What the action does or does not do outside the settings.
    std::string sideEffectNote;

    bool operator==(const DisplayChangePlanEntry&) const = default;
};

} // namespace ulvo
