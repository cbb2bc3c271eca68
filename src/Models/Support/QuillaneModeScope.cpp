/*
 * Words the reach of a work mode from a single flag, pairing the label with a marker only when
 * monitor settings are part of the mode.
 */
#include "Models/Support/QuillaneModeScope.h"

namespace ulvo::QuillaneModeScope {

QuillaneWorkModeReach workModeReach(bool hasHardwareActions, QuillaneLanguage language) {
    if (hasHardwareActions) {
        return {std::string(choosing(language, "모니터 설정 포함", "Includes monitor settings")),
                QuillaneStatusMarker::needsAttention};
    }
    return {std::string(choosing(language, "화면 색만", "Screen colors only")), std::nullopt};
}

} // namespace ulvo::QuillaneModeScope
