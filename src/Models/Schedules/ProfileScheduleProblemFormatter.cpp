/*
 * Builds the count text for schedules that need attention; English has a singular for exactly 1,
 * so 0 reads "0 need attention".
 */
#include "Models/Schedules/ProfileScheduleProblemFormatter.h"

namespace ulvo::ProfileScheduleProblemFormatter {

std::string label(std::int64_t count, Language language) {
    if (language == Language::english) {
        return count == 1 ? "1 needs attention" : std::to_string(count) + " need attention";
    }
    return std::to_string(count) + "개 확인 필요";
}

} // namespace ulvo::ProfileScheduleProblemFormatter
