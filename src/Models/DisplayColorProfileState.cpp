/*
 * Builds the colour profile state of one display from a profile list in any order, and looks up
 * the profile in use. The list is sorted by flags and then by name, the current id is taken from
 * the sorted list, and an empty list gives an unavailable state with an explanatory message. A
 * later lookup goes by that stored id first and by the flags second. Availability values convert
 * to and from text through one table.
 */
#include "Models/DisplayColorProfileState.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Foundation/RawValueTable.h"
#include "Models/CaseInsensitiveCollator.h"

namespace ulvo {
namespace {

// Without a collator, or when a comparison fails, names are ordered by their bytes, so the list
// can still be sorted. Equal names give false in both directions, as a sort predicate must.
bool nameListedBefore(const icu::Collator* collator, const std::string& a, const std::string& b) {
    if (collator == nullptr) {
        return a < b;
    }
    UErrorCode status = U_ZERO_ERROR;
    const auto order = collator->compareUTF8(a, b, status);
    if (U_FAILURE(status)) {
        return a < b;
    }
    return order == UCOL_LESS;
}

// Current first, then default, then factory, then by display name.
bool listedBefore(const icu::Collator* collator, const DisplayColorProfile& a, const DisplayColorProfile& b) {
    // A flag decides only when the two profiles differ in it: a current profile that is not the
    // default still precedes a default one that is not current, whatever their names.
    if (a.isCurrent != b.isCurrent) {
        return a.isCurrent;
    }
    if (a.isDefault != b.isDefault) {
        return a.isDefault;
    }
    if (a.isFactory != b.isFactory) {
        return a.isFactory;
    }
    return nameListedBefore(collator, a.displayName(), b.displayName());
}

} // namespace

constexpr auto displayColorProfileAvailabilityRawValues = rawValueTable<DisplayColorProfileState::Availability>(
    {
        {DisplayColorProfileState::Availability::available, "available"},
        {DisplayColorProfileState::Availability::unavailable, "unavailable"},
    },
    DisplayColorProfileState::Availability::unavailable);
// Two cases with one text would make the way back from text ambiguous, so that stops the build.
static_assert(displayColorProfileAvailabilityRawValues.hasDistinctRawValues());

std::string rawValue(DisplayColorProfileState::Availability availability) {
    return std::string(displayColorProfileAvailabilityRawValues.rawValue(availability));
}

template <>
std::optional<DisplayColorProfileState::Availability> fromRawValue<DisplayColorProfileState::Availability>(
    std::string_view rawValue) {
    return displayColorProfileAvailabilityRawValues.fromRawValue(rawValue);
}

const char* DisplayColorProfileState::noProfileSetMessage() {
    return "이 디스플레이에는 색상 프로파일이 지정되어 있지 않습니다. Linux에서는 흔한 상태입니다. 프로파일을 "
           "지정하면 색을 관리하는 앱이 이 화면의 색 특성에 맞춰 색을 보정합니다. Ulvo의 화면 색 조정에는 없어도 "
           "됩니다.";
}

DisplayColorProfileState DisplayColorProfileState::available(DisplayID displayID,
                                                             std::optional<std::string> displayUUID,
                                                             std::vector<DisplayColorProfile> profiles) {
    // This local keeps the collator alive during the sort, since the comparison only borrows a raw
    // pointer to it. The sort is stable, so profiles that compare equal stay in the order they
    // came.
    const auto collator = caseInsensitiveCollator();
    std::stable_sort(profiles.begin(), profiles.end(),
                     [&](const auto& a, const auto& b) { return listedBefore(collator.get(), a, b); });

    DisplayColorProfileState state;
    state.displayID = displayID;
    state.displayUUID = std::move(displayUUID);
    // Searched after the sort and before the list is moved away below: if several profiles are
    // flagged current, the first in list order gives the id.
    const auto current = std::find_if(profiles.begin(), profiles.end(), [](const auto& p) { return p.isCurrent; });
    if (current != profiles.end()) {
        state.currentProfileID = current->id;
    }
    if (profiles.empty()) {
        state.availability = Availability::unavailable;
        state.noProfileSet = true;
        state.message = noProfileSetMessage();
    } else {
        state.availability = Availability::available;
    }
    state.profiles = std::move(profiles);
    return state;
}

std::optional<DisplayColorProfile> DisplayColorProfileState::currentProfile() const {
    // An id that matches no listed profile does not end the search; the flags are tried next.
    if (currentProfileID) {
        const auto byID = std::find_if(profiles.begin(), profiles.end(),
                                       [&](const auto& profile) { return profile.id == *currentProfileID; });
        if (byID != profiles.end()) {
            return *byID;
        }
    }
    const auto flagged = std::find_if(profiles.begin(), profiles.end(), [](const auto& p) { return p.isCurrent; });
    if (flagged != profiles.end()) {
        return *flagged;
    }
    return std::nullopt;
}

} // namespace ulvo
