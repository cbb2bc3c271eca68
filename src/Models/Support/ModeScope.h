#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Support/StatusMarker.h"

namespace ulvo {

// What applying a work mode reaches: the monitors' own settings too, or only screen colours.
struct WorkModeReach {
    std::string label;
    std::optional<StatusMarker> marker;

    bool operator==(const WorkModeReach&) const = default;
};

namespace ModeScope {

// A work mode with saved hardware actions "모니터 설정 포함" / "Includes monitor settings" with
// the attention marker; one without "화면 색만" / "Screen colors only" and no marker. English
// for English, Korean otherwise.
WorkModeReach workModeReach(bool hasHardwareActions, Language language);

} // namespace ModeScope
} // namespace ulvo
