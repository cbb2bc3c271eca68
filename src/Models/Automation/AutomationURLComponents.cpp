#include "Models/Automation/AutomationURLComponents.h"

#include <cstddef>
#include <cstdint>

#include "Foundation/UTF8Scalar.h"
#include "Models/Automation/AutomationTextRule.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

bool isAutomationURLAlpha(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool isAutomationURLDigit(char character) {
    return character >= '0' && character <= '9';
}

int automationURLHexValue(char character) {
    if (isAutomationURLDigit(character)) return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// The characters a URL may carry literally: unreserved, reserved and "%".
bool isAutomationURLCharacter(char character) {
    if (isAutomationURLAlpha(character) || isAutomationURLDigit(character)) return true;
    switch (character) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%': return true;
    default: return false;
    }
}

// True for well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF, and no NUL (which would cut the text short wherever it is shown).
bool isAutomationURLText(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        const auto decoded = firstUTF8Scalar(text.substr(index));
        if (decoded.length == 0 || decoded.scalar == 0) return false;
        index += decoded.length;
    }
    return true;
}

// How much of a decoded part must be free of control characters. A value is read only with
// white space and line breaks trimmed from its ends, so those may stand there; a name is
// reported as written, so it must be clean throughout.
enum class AutomationURLPartReading { trimmed, asWritten };

// `text` with its escapes decoded; nothing when the result is not text, or carries a control
// character into what is read of it. The escapes themselves were checked before.
std::optional<std::string> automationURLDecoded(std::string_view text,
                                                AutomationURLPartReading reading = AutomationURLPartReading::trimmed) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%') {
            decoded.push_back(static_cast<char>(automationURLHexValue(text[index + 1]) * 16 +
                                                automationURLHexValue(text[index + 2])));
            index += 2;
        } else {
            decoded.push_back(text[index]);
        }
    }
    if (!isAutomationURLText(decoded)) return std::nullopt;
    const std::string read =
        reading == AutomationURLPartReading::trimmed ? unicode::trimmingWhitespaceAndNewlines(decoded) : decoded;
    if (AutomationTextRule::containsControlCharacter(read)) return std::nullopt;
    return decoded;
}

// The length of a scheme at the start of `url` (without its ":"), or 0 when there is none.
std::size_t automationURLSchemeLength(std::string_view url) {
    if (url.empty() || !isAutomationURLAlpha(url.front())) return 0;
    for (std::size_t index = 1; index < url.size(); ++index) {
        const char character = url[index];
        if (character == ':') return index;
        if (!isAutomationURLAlpha(character) && !isAutomationURLDigit(character) && character != '+' &&
            character != '-' && character != '.') {
            return 0;
        }
    }
    return 0;
}

// The host of an authority ("user@host:port"): after the last "@", before a port of digits.
std::string_view automationURLHost(std::string_view authority) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        bool portDigits = true;
        for (std::size_t index = colon + 1; index < authority.size(); ++index) {
            portDigits = portDigits && isAutomationURLDigit(authority[index]);
        }
        // A bracketed address keeps its colons.
        if (portDigits && authority.find(']', colon) == std::string_view::npos) authority = authority.substr(0, colon);
    }
    return authority;
}

} // namespace

std::variant<AutomationURLComponents, AutomationURLError> AutomationURLComponents::split(std::string_view url) {
    using Kind = AutomationURLError::Kind;
    const auto malformed = AutomationURLError::of(Kind::malformedURL);
    if (AutomationTextRule::violation(url) == AutomationTextRule::Violation::tooLong)
        return AutomationURLError::of(Kind::urlTooLong);
    if (url.empty()) return malformed;
    for (std::size_t index = 0; index < url.size(); ++index) {
        if (!isAutomationURLCharacter(url[index])) return malformed;
        if (url[index] == '%' && (index + 2 >= url.size() || automationURLHexValue(url[index + 1]) < 0 ||
                                  automationURLHexValue(url[index + 2]) < 0)) {
            return malformed;
        }
    }

    AutomationURLComponents components;
    std::string_view rest = url;
    if (const auto schemeLength = automationURLSchemeLength(url); schemeLength > 0) {
        components.scheme = std::string(url.substr(0, schemeLength));
        rest.remove_prefix(schemeLength + 1);
    }

    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        // A fragment holds no second "#".
        if (rest.find('#', hash + 1) != std::string_view::npos) return malformed;
        rest = rest.substr(0, hash);
    }
    std::optional<std::string_view> query;
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        const std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        const auto host = automationURLDecoded(automationURLHost(authority));
        if (!host) return malformed;
        components.host = *host;
    }
    const auto path = automationURLDecoded(rest);
    if (!path) return malformed;
    components.path = *path;

    if (query && !query->empty()) {
        std::string_view remaining = *query;
        while (true) {
            const auto ampersand = remaining.find('&');
            const std::string_view part = remaining.substr(0, ampersand);
            AutomationURLQueryItem item;
            const auto equals = part.find('=');
            const auto name = automationURLDecoded(part.substr(0, equals), AutomationURLPartReading::asWritten);
            if (!name) return malformed;
            item.name = *name;
            if (equals != std::string_view::npos) {
                const auto value = automationURLDecoded(part.substr(equals + 1));
                if (!value) return malformed;
                item.value = *value;
            }
            components.queryItems.push_back(std::move(item));
            if (ampersand == std::string_view::npos) break;
            remaining.remove_prefix(ampersand + 1);
        }
    }
    return components;
}

} // namespace ulvo
