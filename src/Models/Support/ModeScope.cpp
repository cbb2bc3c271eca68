/*
 * Turns one yes-or-no fact about a work mode into its label and marker; an empty marker leaves
 * only the label to show.
 */
#include "Models/Support/ModeScope.h"

namespace ulvo::ModeScope {

WorkModeReach workModeReach(bool hasHardwareActions, Language language) {
    if (hasHardwareActions) {
        return {std::string(choosing(language, "모니터 설정 포함", "Includes monitor settings")),
                StatusMarker::needsAttention};
    }
    return {std::string(choosing(language, "화면 색만", "Screen colors only")), std::nullopt};
}

} // namespace ulvo::ModeScope
