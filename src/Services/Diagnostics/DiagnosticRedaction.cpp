#include "Services/Diagnostics/DiagnosticRedaction.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayIdentity.h"
#include "Models/HardwareAccessMessage.h"
#include "Models/UnicodeText.h"

namespace ulvo {
namespace {

icu::UnicodeString unicodeText(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8Text(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// A compiled pattern with its replacement. Patterns are compiled once; a pattern object hands
// out independent matchers, so several threads may use it at the same time.
struct Replacement {
    std::unique_ptr<icu::RegexPattern> pattern;
    icu::UnicodeString replacement;
};

Replacement compiled(const char* pattern, const char* replacement) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiledPattern(
        icu::RegexPattern::compile(unicodeText(pattern), 0, parseError, status));
    if (U_FAILURE(status)) {
        compiledPattern.reset();
    }
    return {std::move(compiledPattern), unicodeText(replacement)};
}

// Every non-overlapping match, scanning from the start. A pattern that did not compile leaves
// the text as it is.
icu::UnicodeString replacingAll(const icu::UnicodeString& text, const Replacement& replacement) {
    if (!replacement.pattern || text.isEmpty()) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(replacement.pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher) {
        return text;
    }
    auto result = matcher->replaceAll(replacement.replacement, status);
    return U_FAILURE(status) ? text : result;
}

// A path runs up to white space, a comma, a semicolon or a colon.
constexpr const char* pathCharacters = "[^\\s,;:]";

const std::array<Replacement, 2>& fixedHomePathReplacements() {
    static const std::array<Replacement, 2> replacements{
        compiled("/Users/[^\\s,;:]+", DiagnosticRedaction::redactedPathMarker),
        compiled("/home/[^\\s,;:]+", DiagnosticRedaction::redactedPathMarker),
    };
    return replacements;
}

// The home directory as a literal pattern: every ASCII character that is not a letter or digit
// is quoted, everything else stands for itself.
std::string literalPattern(std::string_view text) {
    std::string pattern;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        const bool asciiAlphanumeric =
            (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (byte < 0x80 && !asciiAlphanumeric) {
            pattern += '\\';
        }
        pattern += character;
    }
    return pattern;
}

// A character that continues a file name, so that the home directory before it is only the start
// of another name.
constexpr const char* nameCharacter = "[\\p{L}\\p{M}\\p{N}_\\-\\~\\+\\@\\$\\#\\%\\=]";

// The home directory and the rest of its path, but not a longer name that merely starts like
// it ("/root" does not take "/rootfs" or "/root.old"). Punctuation that closes the path in
// running text (a bracket, a quote, a full stop) ends it, so "[/srv/kim]" and "in /srv/kim."
// are masked too, and the punctuation stays.
std::optional<Replacement> homeDirectoryReplacement(const std::optional<std::string>& homeDirectory) {
    if (!homeDirectory) {
        return std::nullopt;
    }
    std::string_view home = *homeDirectory;
    while (!home.empty() && home.back() == '/') {
        home.remove_suffix(1);
    }
    if (home.empty()) {
        return std::nullopt;
    }
    const auto pattern =
        literalPattern(home) + "(?!" + nameCharacter + "|\\." + nameCharacter + ")(?:/" + pathCharacters + "*)?";
    auto replacement = compiled(pattern.c_str(), DiagnosticRedaction::redactedPathMarker);
    if (!replacement.pattern) {
        return std::nullopt;
    }
    return replacement;
}

const std::array<Replacement, 7>& valueReplacements() {
    static const std::array<Replacement, 7> replacements{
        // A colon with the number after it, with decimals and a percent sign.
        compiled(":\\s*\\d+(?:\\.\\d+)?\\s*%?", ""),
        // The number of a request, a confirmation or a value; the word stays.
        compiled("(요청|확인|값)\\s+\\d+(?:\\.\\d+)?", "$1 [redacted-value]"),
        // A percentage, with its sign.
        compiled("\\d+(?:\\.\\d+)?\\s*%", "[redacted-value]"),
        // A number with a unit directly after it; the unit stays.
        compiled("(?<![A-Za-z0-9])\\d+(?:\\.\\d+)?(?=[A-Za-z])", "[redacted-value]"),
        // A free-standing number.
        compiled("(?<![A-Za-z0-9])\\d+(?:\\.\\d+)?(?![A-Za-z0-9])", "[redacted-value]"),
        // Whatever digits are left.
        compiled("\\d+(?:\\.\\d+)?", "[redacted-value]"),
        // A colon left at the very end.
        compiled(":\\s*$", ""),
    };
    return replacements;
}

const icu::Normalizer2* composingNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const auto* normalizer = icu::Normalizer2::getNFCInstance(status);
    return U_FAILURE(status) ? nullptr : normalizer;
}

// `text` split where normalisation cannot reach across (before every starter that nothing
// composes with), each piece normalised on its own. A match of a normalised token counts only
// when it begins and ends on such a split, so it never takes part of a character.
struct NormalizedText {
    icu::UnicodeString normalized;
    // Matching split positions in `normalized` and in the original text, ascending, both
    // starting with 0 and ending with the lengths.
    std::vector<int32_t> normalizedSplits;
    std::vector<int32_t> originalSplits;

