/*
 * Turns desired-state text into a config in one pass over its lines, then checks the result as a
 * whole. parseData tests the size and hands over to parseText, which cuts comments, splits each
 * line at "=" and keeps top-level keys itself; once a [[display]] header has been seen,
 * assignDisplayKey stores keys in the newest draft. After the last line the version and localOnly
 * are judged, and finalize turns each draft into a display. The key sets choose which keys are
 * admitted and which error a misplaced one gets, but the meaning of a key is in the code, so a new
 * key needs both.
 */
#include "Services/DesiredState/DisplayDesiredStateParser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <utility>

#include <unicode/uchar.h>

#include "Models/UnicodeText.h"
#include "Services/DesiredState/DisplayDesiredStateLimits.h"

namespace ulvo {
namespace {

using ParserError = DisplayDesiredStateParserError;

struct NumericRange {
    double minimum;
    double maximum;
};

// The safe range of every numeric software value, both ends included.
std::optional<NumericRange> safeRange(std::string_view key) {
    // These limits are enforced in assignDisplayKey, which refuses a value outside them instead of
    // clamping it: contrast = 2.0 passes, contrast = 2.1 is an error.
    if (key == "softwareBrightness") {
        return NumericRange{0.1, 1.5};
    }
    if (key == "contrast") {
        return NumericRange{0.2, 2.0};
    }
    if (key == "gamma") {
        return NumericRange{0.2, 3.0};
    }
    if (key == "redGamma" || key == "greenGamma" || key == "blueGamma") {
        return NumericRange{0.4, 2.5};
    }
    if (key == "redGain" || key == "greenGain" || key == "blueGain") {
        return NumericRange{0.0, 2.0};
    }
    if (key == "warmth") {
        // The one range that reaches below zero, and so the reason a leading minus must survive
        // parseNumber.
        return NumericRange{-1.0, 1.0};
    }
    return std::nullopt;
}

using SoftwareNumberField = std::optional<double> DisplayDesiredSoftwareState::*;

// Finds the member of the software state that a key writes to, so that one assignment in
// assignDisplayKey serves every numeric key. A null member pointer means the key is not in the
// table.
SoftwareNumberField softwareNumberField(std::string_view key) {
    for (const auto& number : displayDesiredSoftwareNumbers) {
        if (number.name == key) {
            return number.stateValue;
        }
    }
    return nullptr;
}

// forEachScalar passes a negative scalar for bytes it cannot decode; one such report makes the
// whole text invalid. The walk still runs to the end, as the callback has no way to stop it.
bool isValidUTF8(std::string_view bytes) {
    bool valid = true;
    unicode::forEachScalar(bytes, [&valid](UChar32 scalar, std::string_view) {
        if (scalar < 0) {
            valid = false;
        }
    });
    return valid;
}

// Splits at line ends: CR LF together is one end; LF, VT, FF, CR, NEL, LS and PS alone are one
// each. The text is valid UTF-8, so the multi-byte ends cannot be found inside another scalar.
std::vector<std::string_view> splitLines(std::string_view text) {
    // The pieces are views into `text`, which must outlive them. A line end at the very end of the
    // text gives one more, empty piece, which parseText skips.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t index = 0;
    while (index < text.size()) {
        const auto byte = static_cast<unsigned char>(text[index]);
        std::size_t endLength = 0;
        if (byte == '\r') {
            // Taking CR LF as one end keeps the line numbers in errors right: "a\r\nb" is two
            // lines, not three.
            endLength = (index + 1 < text.size() && text[index + 1] == '\n') ? 2 : 1;
        } else if (byte == '\n' || byte == '\v' || byte == '\f') {
            endLength = 1;
        } else if (byte == 0xC2 && index + 1 < text.size() && static_cast<unsigned char>(text[index + 1]) == 0x85) {
            endLength = 2;
        } else if (byte == 0xE2 && index + 2 < text.size() && static_cast<unsigned char>(text[index + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[index + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[index + 2]) == 0xA9)) {
            endLength = 3;
        }
        if (endLength == 0) {
            ++index;
            continue;
        }
        lines.push_back(text.substr(start, index - start));
        index += endLength;
        start = index;
    }
    // Whatever follows the last line end, so the result has at least one element even for empty
    // text.
    lines.push_back(text.substr(start));
    return lines;
}

// True when `text` is one or more decimal digits of any script, as a regular expression's \d.
bool isDigitRun(std::string_view text) {
    // The loop below would leave `digits` true for empty text, so this case is what makes "-",
    // "1." and ".5" fail in the callers.
    if (text.empty()) {
        return false;
    }
    bool digits = true;
    unicode::forEachScalar(text, [&digits](UChar32 scalar, std::string_view) {
        if (scalar < 0 || u_charType(scalar) != U_DECIMAL_DIGIT_NUMBER) {
            digits = false;
        }
    });
    return digits;
}

// ^-?\d+$
bool looksLikeInteger(std::string_view value) {
    if (!value.empty() && value.front() == '-') {
        value.remove_prefix(1);
    }
    return isDigitRun(value);
}

// ^-?(\d+)(\.\d+)?$
bool looksLikeDecimal(std::string_view value) {
    if (!value.empty() && value.front() == '-') {
        value.remove_prefix(1);
    }
    const auto point = value.find('.');
    if (point == std::string_view::npos) {
        return isDigitRun(value);
    }
    // Only the first point splits the value: "1.2.3" leaves "2.3" as the fraction, which is no
    // digit run and fails.
    return isDigitRun(value.substr(0, point)) && isDigitRun(value.substr(point + 1));
}

// The conversions read ASCII only: digits of other scripts pass the patterns above but are
// not numbers.
template <typename Integer>
std::optional<Integer> asciiInteger(std::string_view text) {
    Integer result{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, result);
    // The whole text must be used up, and a number too large for Integer is an error as well,
    // never a wrapped value.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return result;
}

locale_t posixLocale() {
    // Created on first use and kept for the life of the process; initialisation of a local static
    // is thread-safe.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A point is the decimal separator whatever the user's locale. A value too large for a double
// reads as infinity; one too small reads as zero or a subnormal, as a text-to-number conversion
// does.
std::optional<double> asciiDouble(std::string_view text) {
    // strtod_l needs a terminating NUL, which a string_view does not promise.
    const std::string terminated(text);
    char* stop = nullptr;
    const double result = strtod_l(terminated.c_str(), &stop, posixLocale());
    // Stopping early means a character that is no ASCII number. looksLikeDecimal has by then
    // turned away what strtod would also take, such as "inf", "0x10", "1e3" or leading spaces.
    if (stop != terminated.c_str() + terminated.size()) {
        return std::nullopt;
    }
    return result;
}

bool isBlank(std::string_view text) {
    return unicode::trimmingWhitespaceAndNewlines(text).empty();
}

} // namespace

DisplayDesiredStateParser::DisplayDesiredStateParser(KeySet supportedTopLevelKeys, KeySet selectorKeys,
                                                     KeySet softwareKeys, KeySet unsupportedActionKeys)
    : supportedTopLevelKeys_(std::move(supportedTopLevelKeys)), selectorKeys_(std::move(selectorKeys)),
      softwareKeys_(std::move(softwareKeys)), unsupportedActionKeys_(std::move(unsupportedActionKeys)) {}

// The software keys come from displayDesiredSoftwareValueNames, so the parser admits the names the
// model lists. The last set holds keys that are recognised only to be refused as unsupported
// actions.
DisplayDesiredStateParser DisplayDesiredStateParser::production() {
    KeySet software;
    for (const auto name : displayDesiredSoftwareValueNames) {
        software.emplace(name);
    }
    return DisplayDesiredStateParser(
        {"schemaVersion", "localOnly"}, {"displayID", "identity", "name"}, std::move(software),
        {"ddcBrightness", "brightness", "input", "inputSource", "resolution", "refreshRate", "hdr", "xdr", "profile",
         "colorProfile", "privateAPI", "privateDisplay", "screenMode"});
}

// The size is judged before the encoding, so an oversized input is reported as such even if its
// bytes are also not UTF-8.
DisplayDesiredStateParseResult DisplayDesiredStateParser::parseData(std::string_view data) const {
    if (data.size() > displayDesiredStateMaximumFileBytes) {
        return ParserError::oversizedFile(data.size());
    }
    if (!isValidUTF8(data)) {
        return ParserError::invalidUTF8();
    }
    return parseText(data);
}

DisplayDesiredStateParseResult DisplayDesiredStateParser::parseText(std::string_view text) const {
    if (!isValidUTF8(text)) {
        return ParserError::invalidUTF8();
    }
    // Some editors begin a UTF-8 file with a byte order mark; it is no part of the first key.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (isBlank(text)) {
        return ParserError::emptyFile();
    }

    // Set by the first [[display]] and never cleared: there is no way back to the top level, so
    // schemaVersion and localOnly have to come before the first block.
    bool seenDisplayHeader = false;
    KeySet topLevelKeys;
    // The defaults are the only values accepted at the end, which is what makes both keys
    // optional.
    std::int64_t schemaVersion = 1;
    bool localOnly = true;
    std::vector<DraftDisplay> drafts;

    const auto lines = splitLines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t lineNumber = index + 1;
        const std::string_view rawLine = lines[index];
        // The comment goes first, then the spaces it leaves behind: "gamma = 1.2  # warm" becomes
        // "gamma = 1.2".
        const std::string line = unicode::trimmingWhitespaceAndNewlines(stripComment(rawLine));
        if (line.empty()) {
            continue;
        }
        // Compared exactly, so "[[ display ]]" or "[display]" is no header; having no "=", it ends
        // as a malformed line below.
        if (line == "[[display]]") {
            drafts.emplace_back();
            seenDisplayHeader = true;
            continue;
        }
        // The first "=" separates key from value, so name = "A=B" keeps its second "=" in the
        // value.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            // The error carries the line as written, comment and indentation included, not the
            // trimmed form.
            return ParserError::malformedLine(lineNumber, std::string(rawLine));
        }
        const std::string key = unicode::trimmingWhitespaceAndNewlines(std::string_view(line).substr(0, equals));
        const std::string value = unicode::trimmingWhitespaceAndNewlines(std::string_view(line).substr(equals + 1));
        if (key.empty() || value.empty()) {
            return ParserError::malformedLine(lineNumber, std::string(rawLine));
        }

