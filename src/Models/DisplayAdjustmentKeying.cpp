#include "Models/DisplayAdjustmentKeying.h"

#include "Models/DisplayIdentityDescriptor.h"

namespace ulvo::DisplayAdjustmentKeying {

std::string manualKey(const DisplaySnapshot& target) {
    return DisplayIdentityDescriptorBuilder::aliasKey(target) + "#manual-color-adjustment";
}

std::string displayKey(const DisplaySnapshot& target) {
    return manualKey(target) + "#display-" + std::to_string(target.id);
}

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target,
                                         const std::vector<DisplaySnapshot>& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    const DisplayIdentity identity = DisplayIdentity::of(target);
    const std::string aliasKey = DisplayIdentityDescriptorBuilder::aliasKey(target);
    const std::string manual = manualKey(target);
    const std::string display = displayKey(target);

    const bool hasManualValue = existingAdjustments.count(manual) != 0;
    const bool hasDisplayValue = existingAdjustments.count(display) != 0;
    const bool identityShared =
        DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(visibleDisplays).count(identity.rawValue) != 0;

    int sameIdentityAndAlias = 0;
    for (const auto& visible : visibleDisplays) {
        if (DisplayIdentity::of(visible).rawValue == identity.rawValue &&
            DisplayIdentityDescriptorBuilder::aliasKey(visible) == aliasKey) {
            ++sameIdentityAndAlias;
        }
    }

    std::string storageKey;
    if (hasDisplayValue || (identityShared && sameIdentityAndAlias >= 2)) {
        storageKey = display;
    } else if (identityShared || hasManualValue) {
        storageKey = manual;
    } else {
        storageKey = identity.rawValue;
    }

    DisplayIdentity recoveryIdentity = identity;
    recoveryIdentity.rawValue = storageKey;
    return DisplayAdjustmentKeyingDecision{std::move(storageKey), std::move(recoveryIdentity)};
}

} // namespace ulvo::DisplayAdjustmentKeying
