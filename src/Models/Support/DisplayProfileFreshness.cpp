/*
 * Translates a profile freshness value to and from its text name and gives it a label in the
 * interface language. Both name directions go through one constant table, so they cannot drift
 * apart, while the labels come from a separate switch.
 */
#include "Models/Support/DisplayProfileFreshness.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto displayProfileFreshnessRawValues = rawValueTable<DisplayProfileFreshness>(
    {
        {DisplayProfileFreshness::read, "read"},
        {DisplayProfileFreshness::mayNeedRecheck, "mayNeedRecheck"},
        {DisplayProfileFreshness::readFailed, "readFailed"},
        {DisplayProfileFreshness::notRead, "notRead"},
        {DisplayProfileFreshness::noProfileSet, "noProfileSet"},
    },
    DisplayProfileFreshness::notRead);
// Stops the build when the table and the array of all cases differ, so a new case goes into both.
// The label switch below is not covered by this check and needs its own entry.
static_assert(displayProfileFreshnessRawValues.listsExactly(displayProfileFreshnessAllCases));

std::string rawValue(DisplayProfileFreshness freshness) {
    return std::string(displayProfileFreshnessRawValues.rawValue(freshness));
}

template <>
std::optional<DisplayProfileFreshness> fromRawValue<DisplayProfileFreshness>(std::string_view rawValue) {
    return displayProfileFreshnessRawValues.fromRawValue(rawValue);
}

std::string displayLabel(DisplayProfileFreshness freshness, Language language) {
    switch (freshness) {
    case DisplayProfileFreshness::read: return std::string(choosing(language, "Ulvo가 읽은 값", "Read by Ulvo"));
    case DisplayProfileFreshness::mayNeedRecheck:
        return std::string(choosing(language, "프로파일 다시 확인 필요", "Profile needs a new check"));
    case DisplayProfileFreshness::readFailed:
        return std::string(choosing(language, "프로파일을 읽지 못함", "Could not read the profile"));
    case DisplayProfileFreshness::notRead: return std::string(choosing(language, "아직 읽지 않음", "Not read yet"));
    case DisplayProfileFreshness::noProfileSet:
        return std::string(choosing(language, "프로파일 지정 안 됨", "No profile set"));
    }
    // Reached only by a value outside the enumeration. Without a default branch, a compiler that
    // warns about unhandled cases can point at a forgotten one.
    return "";
}

} // namespace ulvo