        if (seenDisplayHeader) {
            if (auto error = assignDisplayKey(key, value, lineNumber, drafts.back())) {
                return *std::move(error);
            }
            continue;
        }

        if (!supportedTopLevelKeys_.contains(key)) {
            // A key that would be known inside a block gets its own error, which tells a misplaced
            // key from a misspelt one.
            if (selectorKeys_.contains(key) || softwareKeys_.contains(key) || unsupportedActionKeys_.contains(key)) {
                return ParserError::keyOutsideDisplay(lineNumber, key);
            }
            return ParserError::unknownTopLevelKey(lineNumber, key);
        }
        // Checked before the value is read, so a second schemaVersion is a duplicate even when it
        // repeats the same number.
        if (!topLevelKeys.insert(key).second) {
            return ParserError::duplicateKey(lineNumber, key);
        }
        if (key == "schemaVersion") {
            auto parsed = parseInt(value, lineNumber, key);
            if (auto* error = std::get_if<ParserError>(&parsed)) {
                return std::move(*error);
            }
            schemaVersion = std::get<std::int64_t>(parsed);
        } else if (key == "localOnly") {
            if (value == "true") {
                localOnly = true;
            } else if (value == "false") {
                localOnly = false;
            } else {
                return ParserError::invalidBool(lineNumber, key);
            }
        } else {
            // A supported key this reader has no meaning for.
            return ParserError::unknownTopLevelKey(lineNumber, key);
        }
    }

