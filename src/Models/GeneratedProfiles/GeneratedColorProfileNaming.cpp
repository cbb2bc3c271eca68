/*
 * Writes a display's identity and a rounded colour adjustment into a profile's file name and reads
 * them back. The readers check the prefix and extension, then find the value suffix at the end
 * with a regular expression. What precedes the suffix is compared with the components of known
 * displays, because replaced characters cannot be recovered from it. The suffix that fileName
 * writes and the pattern must change together.
 */
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

#include <unicode/regex.h>
#include <unicode/utext.h>

#include "Models/DisplayIdentity.h"
#include "Models/UnicodeText.h"

namespace ulvo::GeneratedColorProfileNaming {
namespace {

// Only ASCII passes, so an accented letter is replaced too, and neither slash can enter the name
// through the identity.
bool isPlainNameCharacter(UChar32 scalar) {
    return (scalar >= 'A' && scalar <= 'Z') || (scalar >= 'a' && scalar <= 'z') || (scalar >= '0' && scalar <= '9') ||
           scalar == '.' || scalar == '_' || scalar == '-';
}

// Halves round away from zero: 112.5 gives 113 and -20.5 gives -21.
std::string wholeNumber(double value) {
    return std::to_string(std::llround(value));
}

// Compiled once; a pattern is immutable and may be shared, matchers are made per search.
const icu::RegexPattern* valueSuffixPattern() {
    // A failed compilation leaves a null pointer for the rest of the run, and then no name yields
    // values.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8("-s(-?\\d+)-v(-?\\d+)-h(-?\\d+)-g(-?\\d+)$"), 0, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

// A UText opened with a null first argument is allocated by ICU and has to be released with
// utext_close.
struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// The byte ranges of the first match of the value suffix in `text`: the whole match, then the
// four groups.
std::optional<std::array<std::pair<std::size_t, std::size_t>, 5>> firstValueSuffixMatch(std::string_view text) {
    const auto* pattern = valueSuffixPattern();
    if (pattern == nullptr) {
        return std::nullopt;
    }
    // The UText refers to the caller's bytes without copying them, so they must outlive the
    // search.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> input(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (U_FAILURE(status) || !matcher) {
        return std::nullopt;
    }
    matcher->reset(input.get());
    if (!matcher->find(status) || U_FAILURE(status) || matcher->groupCount() != 4) {
        return std::nullopt;
    }
    std::array<std::pair<std::size_t, std::size_t>, 5> ranges{};
    for (int group = 0; group <= 4; ++group) {
        const int64_t start = matcher->start64(group, status);
        const int64_t end = matcher->end64(group, status);
        if (U_FAILURE(status) || start < 0 || end < start) {
            return std::nullopt;
        }
        // The input is UTF-8, so the native indexes are byte offsets.
        ranges[static_cast<std::size_t>(group)] = {static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
    }
    return ranges;
}

// The pattern's \d also accepts decimal digits outside ASCII and sets no length limit; such
// digits, and numbers beyond 64 bits, give nothing here.
std::optional<std::int64_t> decimalInteger(std::string_view digits) {
    std::int64_t value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 10);
    if (error != std::errc() || stop != end || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// A replaced scalar gives one hyphen, so "a b" becomes "a-b", and different identities can share a
// component.
std::string identityComponent(const DisplaySnapshot& display) {
    const std::string rawValue = DisplayIdentity::of(display).rawValue;
    std::string component;
    component.reserve(rawValue.size());
    unicode::forEachScalar(rawValue, [&](UChar32 scalar, std::string_view bytes) {
        if (isPlainNameCharacter(scalar)) {
            component += bytes;
        } else {
            component += '-';
        }
    });
    return component;
}

// With 1.2, 0.3, -20 and 0 left after clamping, the values read -s120-v30-h-20-g0; a negative
// number keeps its own minus after the letter.
std::string fileName(const AdvancedColorAdjustment& adjustment, const DisplaySnapshot& display) {
    const auto values = adjustment.clamped();
    return std::string(fileNamePrefix) + identityComponent(display) + "-s" + wholeNumber(values.saturation * 100) +
           "-v" + wholeNumber(values.vibranceAmount * 100) + "-h" + wholeNumber(values.hueRotationDegrees) + "-g" +
           wholeNumber(values.grayscaleAmount * 100) + std::string(fileNameExtension);
}

// Accepts a bare file name only: no separators, no "..", no leading dot, and the name must equal
// its own last path component.
bool isGeneratedProfileFileName(std::string_view name) {
    if (!name.starts_with(fileNamePrefix) || !name.ends_with(fileNameExtension)) {
        return false;
    }
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.starts_with('.')) {
        return false;
    }
    return std::filesystem::path(name).filename().native() == name;
}

// The pattern's end anchor picks the last run of values: for the text x-s1-v1-h1-g1-s2-v2-h2-g2,
// valuesStart is 13.
std::optional<ValueSuffixedBody> valueSuffixedBody(std::string_view fileName) {
    if (!isGeneratedProfileFileName(fileName)) {
        return std::nullopt;
    }
    const auto text =
        fileName.substr(fileNamePrefix.size(), fileName.size() - fileNamePrefix.size() - fileNameExtension.size());
    const auto match = firstValueSuffixMatch(text);
    if (!match) {
        return std::nullopt;
    }
    return ValueSuffixedBody{std::string(text), (*match)[0].first};
}

std::optional<AdjustmentValues> adjustmentValues(std::string_view fileName) {
    const auto body = valueSuffixedBody(fileName);
    if (!body) {
        return std::nullopt;
    }
    // Matching again on the suffix alone gives group ranges counted from its start: in
    // -s120-v30-h-20-g0 the third group spans bytes 11 up to 14 and reads as -20.
    const std::string_view suffix = std::string_view(body->text).substr(body->valuesStart);
    const auto match = firstValueSuffixMatch(suffix);
    if (!match) {
        return std::nullopt;
    }
    std::array<std::int64_t, 4> numbers{};
    for (std::size_t group = 1; group <= 4; ++group) {
        const auto [start, end] = (*match)[group];
        const auto number = decimalInteger(suffix.substr(start, end - start));
        if (!number) {
            return std::nullopt;
        }
        numbers[group - 1] = *number;
    }
    return AdjustmentValues{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<std::size_t> madeForDisplayIndex(std::string_view fileName,
                                               const std::vector<DisplaySnapshot>& displays) {
    const auto body = valueSuffixedBody(fileName);
    // A start of 0 means that no identity precedes the values.
    if (!body || body->valuesStart == 0) {
        return std::nullopt;
    }
    const std::string_view identityPart = std::string_view(body->text).substr(0, body->valuesStart);
    // The first display in list order wins when several share a component.
    for (std::size_t index = 0; index < displays.size(); ++index) {
        if (identityComponent(displays[index]) == identityPart) {
            return index;
        }
    }
    return std::nullopt;
}

} // namespace ulvo::GeneratedColorProfileNaming
