#include "Platform/Shared/SettingsSuiteDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/StoredJSON.h"

namespace ulvo::platform {

namespace {

using nlohmann::json;

// Deeper nesting than any setting needs; a damaged or hostile file must not be
// able to exhaust the stack of the reader.
constexpr int maximumNestingDepth = 200;

constexpr std::string_view base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t index = 0;
    for (; index + 3 <= bytes.size(); index += 3) {
        const auto chunk = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << 16) |
                           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8) |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 2]));
        text += base64Alphabet[(chunk >> 18) & 63];
        text += base64Alphabet[(chunk >> 12) & 63];
        text += base64Alphabet[(chunk >> 6) & 63];
        text += base64Alphabet[chunk & 63];
    }
    const size_t rest = bytes.size() - index;
    if (rest > 0) {
        std::uint32_t chunk = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << 16;
        if (rest == 2) chunk |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8;
        text += base64Alphabet[(chunk >> 18) & 63];
        text += base64Alphabet[(chunk >> 12) & 63];
        text += rest == 2 ? base64Alphabet[(chunk >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// Strict: the canonical padded form only, so that one byte string has exactly
// one stored spelling. Writes the bytes to `written`, which has room for text.size() / 4 * 3 of
// them and may be where the text itself lies, at or before its start: each group of four is read
// before its three bytes are written. The number of bytes, or nothing when the text is no
// canonical base64.
std::optional<std::size_t> decodeBase64Into(std::string_view text, char* written) {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> values{};
        values.fill(-1);
        for (size_t i = 0; i < base64Alphabet.size(); ++i)
            values[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<int>(i);
        return values;
    }();
    if (text.size() % 4 != 0) return std::nullopt;
    char* const start = written;
    // Every group but the last is four characters of the alphabet ('=' has no value there).
    const size_t lastGroup = text.empty() ? 0 : text.size() - 4;
    size_t index = 0;
    // Each character's six bits already in their place in the group's 24, or a bit beyond them
    // for a character outside the alphabet: a group is then four look-ups and one test.
    static const std::array<std::array<std::uint32_t, 256>, 4> placed = [] {
        std::array<std::array<std::uint32_t, 256>, 4> values{};
        for (std::size_t position = 0; position < 4; ++position) {
            for (std::size_t byte = 0; byte < 256; ++byte) {
                const int value = table[byte];
                values[position][byte] =
                    value < 0 ? std::uint32_t{1} << 24 : static_cast<std::uint32_t>(value) << (18 - 6 * position);
            }
        }
        return values;
    }();
    for (; index < lastGroup; index += 4) {
        const std::uint32_t chunk = placed[0][static_cast<unsigned char>(text[index])] |
                                    placed[1][static_cast<unsigned char>(text[index + 1])] |
                                    placed[2][static_cast<unsigned char>(text[index + 2])] |
                                    placed[3][static_cast<unsigned char>(text[index + 3])];
        if (chunk >> 24 != 0) return std::nullopt;
        written[0] = static_cast<char>((chunk >> 16) & 0xFF);
        written[1] = static_cast<char>((chunk >> 8) & 0xFF);
        written[2] = static_cast<char>(chunk & 0xFF);
        written += 3;
    }
    for (; index < text.size(); index += 4) {
        const bool last = index + 4 == text.size();
        int sextets[4];
        int padding = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[index + static_cast<size_t>(i)];
            if (c == '=' && last && i >= 2) {
                sextets[i] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt; // data after padding
            sextets[i] = table[static_cast<unsigned char>(c)];
            if (sextets[i] < 0) return std::nullopt;
        }
        const std::uint32_t chunk =
            (static_cast<std::uint32_t>(sextets[0]) << 18) | (static_cast<std::uint32_t>(sextets[1]) << 12) |
            (static_cast<std::uint32_t>(sextets[2]) << 6) | static_cast<std::uint32_t>(sextets[3]);
        // Bits beyond the last byte must be zero in the canonical form.
        if ((padding == 1 && (chunk & 0xFF) != 0) || (padding == 2 && (chunk & 0xFFFF) != 0)) return std::nullopt;
        *written++ = static_cast<char>((chunk >> 16) & 0xFF);
        if (padding < 2) *written++ = static_cast<char>((chunk >> 8) & 0xFF);
        if (padding < 1) *written++ = static_cast<char>(chunk & 0xFF);
    }
    return static_cast<std::size_t>(written - start);
}

std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Written in place: a large record is several hundred kilobytes, and appending byte by byte
    // checked the capacity at every one of them.
    std::string bytes(text.size() / 4 * 3, '\0');
    const auto count = decodeBase64Into(text, bytes.data());
    if (!count) return std::nullopt;
    bytes.resize(*count);
    return bytes;
}

json encodeValue(const SettingsValue& value) {
    struct Encoder {
        json operator()(const SettingsData& data) const {
            return json{{"type", "data"}, {"base64", encodeBase64(data.bytes)}};
        }
        json operator()(const std::string& text) const { return json{{"type", "string"}, {"value", text}}; }
        json operator()(std::int64_t integer) const { return json{{"type", "integer"}, {"value", integer}}; }
        json operator()(double number) const {
            // JSON has no spelling for these; they are kept as text.
            if (std::isnan(number)) return json{{"type", "real"}, {"value", "nan"}};
            if (std::isinf(number)) return json{{"type", "real"}, {"value", number > 0 ? "inf" : "-inf"}};
            return json{{"type", "real"}, {"value", number}};
        }
        json operator()(bool flag) const { return json{{"type", "bool"}, {"value", flag}}; }
        json operator()(const SettingsValue::Array& array) const {
            json items = json::array();
            for (const auto& item : array) items.push_back(encodeValue(item));
            return json{{"type", "array"}, {"value", std::move(items)}};
        }
        json operator()(const SettingsValue::Dictionary& dictionary) const {
            json members = json::object();
            for (const auto& [key, item] : dictionary) members[key] = encodeValue(item);
            return json{{"type", "dictionary"}, {"value", std::move(members)}};
        }
    };
    return std::visit(Encoder{}, value.storage);
}

std::string describeKey(const std::string& key) {
    return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The text the parser reads in place of each "base64" payload set aside (setAsideBase64Payloads):
// a NUL, then the payload's number, which no stored text can begin with once the document was
// found to spell no NUL.
constexpr char setAsidePayloadMark = '\0';

class Decoder {
public:
    std::string error;
    // The "base64" payloads set aside before parsing, by number.
    std::vector<std::string_view> setAsidePayloads;
    // The document's own text, given up by the caller, when it holds one payload only: that
    // payload is decoded into the text's memory, and the text becomes the value's bytes, rather
    // than a second buffer as large as the payload being filled beside it (fresh memory is a page
    // fault for every page of it).
    std::string* reusableText = nullptr;

    std::optional<SettingsValue> decode(const json& tagged, const std::string& where, int depth) {
        if (depth > maximumNestingDepth) return fail(where, "is nested too deeply");
        if (!tagged.is_object()) return fail(where, "is not a tagged value object");
        const auto type = tagged.find("type");
        if (type == tagged.end() || !type->is_string()) return fail(where, "has no \"type\" text");
        const auto& kind = type->get_ref<const std::string&>();
        if (kind == "data") {
            const auto payload = tagged.find("base64");
            if (payload == tagged.end() || !payload->is_string()) return fail(where, "has no \"base64\" text");
            const auto text = base64Text(payload->get_ref<const std::string&>());
            if (reusableText != nullptr && setAsidePayloads.size() == 1 && text.data() == setAsidePayloads[0].data()) {
                // Decoded to the start of the text it lies in, which nothing reads after it.
                auto& owned = *std::exchange(reusableText, nullptr);
                const auto count = decodeBase64Into(text, owned.data());
                if (!count) return fail(where, "holds malformed base64 data");
                owned.resize(*count);
                return SettingsValue(SettingsData{std::move(owned)});
            }
            auto bytes = decodeBase64(text);
            if (!bytes) return fail(where, "holds malformed base64 data");
            return SettingsValue(SettingsData{std::move(*bytes)});
        }
        const auto payload = tagged.find("value");
        if (payload == tagged.end()) return fail(where, "has no \"value\"");
        if (kind == "string") {
            if (!payload->is_string()) return fail(where, "is a string without text");
            return SettingsValue(payload->get<std::string>());
        }
        if (kind == "integer") {
            if (payload->is_number_unsigned()) {
                if (payload->get<std::uint64_t>() >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return fail(where, "is an integer beyond the 64-bit range");
                return SettingsValue(payload->get<std::int64_t>());
            }
            if (!payload->is_number_integer()) return fail(where, "is an integer without a whole number");
            return SettingsValue(payload->get<std::int64_t>());
        }
        if (kind == "real") {
            if (payload->is_number()) return SettingsValue(payload->get<double>());
            if (payload->is_string()) {
                const auto& text = payload->get_ref<const std::string&>();
                if (text == "nan") return SettingsValue(std::numeric_limits<double>::quiet_NaN());
                if (text == "inf") return SettingsValue(std::numeric_limits<double>::infinity());
                if (text == "-inf") return SettingsValue(-std::numeric_limits<double>::infinity());
            }
            return fail(where, "is a real number without a number");
        }
        if (kind == "bool") {
            if (!payload->is_boolean()) return fail(where, "is a Boolean without true or false");
            return SettingsValue(payload->get<bool>());
        }
        if (kind == "array") {
            if (!payload->is_array()) return fail(where, "is an array without a list");
            SettingsValue::Array items;
            items.reserve(payload->size());
            for (size_t index = 0; index < payload->size(); ++index) {
                auto item = decode((*payload)[index], where + "[" + std::to_string(index) + "]", depth + 1);
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
            }
            return SettingsValue(std::move(items));
        }
        if (kind == "dictionary") {
            if (!payload->is_object()) return fail(where, "is a dictionary without an object");
            SettingsValue::Dictionary members;
            for (const auto& [key, item] : payload->items()) {
                auto decoded = decode(item, where + "[" + describeKey(key) + "]", depth + 1);
                if (!decoded) return std::nullopt;
                members.insert_or_assign(key, std::move(*decoded));
            }
            return SettingsValue(std::move(members));
        }
        return fail(where, "has the unknown type " + describeKey(kind));
    }

private:
    // The payload as stored: the set-aside text where the parser read a mark in its place.
    std::string_view base64Text(const std::string& parsed) const {
        if (parsed.empty() || parsed.front() != setAsidePayloadMark) return parsed;
        std::size_t number = 0;
        const auto digits = std::string_view(parsed).substr(1);
        const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (problem != std::errc() || end != digits.data() + digits.size() || number >= setAsidePayloads.size())
            return parsed;
        return setAsidePayloads[number];
    }

    std::optional<SettingsValue> fail(const std::string& where, const std::string& problem) {
        error = where + " " + problem;
        return std::nullopt;
    }
};

void setDocumentError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Looked up in a table: a payload is several hundred kilobytes, and six comparisons for each of
// its characters showed in the time a command takes.
bool isBase64Character(char c) {
    static constexpr auto characters = [] {
        std::array<bool, 256> table{};
        for (const char member : base64Alphabet) table[static_cast<unsigned char>(member)] = true;
        table[static_cast<unsigned char>('=')] = true;
        return table;
    }();
    return characters[static_cast<unsigned char>(c)];
}

// A suite document to parse with its "base64" payloads set aside.
struct Base64PayloadsSetAside {
    // The document with each payload replaced by a mark and its number.
    std::string text;
    // The payloads, numbered in the order of the document.
    std::vector<std::string_view> payloads;
};

// Sets aside the payload of every "base64" member whose value is plain base64 text, so that the
// parser does not copy hundreds of kilobytes into its token buffer one character at a time and
// then into the document, only for the decoder to read them once. The parser still reads every
// other character, and with each payload replaced by a string that is just as valid, the text it
// reads is JSON exactly when the document is. Nothing when no payload is set aside, and when the
// document spells a NUL (\u0000), which would make a mark ambiguous.
std::optional<Base64PayloadsSetAside> setAsideBase64Payloads(std::string_view text) {
    if (text.find("\\u0000") != std::string_view::npos) return std::nullopt;
    constexpr std::string_view payloadKey = "base64";
    Base64PayloadsSetAside setAside;
    std::size_t copiedUpTo = 0;
    std::size_t index = 0;
    // The end of the string that began at `index` (its closing quote), or the text's size.
    const auto stringEnd = [&text](std::size_t position) {
        while (position < text.size()) {
            const char c = text[position];
            if (c == '"') return position;
            position += c == '\\' ? 2 : 1;
        }
        return text.size();
    };
    while (index < text.size()) {
        if (text[index] != '"') {
            index = text.find('"', index);
            if (index == std::string_view::npos) break;
        }
        const std::size_t keyStart = index + 1;
        const std::size_t keyEnd = stringEnd(keyStart);
        index = keyEnd + 1;
        if (keyEnd >= text.size() || text.substr(keyStart, keyEnd - keyStart) != payloadKey) continue;
        std::size_t next = index;
        while (next < text.size() && isJSONWhitespace(text[next])) ++next;
        if (next >= text.size() || text[next] != ':') continue;
        ++next;
        while (next < text.size() && isJSONWhitespace(text[next])) ++next;
        if (next >= text.size() || text[next] != '"') continue;
        const std::size_t payloadStart = next + 1;
        std::size_t payloadEnd = payloadStart;
        // Eight at a time while all eight are, the payload being hundreds of kilobytes: tested
        // without a branch for each.
        const auto base64Bit = [&text](std::size_t at) { return static_cast<unsigned>(isBase64Character(text[at])); };
        while (payloadEnd + 8 <= text.size() &&
               (base64Bit(payloadEnd) & base64Bit(payloadEnd + 1) & base64Bit(payloadEnd + 2) &
                base64Bit(payloadEnd + 3) & base64Bit(payloadEnd + 4) & base64Bit(payloadEnd + 5) &
                base64Bit(payloadEnd + 6) & base64Bit(payloadEnd + 7)) != 0)
            payloadEnd += 8;
        while (payloadEnd < text.size() && isBase64Character(text[payloadEnd])) ++payloadEnd;
        // Anything else in it (an escape, a character base64 never uses, no end) is left in place
        // for the parser and the decoder to judge as before.
        if (payloadEnd >= text.size() || text[payloadEnd] != '"') {
            index = next;
            continue;
        }
        setAside.text.append(text.substr(copiedUpTo, payloadStart - copiedUpTo));
        setAside.text += "\\u0000" + std::to_string(setAside.payloads.size());
        setAside.payloads.push_back(text.substr(payloadStart, payloadEnd - payloadStart));
        copiedUpTo = payloadEnd;
        index = payloadEnd + 1;
    }
    if (setAside.payloads.empty()) return std::nullopt;
    setAside.text.append(text.substr(copiedUpTo));
    return setAside;
}

} // namespace

namespace {

std::optional<SettingsValue::Dictionary> decodeSuiteDocument(std::string_view text, std::string* reusableText,
                                                             std::string* error) {
    json document;
    // Every tagged value is an object around its payload, so a suite nests twice as deep as its
    // deepest value, plus the document and its "values".
    constexpr int suiteNestingDepth = 2 * maximumNestingDepth + 4;
    Decoder decoder;
    auto setAside = setAsideBase64Payloads(text);
    if (setAside && parseStoredJSON(setAside->text, document, nullptr, suiteNestingDepth)) {
        decoder.setAsidePayloads = std::move(setAside->payloads);
        decoder.reusableText = reusableText;
    } else if (!parseStoredJSON(text, document, error, suiteNestingDepth)) {
        // Read as it stands, so that what is said about a document that is no JSON is unchanged.
        return std::nullopt;
    }
    if (!document.is_object()) {
        setDocumentError(error, "it is not a JSON object");
        return std::nullopt;
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        setDocumentError(error, "it has no \"version\" number");
        return std::nullopt;
    }
    if (*version != settingsSuiteDocumentVersion) {
        setDocumentError(error, "it has version " + version->dump() + ", which this version of Ulvo cannot read");
        return std::nullopt;
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) {
        setDocumentError(error, "it has no \"values\" object");
        return std::nullopt;
    }
    SettingsValue::Dictionary result;
    for (const auto& [key, tagged] : values->items()) {
        auto value = decoder.decode(tagged, "the value of " + describeKey(key), 1);
        if (!value) {
            setDocumentError(error, decoder.error);
            return std::nullopt;
        }
        result.insert_or_assign(key, std::move(*value));
    }
    return result;
}

} // namespace

std::optional<SettingsValue::Dictionary> decodeSettingsSuiteDocument(std::string_view text, std::string* error) {
    return decodeSuiteDocument(text, nullptr, error);
}

std::optional<SettingsValue::Dictionary> decodeSettingsSuiteDocumentReusing(std::string text, std::string* error) {
    return decodeSuiteDocument(text, &text, error);
}

std::optional<std::string> encodeSettingsSuiteDocument(const SettingsValue::Dictionary& values, std::string* error) {
    json members = json::object();
    for (const auto& [key, value] : values) members[key] = encodeValue(value);
    const json document{{"values", std::move(members)}, {"version", settingsSuiteDocumentVersion}};
    try {
        return document.dump(2) + "\n";
    } catch (const json::type_error&) {
        setDocumentError(error, "text that is not valid UTF-8 cannot be stored");
        return std::nullopt;
    }
}

} // namespace ulvo::platform