    // Judged only after every line has been read, so a bad line anywhere in the file is reported
    // ahead of a wrong version or localOnly = false.
    if (schemaVersion != 1) {
        return ParserError::invalidSchemaVersion(schemaVersion);
    }
    if (!localOnly) {
        return ParserError::localOnlyRequired();
    }
    DisplayDesiredStateConfig config;
    config.schemaVersion = 1;
    config.localOnly = true;
    for (std::size_t index = 0; index < drafts.size(); ++index) {
        // Blocks are counted from 1 in errors, in the order of their headers.
        auto display = finalize(drafts[index], index + 1);
        if (auto* error = std::get_if<ParserError>(&display)) {
            return std::move(*error);
        }
        config.displays.push_back(std::get<DisplayDesiredStateDisplay>(std::move(display)));
    }
    // Reached when the text holds no [[display]] at all, for example only comments or only
    // top-level keys; it is reported as block 1 lacking a selector.
    if (config.displays.empty()) {
        return ParserError::missingSelector(1);
    }
    return config;
}

// Cuts at the first "#" outside double quotes: name = "A # B" # note keeps the first "#" and loses
// the second. A quote straight after a backslash does not open or close a string. With an unclosed
// quote nothing after it is cut, and parseString later refuses the value.
std::string_view DisplayDesiredStateParser::stripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const char character = line[index];
        if (character == '"') {
            if (index == 0 || line[index - 1] != '\\') {
                quoted = !quoted;
            }
        } else if (character == '#' && !quoted) {
            return line.substr(0, index);
        }
    }
    return line;
}

