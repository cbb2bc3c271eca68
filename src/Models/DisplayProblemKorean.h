#pragma once

#include <string>

namespace ulvo {

// A display backend's reason in Korean, as DisplayControlError's description words it; a reason
// it does not know is returned as it is.
std::string koreanDisplayProblemText(const std::string& reason);

} // namespace ulvo
