/*
 * Translates the fallback display names between English and Korean, builds the title shown for a
 * display, and hashes a whole snapshot. title() settles on a base name first, going through
 * koreanDisplayBaseName() only when no displayName is given and the language is Korean, and then
 * appends the role marks. Both translators recognise a fallback name by its exact text or by a
 * prefix followed by digits, and hand any other name back unchanged, so a monitor's own name
 * passes through.
 */
#include "Models/DisplaySnapshot.h"

#include <algorithm>

#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Models/HashCombine.h"

namespace ulvo {
namespace {

constexpr std::string_view builtInFallbackName = "Built-in Display";
constexpr std::string_view numberedFallbackPrefix = "Display ";

// "Display " followed by digits of any script, the fallback name of a display without a
// screen name.
bool isNumberedFallbackName(const std::string& name) {
    // Compiled once on first use and kept for the life of the process; a failed compile leaves it
    // null, and from then on no numbered name is recognised.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8("^Display \\d+$"), 0, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    if (!pattern) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it has to be a named local that
    // outlives the matcher.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) {
        return false;
    }
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

} // namespace

std::string englishDisplayBaseName(const std::string& name) {
    static const std::string builtInKorean = "내장 디스플레이";
    static const std::string numberedKorean = "디스플레이 ";
    if (name == builtInKorean) return std::string(builtInFallbackName);
    // The strict size test demands at least one character after the prefix: all_of is true for an
    // empty range, so a bare prefix would otherwise be translated too.
    if (name.size() > numberedKorean.size() && name.compare(0, numberedKorean.size(), numberedKorean) == 0) {
        const std::string number = name.substr(numberedKorean.size());
        if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::string(numberedFallbackPrefix) + number;
    }
    return name;
}

std::string koreanDisplayBaseName(const std::string& name) {
    if (name == builtInFallbackName) {
        return "내장 디스플레이";
    }
    if (isNumberedFallbackName(name)) {
        // The prefix is 8 bytes long, so "Display 3" leaves "3" and becomes "디스플레이 3".
        return "디스플레이 " + name.substr(numberedFallbackPrefix.size());
    }
    return name;
}

std::string DisplaySnapshot::title(Language language, const std::optional<std::string>& displayName) const {
    std::string title;
    if (displayName) {
        title = *displayName;
    } else if (language == Language::korean) {
        title = koreanDisplayBaseName(name);
    } else {
        title = name;
    }
    if (isMain) {
        title += " · ";
        title += choosing(language, "주 디스플레이", "Main");
    }
    if (isBuiltin) {
        title += " · ";
        title += choosing(language, "내장", "Built-in");
    }
    return title;
}

} // namespace ulvo

// Equal snapshots must give equal hashes, so only fields that operator== compares belong here.
std::size_t std::hash<ulvo::DisplaySnapshot>::operator()(const ulvo::DisplaySnapshot& snapshot) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, snapshot.id);
    ulvo::hashCombine(seed, snapshot.name);
    ulvo::hashCombine(seed, snapshot.vendorNumber);
    ulvo::hashCombine(seed, snapshot.modelNumber);
    ulvo::hashCombine(seed, snapshot.serialNumber);
    ulvo::hashCombine(seed, snapshot.isMain);
    ulvo::hashCombine(seed, snapshot.isBuiltin);
    ulvo::hashCombine(seed, snapshot.bounds.x);
    ulvo::hashCombine(seed, snapshot.bounds.y);
    ulvo::hashCombine(seed, snapshot.bounds.width);
    ulvo::hashCombine(seed, snapshot.bounds.height);
    ulvo::hashCombine(seed, snapshot.currentMode);
    // Modes are mixed in list order, as vector equality also depends on order.
    for (const auto& mode : snapshot.modes) {
        ulvo::hashCombine(seed, mode);
    }
    ulvo::hashCombine(seed, snapshot.hardwareBrightness);
    ulvo::hashCombine(seed, snapshot.connector);
    ulvo::hashCombine(seed, snapshot.twinDistinction);
    return seed;
}