// Tells two failures apart: text that is no number, and a number no display ID can have. "-5" is a
// range error, "abc" a number error.
std::variant<DisplayID, DisplayDesiredStateParserError> DisplayDesiredStateParser::parseDisplayID(
    std::string_view value, std::size_t line, const std::string& key) {
    if (!looksLikeInteger(value)) {
        return ParserError::invalidNumber(line, key);
    }
    // front() is valid here because the pattern above requires at least one digit. The sign is
    // handled first, since the unsigned conversion would refuse it as no number.
    if (value.front() == '-') {
        return ParserError::invalidRange(line, key);
    }
    // Read as 64 bits so that a value just above the DisplayID maximum is still read and reported
    // as out of range; one beyond 64 bits, such as 18446744073709551616, is an invalid number.
    const auto number = asciiInteger<std::uint64_t>(value);
    if (!number) {
        return ParserError::invalidNumber(line, key);
    }
    if (*number > std::numeric_limits<DisplayID>::max()) {
        return ParserError::invalidRange(line, key);
    }
    return static_cast<DisplayID>(*number);
}

std::variant<std::string, DisplayDesiredStateParserError> DisplayDesiredStateParser::parseString(
    std::string_view value, std::size_t line, const std::string& key) {
    // The length test matters for a lone quote character, which would otherwise count as both the
    // opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return ParserError::invalidString(line, key);
    }
    const std::string_view inner = value.substr(1, value.size() - 2);
    // Any quote inside is refused, even one after a backslash, and so is a string of nothing but
    // whitespace.
    if (inner.find('"') != std::string_view::npos || isBlank(inner)) {
        return ParserError::invalidString(line, key);
    }
    // "\n" is the one escape understood: it stands for a line feed.
    std::string result;
    result.reserve(inner.size());
    for (std::size_t index = 0; index < inner.size(); ++index) {
        // The index moves past the "n" as well. A backslash before any other character is copied
        // unchanged, and one at the very end has no following character to look at.
        if (inner[index] == '\\' && index + 1 < inner.size() && inner[index + 1] == 'n') {
            result.push_back('\n');
            ++index;
        } else {
            result.push_back(inner[index]);
        }
    }
    return result;
}

// Accepts a minus sign, so schemaVersion = -1 is read here and refused later as an unsupported
// version. A number beyond 64 bits is an invalid number.
std::variant<std::int64_t, DisplayDesiredStateParserError> DisplayDesiredStateParser::parseInt(std::string_view value,
                                                                                               std::size_t line,
                                                                                               const std::string& key) {
    if (!looksLikeInteger(value)) {
        return ParserError::invalidNumber(line, key);
    }
    const auto number = asciiInteger<std::int64_t>(value);
    if (!number) {
        return ParserError::invalidNumber(line, key);
    }
    return *number;
}

std::variant<double, DisplayDesiredStateParserError> DisplayDesiredStateParser::parseNumber(std::string_view value,
                                                                                            std::size_t line,
                                                                                            const std::string& key) {
    if (!looksLikeDecimal(value)) {
        return ParserError::invalidNumber(line, key);
    }
    const auto number = asciiDouble(value);
    // A very long run of digits fits the pattern but converts to infinity; it is refused here as
    // an invalid number before any range is looked at.
    if (!number || !std::isfinite(*number)) {
        return ParserError::invalidNumber(line, key);
    }
    return *number;
}

