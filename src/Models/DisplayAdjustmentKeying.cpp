#include "Models/DisplayAdjustmentKeying.h"

#include <set>

#include "Models/DisplayIdentityDescriptor.h"

namespace ulvo::DisplayAdjustmentKeying {

namespace {

constexpr const char* manualAdjustmentSuffix = "#manual-color-adjustment";

std::string displayNumberSuffix(const DisplaySnapshot& target) {
    return "#display-" + std::to_string(target.id);
}

// The keys of one display for one way of telling look-alikes apart (an alias key function), and
// what the visible displays and the saved values say about them.
struct LookAlikeKeys {
    std::string manual;
    std::string display;
    bool hasManualValue = false;
    bool hasDisplayValue = false;
    // Two or more visible displays with the target's raw value and alias key.
    bool notToldApart = false;
};

template <typename AliasKey>
LookAlikeKeys lookAlikeKeys(const DisplaySnapshot& target, const std::string& rawValue, bool identityShared,
                            const std::vector<DisplaySnapshot>& visibleDisplays,
                            const std::map<std::string, ColorAdjustment>& existingAdjustments, AliasKey aliasKey) {
    const std::string alias = aliasKey(target);
    LookAlikeKeys keys;
    keys.manual = alias + manualAdjustmentSuffix;
    keys.display = keys.manual + displayNumberSuffix(target);
    keys.hasManualValue = existingAdjustments.count(keys.manual) != 0;
    keys.hasDisplayValue = existingAdjustments.count(keys.display) != 0;
    int sameIdentityAndAlias = 0;
    for (const auto& visible : visibleDisplays) {
        if (DisplayIdentity::of(visible).rawValue == rawValue && aliasKey(visible) == alias) {
            ++sameIdentityAndAlias;
        }
    }
    keys.notToldApart = identityShared && sameIdentityAndAlias >= 2;
    return keys;
}

// The key the display's value was saved under before connectors told look-alikes apart; the raw
// value when that was the raw value itself, or when the display's alias key is its position key.
std::string positionStorageKey(const DisplaySnapshot& target, const std::string& rawValue, bool identityShared,
                               const std::vector<DisplaySnapshot>& visibleDisplays,
                               const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    if (DisplayIdentityDescriptorBuilder::positionAliasKey(target) ==
        DisplayIdentityDescriptorBuilder::aliasKey(target)) {
        return rawValue;
    }
    const auto keys = lookAlikeKeys(target, rawValue, identityShared, visibleDisplays, existingAdjustments,
                                    DisplayIdentityDescriptorBuilder::positionAliasKey);
    if (keys.hasDisplayValue || keys.notToldApart) {
        return keys.display;
    }
    if (identityShared || keys.hasManualValue) {
        return keys.manual;
    }
    return rawValue;
}

bool sharesIdentity(const std::string& rawValue, const std::vector<DisplaySnapshot>& visibleDisplays) {
    return DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(visibleDisplays).count(rawValue) != 0;
}

} // namespace

std::string manualKey(const DisplaySnapshot& target) {
    return DisplayIdentityDescriptorBuilder::aliasKey(target) + manualAdjustmentSuffix;
}

std::string displayKey(const DisplaySnapshot& target) {
    return manualKey(target) + displayNumberSuffix(target);
}

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target,
                                         const std::vector<DisplaySnapshot>& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    const DisplayIdentity identity = DisplayIdentity::of(target);
    const bool identityShared = sharesIdentity(identity.rawValue, visibleDisplays);
    const auto keys = lookAlikeKeys(target, identity.rawValue, identityShared, visibleDisplays, existingAdjustments,
                                    DisplayIdentityDescriptorBuilder::aliasKey);

    std::string storageKey;
    if (keys.hasDisplayValue || keys.notToldApart) {
        storageKey = keys.display;
    } else if (keys.hasManualValue) {
        storageKey = keys.manual;
    } else if (const auto earlier =
                   positionStorageKey(target, identity.rawValue, identityShared, visibleDisplays, existingAdjustments);
               earlier != identity.rawValue && existingAdjustments.count(earlier) != 0) {
        // Saved where the display stood, before its port told it apart: still its value.
        storageKey = earlier;
    } else if (identityShared) {
        storageKey = keys.manual;
    } else {
        storageKey = identity.rawValue;
    }

    DisplayIdentity recoveryIdentity = identity;
    recoveryIdentity.rawValue = storageKey;
    return DisplayAdjustmentKeyingDecision{std::move(storageKey), std::move(recoveryIdentity)};
}

std::map<std::string, std::string> positionKeyMoves(const std::vector<DisplaySnapshot>& visibleDisplays,
                                                    const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    std::map<std::string, std::string> moves;
    std::set<std::string> claimedTwice;
    for (const auto& target : visibleDisplays) {
        const std::string rawValue = DisplayIdentity::of(target).rawValue;
        const bool identityShared = sharesIdentity(rawValue, visibleDisplays);
        const auto from = positionStorageKey(target, rawValue, identityShared, visibleDisplays, existingAdjustments);
        if (from == rawValue) {
            continue;
        }
        const auto keys = lookAlikeKeys(target, rawValue, identityShared, visibleDisplays, existingAdjustments,
                                        DisplayIdentityDescriptorBuilder::aliasKey);
        const std::string to = keys.notToldApart ? keys.display : keys.manual;
        if (!moves.emplace(from, to).second && moves.at(from) != to) {
            claimedTwice.insert(from);
        }
    }
    for (const auto& key : claimedTwice) {
        moves.erase(key);
    }
    return moves;
}

} // namespace ulvo::DisplayAdjustmentKeying