    std::optional<int32_t> originalOffset(int32_t normalizedOffset) const {
        const auto found = std::lower_bound(normalizedSplits.begin(), normalizedSplits.end(), normalizedOffset);
        if (found == normalizedSplits.end() || *found != normalizedOffset) {
            return std::nullopt;
        }
        return originalSplits[static_cast<std::size_t>(found - normalizedSplits.begin())];
    }
};

NormalizedText normalizedPieces(const icu::UnicodeString& text, const icu::Normalizer2& normalizer) {
    NormalizedText result;
    result.normalizedSplits.push_back(0);
    result.originalSplits.push_back(0);
    int32_t pieceStart = 0;
    const auto closePiece = [&](int32_t pieceEnd) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString piece(text, pieceStart, pieceEnd - pieceStart);
        auto normalizedPiece = normalizer.normalize(piece, status);
        result.normalized += U_SUCCESS(status) ? normalizedPiece : piece;
        result.normalizedSplits.push_back(result.normalized.length());
        result.originalSplits.push_back(pieceEnd);
        pieceStart = pieceEnd;
    };
    for (int32_t offset = 0; offset < text.length();) {
        const UChar32 scalar = text.char32At(offset);
        if (offset > pieceStart && normalizer.hasBoundaryBefore(scalar)) {
            closePiece(offset);
        }
        offset += U16_LENGTH(scalar);
    }
    if (text.length() > pieceStart) {
        closePiece(text.length());
    }
    return result;
}

icu::UnicodeString replacingToken(const icu::UnicodeString& text, const icu::UnicodeString& token,
                                  const icu::UnicodeString& marker, const icu::Normalizer2& normalizer) {
    UErrorCode status = U_ZERO_ERROR;
    const auto normalizedToken = normalizer.normalize(token, status);
    if (U_FAILURE(status) || normalizedToken.isEmpty() || text.isEmpty()) {
        return text;
    }
    const auto pieces = normalizedPieces(text, normalizer);
    icu::UnicodeString result;
    int32_t copiedUpTo = 0;
    int32_t searchFrom = 0;
    while (searchFrom < pieces.normalized.length()) {
        const int32_t found = pieces.normalized.indexOf(normalizedToken, searchFrom);
        if (found < 0) {
            break;
        }
        const int32_t end = found + normalizedToken.length();
        const auto originalStart = pieces.originalOffset(found);
        const auto originalEnd = pieces.originalOffset(end);
        if (!originalStart || !originalEnd) {
            searchFrom = found + 1;
            continue;
        }
        result.append(text, copiedUpTo, *originalStart - copiedUpTo);
        result.append(marker);
        copiedUpTo = *originalEnd;
        searchFrom = end;
    }
    if (copiedUpTo == 0 && result.isEmpty()) {
        return text;
    }
    result.append(text, copiedUpTo, text.length() - copiedUpTo);
    return result;
}

} // namespace

