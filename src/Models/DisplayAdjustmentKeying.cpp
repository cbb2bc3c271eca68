/*
 * Decides under which key a display's colour adjustment is stored, so that displays with the same
 * identity raw value don't overwrite each other. VisibleDisplays first counts raw values and alias
 * keys; decision then combines those counts with the keys that already hold values.
 * positionKeyMoves uses the same key rules to list where values saved under position keys belong
 * now. Nothing here changes the saved adjustments.
 */
#include "Models/DisplayAdjustmentKeying.h"

#include <set>

#include "Models/DisplayIdentityDescriptor.h"

namespace ulvo::DisplayAdjustmentKeying {

namespace {

// This suffix and the display number suffix are part of the stored keys: changing either would
// leave values saved under the old spelling unfound.
constexpr const char* manualAdjustmentSuffix = "#manual-color-adjustment";

std::string displayNumberSuffix(const DisplaySnapshot& target) {
    return "#display-" + std::to_string(target.id);
}

// The keys of one display for one way of telling look-alikes apart (an alias key function), and
// what the visible displays and the saved values say about them.
struct LookAlikeKeys {
    // With alias key A and display id 3, `manual` is A#manual-color-adjustment and `display` is
    // A#manual-color-adjustment#display-3.
    std::string manual;
    std::string display;
    bool hasManualValue = false;
    bool hasDisplayValue = false;
    // Two or more visible displays with the target's raw value and alias key.
    bool notToldApart = false;
};

// `visibleWithAlias` is how many visible displays have the target's raw value and `alias`.
LookAlikeKeys lookAlikeKeys(const DisplaySnapshot& target, const std::string& alias, bool identityShared,
                            int visibleWithAlias, const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    LookAlikeKeys keys;
    keys.manual = alias + manualAdjustmentSuffix;
    keys.display = keys.manual + displayNumberSuffix(target);
    keys.hasManualValue = existingAdjustments.count(keys.manual) != 0;
    keys.hasDisplayValue = existingAdjustments.count(keys.display) != 0;
    // Two visible displays with raw value R and alias keys A and B count one each and are told
    // apart; if both have A, the count is two and only the display number separates them.
    keys.notToldApart = identityShared && visibleWithAlias >= 2;
    return keys;
}

// The key the display's value was saved under before connectors told look-alikes apart; the raw
// value when that was the raw value itself, or when the display's alias key is its position key.
std::string positionStorageKey(const DisplaySnapshot& target, const std::string& rawValue, bool identityShared,
                               const VisibleDisplays& visibleDisplays,
                               const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    const std::string positionAlias = DisplayIdentityDescriptorBuilder::positionAliasKey(target);
    // Equal keys mean there is no separate older place to look in. Both callers take the raw value
    // as the sign for that.
    if (positionAlias == DisplayIdentityDescriptorBuilder::aliasKey(target)) {
        return rawValue;
    }
    const auto keys =
        lookAlikeKeys(target, positionAlias, identityShared,
                      visibleDisplays.countWithPositionAliasKey(rawValue, positionAlias), existingAdjustments);
    if (keys.hasDisplayValue || keys.notToldApart) {
        return keys.display;
    }
    // For a shared identity the manual key comes back even when nothing is saved under it, so a
    // caller that needs a value has to look it up itself.
    if (identityShared || keys.hasManualValue) {
        return keys.manual;
    }
    return rawValue;
}

LookAlikeKeys aliasLookAlikeKeys(const DisplaySnapshot& target, const std::string& rawValue, bool identityShared,
                                 const VisibleDisplays& visibleDisplays,
                                 const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    const std::string alias = DisplayIdentityDescriptorBuilder::aliasKey(target);
    return lookAlikeKeys(target, alias, identityShared, visibleDisplays.countWithAliasKey(rawValue, alias),
                         existingAdjustments);
}

int keyingCount(const std::map<std::pair<std::string, std::string>, int>& counts, const std::string& rawValue,
                const std::string& key) {
    // find leaves the map untouched; a pair that was never counted, such as that of a display
    // outside the visible list, gives 0.
    const auto found = counts.find({rawValue, key});
    return found == counts.end() ? 0 : found->second;
}

} // namespace

VisibleDisplays::VisibleDisplays(const std::vector<DisplaySnapshot>& visibleDisplays) {
    std::map<std::string, int> rawValueCounts;
    for (const auto& visible : visibleDisplays) {
        std::string rawValue = DisplayIdentity::of(visible).rawValue;
        ++aliasKeyCounts_[{rawValue, DisplayIdentityDescriptorBuilder::aliasKey(visible)}];
        ++positionAliasKeyCounts_[{rawValue, DisplayIdentityDescriptorBuilder::positionAliasKey(visible)}];
        // The move has to come last, since the two counts above still copy rawValue into their
        // keys.
        ++rawValueCounts[std::move(rawValue)];
    }
    for (auto& [rawValue, count] : rawValueCounts) {
        if (count > 1) sharedRawValues_.insert(rawValue);
    }
}

int VisibleDisplays::countWithAliasKey(const std::string& rawValue, const std::string& aliasKey) const {
    return keyingCount(aliasKeyCounts_, rawValue, aliasKey);
}

int VisibleDisplays::countWithPositionAliasKey(const std::string& rawValue, const std::string& positionAliasKey) const {
    return keyingCount(positionAliasKeyCounts_, rawValue, positionAliasKey);
}

std::string manualKey(const DisplaySnapshot& target) {
    return DisplayIdentityDescriptorBuilder::aliasKey(target) + manualAdjustmentSuffix;
}

std::string displayKey(const DisplaySnapshot& target) {
    return manualKey(target) + displayNumberSuffix(target);
}

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target,
                                         const std::vector<DisplaySnapshot>& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    // Counts the visible displays anew on each call. When keying many displays, build one
    // VisibleDisplays and pass it to the other overload.
    return decision(target, VisibleDisplays(visibleDisplays), existingAdjustments);
}

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target, const VisibleDisplays& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    const DisplayIdentity identity = DisplayIdentity::of(target);
    const bool identityShared = visibleDisplays.sharesIdentity(identity.rawValue);
    const auto keys =
        aliasLookAlikeKeys(target, identity.rawValue, identityShared, visibleDisplays, existingAdjustments);

    std::string storageKey;
    // The branches run from the most specific key to the least. A value already saved under the
    // display key keeps winning, even after the look-alike is gone and the identity is no longer
    // shared.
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
        // Nothing is saved under the display, manual or position key at this point. A shared
        // identity still needs the manual key, because a value under the raw value would apply to
        // both look-alikes.
        storageKey = keys.manual;
    } else {
        storageKey = identity.rawValue;
    }

    DisplayIdentity recoveryIdentity = identity;
    // Copies the key, which is moved into the result only afterwards; the rest of the identity
    // stays that of the target.
    recoveryIdentity.rawValue = storageKey;
    return DisplayAdjustmentKeyingDecision{std::move(storageKey), std::move(recoveryIdentity)};
}

