#pragma once

#include <cstdint>
#include <string>

#include "Models/Language.h"

namespace ulvo {

namespace ProfileScheduleProblemFormatter {

// The label for a number of schedules that need attention: "3개 확인 필요" in Korean,
// "1 needs attention" / "3 need attention" in English. Chosen by language, not localized.
std::string label(std::int64_t count, Language language);

} // namespace ProfileScheduleProblemFormatter

} // namespace ulvo
