/*
 * Reads the number a user types for an input source, labels such numbers, and converts and hashes
 * the sources. Typed text is trimmed and lower-cased first, then parsed as hexadecimal or decimal
 * by its prefix, and checked against the one-byte limit last. A refusal comes back as a validation
 * error value in the returned variant, not as an exception.
 */
#include "Models/DDC/CustomDDCInputSource.h"

#include <cstdio>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

// The digit's value, or -1 when the character is no digit in the radix. Upper-case letters are not
// recognised, so the caller lower-cases first: 'a' is 10 in radix 16 and -1 in radix 10.
int digitValue(char character, unsigned radix) {
    int digit = -1;
    if (character >= '0' && character <= '9') {
        digit = character - '0';
    } else if (character >= 'a' && character <= 'z') {
        digit = character - 'a' + 10;
    }
    return digit >= 0 && static_cast<unsigned>(digit) < radix ? digit : -1;
}

// An unsigned 16-bit number in `radix`: one optional sign, then at least one digit and nothing
// else. A minus sign is only allowed in front of zero.
std::optional<std::uint16_t> parseUInt16(std::string_view text, unsigned radix) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char character : text) {
        const int digit = digitValue(character, radix);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * radix + static_cast<std::uint32_t>(digit);
        // Checking after each digit keeps the 32-bit sum from wrapping, however long the text: it
        // is at most 65535 before a step, so at most 1048575 after one in radix 16.
        if (value > 0xFFFF) {
            return std::nullopt;
        }
    }
    if (negative && value != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::string CustomDDCInputSource::rawValueLabel(std::uint16_t rawValue) {
    char hex[16];
    // Two digits are the minimum, not a limit: 5 gives "05" and 300 gives "12C".
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(rawValue));
    return std::to_string(rawValue) + " · 0x" + hex;
}

std::variant<std::uint16_t, CustomDDCInputSourceValidationError> CustomDDCInputSource::parsedRawValue(
    std::string_view text) {
    std::string trimmed = unicode::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return CustomDDCInputSourceValidationError::invalidRawValue();
    }
    // Only ASCII letters can be digits or the prefix, so lower-casing ASCII is enough.
    for (auto& character : trimmed) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    std::optional<std::uint16_t> parsed;
    // Only the prefix selects hexadecimal: "0x1F" gives 31, while "1F" is read as decimal and
    // refused at the letter.
    if (std::string_view(trimmed).substr(0, 2) == "0x") {
        const auto digits = std::string_view(trimmed).substr(2);
        if (digits.empty()) {
            return CustomDDCInputSourceValidationError::invalidRawValue();
        }
        parsed = parseUInt16(digits, 16);
    } else {
        parsed = parseUInt16(trimmed, 10);
    }
    if (!parsed) {
        return CustomDDCInputSourceValidationError::invalidRawValue();
    }
    // 300 fits 16 bits and is out of range, while 70000 already failed in parseUInt16 and counts
    // as invalid.
    if (*parsed >= 256) {
        return CustomDDCInputSourceValidationError::rawValueOutOfRange();
    }
    return *parsed;
}

void to_json(nlohmann::json& json, const CustomDDCInputSource& source) {
    json = nlohmann::json{{"id", source.id}, {"name", source.name}, {"rawValue", source.rawValue}};
}

void from_json(const nlohmann::json& json, CustomDDCInputSource& source) {
    const auto& object = json_decoding::requireObject(json, "custom input source");
    CustomDDCInputSource decoded;
    decoded.id = json_decoding::requiredString(object, "id");
    decoded.name = json_decoding::requiredString(object, "name");
    decoded.rawValue = json_decoding::requiredInteger<std::uint16_t>(object, "rawValue");
    source = std::move(decoded);
}

} // namespace ulvo

// Covers the same three fields as operator==, so equal sources get equal hashes, as unordered
// containers require.
std::size_t std::hash<ulvo::CustomDDCInputSource>::operator()(const ulvo::CustomDDCInputSource& source) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, source.id);
    ulvo::hashCombine(seed, source.name);
    ulvo::hashCombine(seed, source.rawValue);
    return seed;
}
