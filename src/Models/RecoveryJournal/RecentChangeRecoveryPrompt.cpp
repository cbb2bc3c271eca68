/*
 * Collects the targets' display names in target order; repeated names stay, giving one name per
 * target.
 */
#include "Models/RecoveryJournal/RecentChangeRecoveryPrompt.h"

namespace ulvo {

std::vector<std::string> RecentChangeRecoveryPrompt::displayNames() const {
    std::vector<std::string> names;
    names.reserve(targets.size());
    for (const auto& target : targets) {
        names.push_back(target.displayName);
    }
    return names;
}

} // namespace ulvo
