#pragma once

#include <optional>
#include <string>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/QuillaneStatusMarker.h"

namespace ulvo {

// What applying a work mode reaches: the monitors' own settings too, or only screen colours.
struct QuillaneWorkModeReach {
    std::string label;
    std::optional<QuillaneStatusMarker> marker;

    bool operator==(const QuillaneWorkModeReach&) const = default;
};

namespace QuillaneModeScope {

// A work mode with saved hardware actions "모니터 설정 포함" / "Includes monitor settings" with
// the attention marker; one without "화면 색만" / "Screen colors only" and no marker. English
// for English, Korean otherwise.
QuillaneWorkModeReach workModeReach(bool hasHardwareActions, QuillaneLanguage language);

} // namespace QuillaneModeScope
} // namespace ulvo
