/*
 * Gives each freshness state two kinds of text: a fixed raw value, which can be turned back into
 * the state, and a label for the user in the chosen language, which can't.
 */
#include "Models/Support/QuillaneDisplayProfileFreshness.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

// The raw values don't depend on the language; the wording the user sees is in displayLabel and
// can change without touching them.
constexpr auto quillaneDisplayProfileFreshnessRawValues = rawValueTable<QuillaneDisplayProfileFreshness>(
    {
        {QuillaneDisplayProfileFreshness::read, "read"},
        {QuillaneDisplayProfileFreshness::mayNeedRecheck, "mayNeedRecheck"},
        {QuillaneDisplayProfileFreshness::readFailed, "readFailed"},
        {QuillaneDisplayProfileFreshness::notRead, "notRead"},
        {QuillaneDisplayProfileFreshness::noProfileSet, "noProfileSet"},
    },
    QuillaneDisplayProfileFreshness::notRead);
// Stops the build when the table and the header's case array differ, so a state can't be added to
// one of them alone.
static_assert(quillaneDisplayProfileFreshnessRawValues.listsExactly(quillaneDisplayProfileFreshnessAllCases));

std::string rawValue(QuillaneDisplayProfileFreshness freshness) {
    return std::string(quillaneDisplayProfileFreshnessRawValues.rawValue(freshness));
}

template <>
std::optional<QuillaneDisplayProfileFreshness> fromRawValue<QuillaneDisplayProfileFreshness>(
    std::string_view rawValue) {
    return quillaneDisplayProfileFreshnessRawValues.fromRawValue(rawValue);
}

std::string displayLabel(QuillaneDisplayProfileFreshness freshness, QuillaneLanguage language) {
    // The switch has no default, which lets a compiler that checks enum switches warn when a new
    // state has no label.
    switch (freshness) {
    case QuillaneDisplayProfileFreshness::read:
        return std::string(choosing(language, "Ulvo가 읽은 값", "Read by Ulvo"));
    case QuillaneDisplayProfileFreshness::mayNeedRecheck:
        return std::string(choosing(language, "프로파일 다시 확인 필요", "Profile needs a new check"));
    case QuillaneDisplayProfileFreshness::readFailed:
        return std::string(choosing(language, "프로파일을 읽지 못함", "Could not read the profile"));
    case QuillaneDisplayProfileFreshness::notRead:
        return std::string(choosing(language, "아직 읽지 않음", "Not read yet"));
    case QuillaneDisplayProfileFreshness::noProfileSet:
        return std::string(choosing(language, "프로파일 지정 안 됨", "No profile set"));
    }
    // Reached only by a value outside the enum's named cases, since each of those returns above.
    return "";
}

} // namespace ulvo