// Stores one key and its value in the draft, or returns the error; an empty result means success.
// The order of the tests decides which error a key gets: unsupported, then unknown, then
// duplicate, then a bad value.
std::optional<DisplayDesiredStateParserError> DisplayDesiredStateParser::assignDisplayKey(const std::string& key,
                                                                                          std::string_view value,
                                                                                          std::size_t line,
                                                                                          DraftDisplay& draft) const {
    if (unsupportedActionKeys_.contains(key)) {
        return ParserError::unsupportedAction(line, key);
    }
    if (!selectorKeys_.contains(key) && !softwareKeys_.contains(key)) {
        return ParserError::unknownDisplayKey(line, key);
    }
    // Recorded before the value is read: a repeated key is refused whatever its value.
    if (!draft.keys.insert(key).second) {
        return ParserError::duplicateKey(line, key);
    }

    if (key == "displayID") {
        auto parsed = parseDisplayID(value, line, key);
        if (auto* error = std::get_if<ParserError>(&parsed)) {
            return std::move(*error);
        }
        draft.displayID = std::get<DisplayID>(parsed);
        return std::nullopt;
    }
    if (key == "identity" || key == "name" || key == "outputFilter") {
        auto parsed = parseString(value, line, key);
        if (auto* error = std::get_if<ParserError>(&parsed)) {
            return std::move(*error);
        }
        auto& text = std::get<std::string>(parsed);
        if (key == "identity") {
            draft.identity = std::move(text);
        } else if (key == "name") {
            draft.name = std::move(text);
        } else {
            // The text must be the raw value of a known OutputFilter; anything else is reported as
            // an invalid string.
            const auto filter = fromRawValue<OutputFilter>(text);
            if (!filter) {
                return ParserError::invalidString(line, key);
            }
            draft.software.outputFilter = *filter;
        }
        return std::nullopt;
    }
    const auto field = softwareNumberField(key);
    const auto range = safeRange(key);
    // A numeric key needs an entry in both displayDesiredSoftwareNumbers and safeRange; with only
    // one of them it is refused here as unknown.
    if (field == nullptr || !range) {
        // A key named in the sets that this reader has no meaning for.
        return ParserError::unknownDisplayKey(line, key);
    }
    auto parsed = parseNumber(value, line, key);
    if (auto* error = std::get_if<ParserError>(&parsed)) {
        return std::move(*error);
    }
    const double number = std::get<double>(parsed);
    if (number < range->minimum || number > range->maximum) {
        return ParserError::invalidRange(line, key);
    }
    draft.software.*field = number;
    return std::nullopt;
}

// Checks what can only be known once a block is complete. The selector is judged before the
// action, so an empty block is reported for its missing selector.
std::variant<DisplayDesiredStateDisplay, DisplayDesiredStateParserError> DisplayDesiredStateParser::finalize(
    const DraftDisplay& draft, std::size_t index) {
    const int selectorCount = (draft.displayID ? 1 : 0) + (draft.identity ? 1 : 0) + (draft.name ? 1 : 0);
    if (selectorCount == 0) {
        return ParserError::missingSelector(index);
    }
    if (selectorCount > 1) {
        return ParserError::ambiguousSelector(index);
    }
    // A block that picks a display but sets nothing is an error, not a block without effect.
    if (!draft.software.setsAnyValue()) {
        return ParserError::missingAction(index);
    }
    DisplayDesiredStateDisplay display;
    if (draft.displayID) {
        display.selector = DisplayDesiredStateSelector::displayID(*draft.displayID);
    } else if (draft.identity) {
        display.selector = DisplayDesiredStateSelector::identity(*draft.identity);
    } else {
        // Exactly one selector is set at this point, so with the other two absent `name` must hold
        // a value.
        display.selector = DisplayDesiredStateSelector::name(*draft.name);
    }
    display.software = draft.software;
    return display;
}

} // namespace ulvo
