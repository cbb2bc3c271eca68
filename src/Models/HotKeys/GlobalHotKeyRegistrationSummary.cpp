/*
 * Builds the text for one failed registration from its label and status code.
 */
#include "Models/HotKeys/GlobalHotKeyRegistrationSummary.h"

namespace ulvo {

std::string GlobalHotKeyRegistrationFailure::message() const {
    return hotKeyLabel + " 등록 실패(" + std::to_string(statusCode) + ")";
}

} // namespace ulvo
