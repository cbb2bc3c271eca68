/*
 * Guesses from a colour profile's texts whether it is meant for SDR or HDR. The profile overload
 * gathers name, mode description, file name and id, and passes them to the token overload. That
 * one joins them, folds case and accents away and searches for known words, HDR before SDR. The
 * raw-value functions at the middle of the code are separate and use their own table.
 */
#include "Models/ColorOutput/DisplayProfileDynamicRangeIntent.h"

#include <array>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "Foundation/RawValueTable.h"

namespace ulvo {
namespace {

// These are compared with folded text, so an entry with a capital letter or an accent would never
// match.
constexpr std::array<std::string_view, 8> hdrTokens{
    "hdr", "high dynamic range", "pq", "hlg", "rec.2100", "rec2100", "bt.2100", "bt2100",
};

constexpr std::array<std::string_view, 7> sdrTokens{
    "sdr", "standard dynamic range", "srgb", "rec.709", "rec709", "bt.709", "bt709",
};

// Case- and accent-insensitive form of `text`, lower-cased: accents are the non-spacing marks
// of the canonical decomposition, which is composed again afterwards so that Hangul and other
// scripts keep their letters.
std::string folded(const std::string& text) {
    // ICU functions do nothing when status already holds a failure, so one test after both calls
    // is enough. The normalizers belong to ICU and must not be deleted.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
    // Without normalizer data only the case is folded and accents stay.
    if (U_FAILURE(status)) {
        icu::UnicodeString lowered = icu::UnicodeString::fromUTF8(text);
        std::string result;
        return lowered.foldCase().toLower().toUTF8String(result);
    }
    // Decomposing splits an accented letter such as é into e and a combining mark, which the loop
    // can then drop on its own.
    const icu::UnicodeString decomposed = decomposition->normalize(icu::UnicodeString::fromUTF8(text), status);
    icu::UnicodeString stripped;
    // The index advances by the code units of each scalar, one or two, so surrogate pairs are not
    // cut apart.
    for (int32_t index = 0; index < decomposed.length();) {
        const UChar32 scalar = decomposed.char32At(index);
        if (u_charType(scalar) != U_NON_SPACING_MARK) {
            stripped.append(scalar);
        }
        index += U16_LENGTH(scalar);
    }
    stripped.foldCase();
    icu::UnicodeString composed = composition->normalize(stripped, status);
    // If composing fails, the stripped text is still usable, since the search words hold no
    // composed letters.
    if (U_FAILURE(status)) {
        composed = stripped;
    }
    composed.toLower(icu::Locale::getRoot());
    std::string result;
    return composed.toUTF8String(result);
}

template <std::size_t count>
bool containsAny(const std::string& text, const std::array<std::string_view, count>& tokens) {
    // A token matches anywhere in the text, also inside a longer word: "hdr" is found in "hdr10".
    for (const auto token : tokens) {
        if (text.find(token) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

constexpr auto displayProfileDynamicRangeIntentRawValues = rawValueTable<DisplayProfileDynamicRangeIntent>(
    {
        {DisplayProfileDynamicRangeIntent::sdr, "sdr"},
        {DisplayProfileDynamicRangeIntent::hdr, "hdr"},
        {DisplayProfileDynamicRangeIntent::unknown, "unknown"},
    },
    DisplayProfileDynamicRangeIntent::unknown);
static_assert(displayProfileDynamicRangeIntentRawValues.listsExactly(displayProfileDynamicRangeIntentAllCases));

std::string rawValue(DisplayProfileDynamicRangeIntent intent) {
    return std::string(displayProfileDynamicRangeIntentRawValues.rawValue(intent));
}

template <>
std::optional<DisplayProfileDynamicRangeIntent> fromRawValue<DisplayProfileDynamicRangeIntent>(
    std::string_view rawValue) {
    return displayProfileDynamicRangeIntentRawValues.fromRawValue(rawValue);
}

DisplayProfileDynamicRangeIntent classifyDynamicRangeIntent(const std::vector<std::string>& tokens) {
    std::string joined;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        if (index > 0) {
            // The space keeps the end of one token and the start of the next from forming a word,
            // yet a phrase split as "high dynamic" and "range" is still found.
            joined += ' ';
        }
        joined += tokens[index];
    }
    const std::string text = folded(joined);
    // HDR is tested first, so a profile that mentions both, such as "sRGB HDR", counts as HDR.
    if (containsAny(text, hdrTokens)) {
        return DisplayProfileDynamicRangeIntent::hdr;
    }
    if (containsAny(text, sdrTokens)) {
        return DisplayProfileDynamicRangeIntent::sdr;
    }
    return DisplayProfileDynamicRangeIntent::unknown;
}

DisplayProfileDynamicRangeIntent classifyDynamicRangeIntent(const std::optional<DisplayColorProfile>& profile) {
    if (!profile) {
        return DisplayProfileDynamicRangeIntent::unknown;
    }
    std::vector<std::string> tokens{profile->name};
    if (profile->modeDescription) {
        tokens.push_back(*profile->modeDescription);
    }
    if (profile->url) {
        // The last component even when the path ends in a separator, as a file URL names it.
        auto fileName = profile->url->filename();
        // For "/a/b.icc/" filename() is empty, while the parent path "/a/b.icc" gives "b.icc".
        if (fileName.empty()) {
            fileName = profile->url->parent_path().filename();
        }
        tokens.push_back(fileName.string());
    }
    tokens.push_back(profile->id);
    return classifyDynamicRangeIntent(tokens);
}

} // namespace ulvo