std::map<std::string, std::string> positionKeyMoves(const std::vector<DisplaySnapshot>& visibleDisplays,
                                                    const std::map<std::string, ColorAdjustment>& existingAdjustments) {
    std::map<std::string, std::string> moves;
    std::set<std::string> claimedTwice;
    const VisibleDisplays visible(visibleDisplays);
    for (const auto& target : visibleDisplays) {
        const std::string rawValue = DisplayIdentity::of(target).rawValue;
        const bool identityShared = visible.sharesIdentity(rawValue);
        const auto from = positionStorageKey(target, rawValue, identityShared, visible, existingAdjustments);
        if (from == rawValue) {
            continue;
        }
        const auto keys = aliasLookAlikeKeys(target, rawValue, identityShared, visible, existingAdjustments);
        // The target is one of the two keys that decision tries first, so a moved value is found
        // there without the position fallback.
        const std::string to = keys.notToldApart ? keys.display : keys.manual;
        // emplace keeps the first destination. A second display asking for the same destination is
        // harmless; a different one makes the old key ambiguous.
        if (!moves.emplace(from, to).second && moves.at(from) != to) {
            claimedTwice.insert(from);
        }
    }
    // Ambiguous keys are erased only after the loop. Erased at once, a key claimed for A and then
    // B could be entered again by a third display, as if it were undisputed.
    for (const auto& key : claimedTwice) {
        moves.erase(key);
    }
    return moves;
}

} // namespace ulvo::DisplayAdjustmentKeying
