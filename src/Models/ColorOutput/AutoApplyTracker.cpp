#include "Models/ColorOutput/AutoApplyTracker.h"

#include <string_view>

namespace ulvo {

void AutoApplyTracker::clear(const DisplayIdentity& identity) {
    // The "|" matters: the instances of identity "A" must not take those of "AB" with them.
    const std::string prefix = identity.rawValue + "|";
    std::erase_if(appliedSignatures,
                  [&](const auto& entry) { return std::string_view(entry.first).starts_with(prefix); });
}

void AutoApplyTracker::reconcileVisibleInstances(const std::set<std::string>& visibleInstanceKeys) {
    std::erase_if(appliedSignatures, [&](const auto& entry) { return !visibleInstanceKeys.contains(entry.first); });
}

} // namespace ulvo