std::vector<std::string> DiagnosticRedaction::redactionTokens(const std::vector<DisplaySnapshot>& displays,
                                                              const DDCCapabilityCache& capabilityCache,
                                                              const std::vector<std::string>& additionalTokens) {
    std::set<std::string> collected;
    for (const auto& display : displays) {
        collected.insert(display.name);
        collected.insert(DisplayIdentity::of(display).rawValue);
        collected.insert(DDCCapabilityCacheKey::connectionFingerprintFor(display));
        if (display.serialNumber != 0) {
            collected.insert(std::to_string(display.serialNumber));
        }
    }
    for (const auto& [identity, entry] : capabilityCache.entriesByDisplayIdentity) {
        collected.insert(entry.key.displayIdentityRawValue);
        collected.insert(entry.key.connectionFingerprint);
    }
    collected.insert(additionalTokens.begin(), additionalTokens.end());
    collected.erase(std::string());

    std::vector<std::pair<std::size_t, std::string>> measured;
    measured.reserve(collected.size());
    for (const auto& token : collected) {
        measured.emplace_back(userPerceivedLength(token), token);
    }
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    std::vector<std::string> tokens;
    tokens.reserve(measured.size());
    for (auto& [length, token] : measured) {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string DiagnosticRedaction::redactingTokensAndPaths(std::string_view text,
                                                         const DiagnosticRedactionContext& context) {
    if (text.empty()) {
        return std::string();
    }
    auto working = unicodeText(text);
    if (const auto* normalizer = composingNormalizer()) {
        const auto marker = unicodeText(redactedMarker);
        for (const auto& token : context.tokens) {
            if (!token.empty()) {
                working = replacingToken(working, unicodeText(token), marker, *normalizer);
            }
        }
    }
    // The literal home directory first: it may lie outside /home, and inside /home it is the
    // longer match anyway.
    if (const auto home = homeDirectoryReplacement(context.homeDirectory)) {
        working = replacingAll(working, *home);
    }
    for (const auto& replacement : fixedHomePathReplacements()) {
        working = replacingAll(working, replacement);
    }
    return utf8Text(working);
}

std::string DiagnosticRedaction::redactingValueFragmentsFromFreeText(std::string_view text) {
    if (text.empty()) {
        return std::string();
    }
    // Words about missing hardware access hold no monitor value; taking their digits would
    // break the file name and the command the user is told to run.
    if (isHardwareAccessMessage(text)) {
        return std::string(text);
    }
    auto working = unicodeText(text);
    for (const auto& replacement : valueReplacements()) {
        working = replacingAll(working, replacement);
    }
    return unicode::trimmingWhitespaceAndNewlines(utf8Text(working));
}

std::string DiagnosticRedaction::redactingFreeText(std::string_view text, const DiagnosticRedactionContext& context,
                                                   DiagnosticPrivacyMode privacyMode) {
    auto redacted = redactingTokensAndPaths(text, context);
    if (privacyMode == DiagnosticPrivacyMode::hardwareDetails) {
        return redacted;
    }
    return redactingValueFragmentsFromFreeText(redacted);
}

bool DiagnosticRedaction::statusMessageHasDDCWriteContext(
    std::string_view statusMessage, const std::unordered_map<DDCWriteKey, DDCWriteStatus>& ddcWriteStatuses) {
    return std::any_of(ddcWriteStatuses.begin(), ddcWriteStatuses.end(), [statusMessage](const auto& entry) {
        return entry.second.message && *entry.second.message == statusMessage;
    });
}

bool DiagnosticRedaction::containsDDCLabel(std::string_view text) {
    for (const auto code : ddcVCPCodeAllCases) {
        const auto codeLabel = label(code);
        if (!codeLabel.empty() && text.find(codeLabel) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::size_t DiagnosticRedaction::userPerceivedLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto unicode = unicodeText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        return static_cast<std::size_t>(unicode.countChar32());
    }
    characters->setText(unicode);
    std::size_t count = 0;
    characters->first();
    while (characters->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

} // namespace ulvo
