/*
 * Turns one colour profile record into the texts a user sees, a name that is never empty and a
 * list of badges, and into a hash that goes with its memberwise equality.
 */
#include "Models/DisplayColorProfile.h"

#include "Models/HashCombine.h"
#include "Models/UnicodeText.h"

namespace ulvo {

std::string DisplayColorProfile::displayName() const {
    std::string trimmed = unicode::trimmingWhitespaceAndNewlines(name);
    if (!trimmed.empty()) {
        return trimmed;
    }
    // The trim here only tests for blankness: a description with spaces around it is returned with
    // those spaces, unlike the name above.
    if (modeDescription && !unicode::trimmingWhitespaceAndNewlines(*modeDescription).empty()) {
        return *modeDescription;
    }
    return "색상 프로파일 " + id;
}

std::vector<std::string> DisplayColorProfile::statusBadges() const {
    std::vector<std::string> badges;
    if (isCurrent) {
        badges.emplace_back("현재 사용 중");
    }
    if (isDefault) {
        badges.emplace_back("기본값");
    }
    if (isFactory) {
        badges.emplace_back("공장 제공");
    }
    return badges;
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplayColorProfile>::operator()(const ulvo::DisplayColorProfile& profile) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, profile.id);
    ulvo::hashCombine(seed, profile.name);
    ulvo::hashCombine(seed, profile.modeDescription);
    // Whether a url exists is hashed by itself, so the path is read only when there is one.
    ulvo::hashCombine(seed, profile.url.has_value());
    if (profile.url) {
        ulvo::hashCombine(seed, std::filesystem::hash_value(*profile.url));
    }
    ulvo::hashCombine(seed, profile.isCurrent);
    ulvo::hashCombine(seed, profile.isDefault);
    ulvo::hashCombine(seed, profile.isFactory);
    return seed;
}
