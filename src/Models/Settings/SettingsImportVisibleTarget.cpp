/*
 * Builds the list of connected displays an import row can choose from, and turns a chosen identity
 * back into its alias key. A label is put together from a base name and a localized confidence;
 * the caller passes the same snapshots for the list and for the names. Nothing is kept between
 * calls, so a target list describes the displays as they were when it was built.
 */
#include "Models/Settings/SettingsImportVisibleTarget.h"

#include <algorithm>

#include "Models/DisplayNameDistinction.h"

namespace ulvo::SettingsImportVisibleTargets {
namespace {

// A value outside the enumerators gets the ambiguous wording, so it never reads as confirmed.
std::string_view pickerConfidenceText(DisplayIdentityConfidence confidence) {
    switch (confidence) {
    case DisplayIdentityConfidence::reliable: return "고유번호 확인됨";
    case DisplayIdentityConfidence::serialMissing: return "고유번호 없음";
    case DisplayIdentityConfidence::ambiguous: return "고유번호 구분 불가";
    }
    return "고유번호 구분 불가";
}

std::string pickerBaseName(const std::string& name, Language language) {
    return language == Language::english ? name : koreanDisplayBaseName(name);
}

} // namespace

std::string pickerLabel(const DisplayIdentityDescriptor& descriptor,
                        const std::vector<DisplaySnapshot>& visibleDisplays, Language language) {
    std::string base;
    // An alias that is set but empty counts as none; otherwise the label would start with the bare
    // separator.
    if (descriptor.alias && !descriptor.alias->empty()) {
        base = *descriptor.alias;
    } else {
        // The descriptor may name a display that is not in the list. It then keeps its own
        // recorded name, with nothing added to tell it apart.
        const auto display =
            std::find_if(visibleDisplays.begin(), visibleDisplays.end(),
                         [&](const DisplaySnapshot& snapshot) { return snapshot.id == descriptor.displayID; });
        // A connected display is named apart from a look-alike, so that two pickers' entries never read the same.
        base = display != visibleDisplays.end()
                   ? DisplayNameDistinction::distinctName(*display, visibleDisplays, language)
                   : pickerBaseName(descriptor.displayName, language);
    }
    return base + " · " + localizedString(language, pickerConfidenceText(descriptor.confidence));
}

std::vector<SettingsImportVisibleTarget> visibleImportTargets(const std::vector<DisplaySnapshot>& visibleDisplays,
                                                              const std::map<std::string, std::string>& aliasesByKey,
                                                              Language language) {
    std::vector<SettingsImportVisibleTarget> targets;
    for (const auto& descriptor : DisplayIdentityDescriptorBuilder::descriptors(visibleDisplays, aliasesByKey)) {
        // Even an alias does not bring an ambiguous display back, while one whose serial number is
        // missing is still offered.
        if (descriptor.confidence == DisplayIdentityConfidence::ambiguous) continue;
        targets.push_back({descriptor.rawIdentity, descriptor.rawIdentity, descriptor.aliasKey,
                           pickerLabel(descriptor, visibleDisplays, language)});
    }
    return targets;
}

std::optional<std::string> aliasKeyForVisibleTarget(const std::vector<SettingsImportVisibleTarget>& targets,
                                                    std::string_view identityRawValue) {
    const auto found = std::find_if(targets.begin(), targets.end(), [&](const SettingsImportVisibleTarget& target) {
        return target.identityRawValue == identityRawValue;
    });
    // Nothing is returned rather than an empty key, so the caller can tell an unmatched identity
    // from a target.
    if (found == targets.end()) return std::nullopt;
    return found->aliasKey;
}

} // namespace ulvo::SettingsImportVisibleTargets
