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

// Whether the arrays and objects of `text` nest deeper than `limit`, counting brackets outside
// strings. Malformed text is left for the parser to describe.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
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

// Printable ASCII that stands for itself inside a JSON string: neither the quote nor the backslash.
bool isPlainASCIIInString(char c) {
    static constexpr auto characters = [] {
        std::array<bool, 256> table{};
        for (int byte = 0x20; byte < 0x80; ++byte) table[static_cast<std::size_t>(byte)] = true;
        table['"'] = table['\\'] = false;
        return table;
    }();
    return characters[static_cast<unsigned char>(c)];
}

bool isJSONWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

// What is said of a text the parser refused, without the library's
// "[json.exception.parse_error.101] " prefix.
std::string notJSONProblem(const json::exception& parseError) {
    std::string detail = parseError.what();
    if (const auto end = detail.find("] "); detail.starts_with("[json.exception") && end != std::string::npos)
        detail.erase(0, end + 2);
    return "it is not JSON (" + detail + ")";
}

// Runs `read` and says whether it read the text; a JSON error it throws, or running out of memory,
// becomes the document's problem.
template <typename Read>
bool readingStoredJSON(std::string* problem, const Read& read) {
    try {
        read();
        return true;
    } catch (const json::exception& error) {
        setDocumentError(problem, notJSONProblem(error));
    } catch (const std::bad_alloc&) {
        setDocumentError(problem, "it is too large to read");
    }
    return false;
}

bool parseStoredJSONWith(std::string_view text, json& document, const json::parser_callback_t& callback,
                         std::string* problem, int maximumDepth) {
    if (nestsDeeperThan(text, maximumDepth)) {
        setDocumentError(problem, "it is nested too deeply (more than " + std::to_string(maximumDepth) + " levels)");
        return false;
    }
    // Parse errors and numbers beyond a double (out_of_range) alike.
    return readingStoredJSON(problem, [&] { document = json::parse(text, callback); });
}

// Reads the JSON the program writes itself, far faster than the general parser: strings without
// escapes, numbers that convert exactly, the usual whitespace. A text is first checked against
// that form as a whole, without building anything; only a text of that form is then built, into
// exactly the values the general parser gives for it (the same kinds of number too). Any other
// text is left to the general parser, so that what is accepted and every message stay as they
// were; the check only also tells a text that the general parser is sure to refuse, for a caller
// that needs no description of why.
class PlainJSONReader {
public:
    explicit PlainJSONReader(std::string_view text) : text_(text) {}

    enum class Form {
        // One object of the plain form, nested no deeper than the limit.
        plainObject,
        // No JSON the general parser accepts: broken anywhere in its structure, a string, a
        // literal or a number; bytes that are not UTF-8; or nested deeper than the limit (which
        // is refused before parsing).
        notJSON,
        // Anything else (escapes, numbers that need the general conversion, a value other than an
        // object, a byte order mark, a NUL, which the general parser takes for the end): only the
        // general parser can judge it.
        undecided,
    };

    // What the whole text is, the limit being `maximumDepth` arrays and objects. Every text the
    // general parser accepts is plainObject or undecided: where the check cannot be sure, it
    // marks the text undecided and goes on, so that a later fault still shows the text is no JSON.
    Form form(int maximumDepth) {
        // The general parser skips a byte order mark at the start, and ends the text at a NUL (one
        // inside a string it refuses): it judges what is left as this check judges it, but only
        // it can say that what is left is JSON.
        const auto bodyStart = text_.starts_with("\xEF\xBB\xBF") ? std::size_t{3} : std::size_t{0};
        const auto bodyEnd = std::min(text_.find('\0'), text_.size());
        if (bodyStart != 0 || bodyEnd != text_.size()) {
            PlainJSONReader body(text_.substr(bodyStart, bodyEnd - bodyStart));
            return body.formOfBody(maximumDepth) == Form::notJSON ? Form::notJSON : Form::undecided;
        }
        return formOfBody(maximumDepth);
    }

    // The object's members, handed to `taker` as parseStoredJSONMembers promises; `document`
    // gets the object's keys with null values. Only for a text whose form is plainObject.
    void takeMembers(json& document, const StoredJSONMemberTaker& taker) {
        position_ = 0;
        skipWhitespace();
        document = json::object();
        auto& keys = document.get_ref<json::object_t&>();
        readContainer('}', [&] {
            const std::string key = readKey();
            keys.try_emplace(key);
            if (at('[') && taker.beginElements && taker.beginElements(key)) {
                // One value for every element in turn: the elements of a list mostly share their
                // shape, so each is read into the memory of the one before it rather than built
                // afresh and let go, which was most of the cost of a long list.
                json element;
                readContainer(']', [&] {
                    readValueInto(element);
                    taker.element(key, std::move(element));
                });
            } else {
                taker.member(key, readValue());
            }
        });
    }

private:
    // form() for a text without a byte order mark or a NUL.
    Form formOfBody(int maximumDepth) {
        position_ = 0;
        maximumDepth_ = maximumDepth;
        undecided_ = false;
        skipWhitespace();
        const bool object = at('{');
        if (!checkValue(0)) return Form::notJSON;
        skipWhitespace();
        if (position_ != text_.size()) return Form::notJSON;
        return object && !undecided_ ? Form::plainObject : Form::undecided;
    }

    bool at(char c) const { return position_ < text_.size() && text_[position_] == c; }
    bool consume(char c) {
        if (!at(c)) return false;
        ++position_;
        return true;
    }
    void skipWhitespace() {
        while (position_ < text_.size() && isJSONWhitespace(text_[position_])) ++position_;
    }
    bool consumeWord(std::string_view word) {
        if (text_.substr(position_, word.size()) != word) return false;
        position_ += word.size();
        return true;
    }

    // --- Checking ---

    bool checkValue(int depth) {
        if (position_ >= text_.size()) return false;
        switch (text_[position_]) {
        case '{': return checkContainer(depth, '}', true);
        case '[': return checkContainer(depth, ']', false);
        case '"': return checkString();
        case 't': return consumeWord("true");
        case 'f': return consumeWord("false");
        case 'n': return consumeWord("null");
        default: return checkNumber();
        }
    }

    bool checkContainer(int depth, char close, bool isObject) {
        if (depth + 1 > maximumDepth_) return false;
        ++position_;
        skipWhitespace();
        if (consume(close)) return true;
        do {
            skipWhitespace();
            if (isObject) {
                if (!at('"') || !checkString()) return false;
                skipWhitespace();
                if (!consume(':')) return false;
                skipWhitespace();
            }
            if (!checkValue(depth + 1)) return false;
            skipWhitespace();
        } while (consume(','));
        return consume(close);
    }

    // Text without control characters, in well-formed UTF-8 (no overlong forms, no surrogates,
    // nothing beyond U+10FFFF); an escape makes the text undecided.
    bool checkString() {
        ++position_;
        while (position_ < text_.size()) {
            // Runs of printable ASCII, most of any text, need no more than a look-up each.
            while (position_ < text_.size() && isPlainASCIIInString(text_[position_])) ++position_;
            if (position_ >= text_.size()) return false;
            const auto byte = static_cast<unsigned char>(text_[position_]);
            if (byte == '"') {
                ++position_;
                return true;
            }
            if (byte < 0x20) return false;
            if (byte == '\\') {
                // An escape is JSON when it names one of these; what follows a \u (four hex digits,
                // a surrogate in its pair) is left to the general parser.
                if (position_ + 1 >= text_.size() ||
                    std::string_view(R"("\/bfnrtu)").find(text_[position_ + 1]) == std::string_view::npos)
                    return false;
                undecided_ = true;
                position_ += 2;
                continue;
            }
            if (byte < 0x80) {
                ++position_;
                continue;
            }
            if (!checkMultibyteCharacter(byte)) return false;
        }
        return false;
    }

    bool checkMultibyteCharacter(unsigned char lead) {
        int continuations = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text_.size() - position_ <= static_cast<std::size_t>(continuations)) return false;
        for (int index = 1; index <= continuations; ++index) {
            const auto byte = static_cast<unsigned char>(text_[position_ + static_cast<std::size_t>(index)]);
            if (byte < low || byte > high) return false;
            low = 0x80;
            high = 0xBF;
        }
        position_ += static_cast<std::size_t>(continuations) + 1;
        return true;
    }

    bool isDigit(std::size_t at) const { return at < text_.size() && text_[at] >= '0' && text_[at] <= '9'; }

    // The JSON number grammar; a whole number of more than 18 digits, or a number with a fraction
    // or an exponent that does not convert to a finite double within the range of doubles, makes
    // the text undecided (the general parser takes the first as a double, and refuses only an
    // overflow of the second).
    bool checkNumber() {
        const std::size_t start = position_;
        std::size_t index = position_;
        if (index < text_.size() && text_[index] == '-') ++index;
        const std::size_t digitsStart = index;
        if (!isDigit(index)) return false;
        if (text_[index] == '0') {
            ++index;
        } else {
            while (isDigit(index)) ++index;
        }
        bool whole = true;
        if (index < text_.size() && text_[index] == '.') {
            whole = false;
            ++index;
            if (!isDigit(index)) return false;
            while (isDigit(index)) ++index;
        }
        const bool exponent = index < text_.size() && (text_[index] == 'e' || text_[index] == 'E');
        if (exponent) {
            whole = false;
            ++index;
            if (index < text_.size() && (text_[index] == '+' || text_[index] == '-')) ++index;
            if (!isDigit(index)) return false;
            while (isDigit(index)) ++index;
        }
        position_ = index;
        if (whole) {
            undecided_ = undecided_ || index - digitsStart > 18;
            return true;
        }
        // Without an exponent, a number of at most 300 characters lies well inside the range of
        // doubles (it can neither overflow nor underflow), so it needs no conversion to be checked.
        if (!exponent && index - start <= 300) return true;
        double number = 0;
        const auto [end, problem] = std::from_chars(text_.data() + start, text_.data() + index, number);
        undecided_ = undecided_ || problem != std::errc() || end != text_.data() + index || !std::isfinite(number);
        return true;
    }

    // --- Building (the text is known to be plain) ---

    json readValue() {
        switch (text_[position_]) {
        case '{': {
            json object = json::object();
            auto& members = object.get_ref<json::object_t&>();
            // A repeated key keeps its last value, as with the general parser.
            readContainer('}', [&] {
                std::string key = readKey();
                members.insert_or_assign(std::move(key), readValue());
            });
            return object;
        }
        case '[': {
            json array = json::array();
            auto& elements = array.get_ref<json::array_t&>();
            readContainer(']', [&] { elements.push_back(readValue()); });
            return array;
        }
        case '"': return readString();
        case 't': position_ += 4; return true;
        case 'f': position_ += 5; return false;
        case 'n': position_ += 4; return nullptr;
        default: return readNumber();
        }
    }

    // Reads into `target` exactly the value readValue returns, whatever `target` held: its
    // members, elements and text are reused where they are there already.
    void readValueInto(json& target) {
        switch (text_[position_]) {
        case '{': {
            if (!target.is_object()) target = json::object();
            auto& members = target.get_ref<json::object_t&>();
            // The members are read in order over those held while their keys are the same; from the
            // first that differs, the rest held go and the members are added as readValue adds them.
            auto held = members.begin();
            bool matching = true;
            readContainer('}', [&] {
                const auto key = readKeyText();
                if (matching && held != members.end() && held->first == key) {
                    readValueInto(held->second);
                    ++held;
                    return;
                }
                if (matching) {
                    members.erase(held, members.end());
                    matching = false;
                }
                members.insert_or_assign(std::string(key), readValue());
            });
            if (matching) members.erase(held, members.end());
            return;
        }
        case '[': {
            if (!target.is_array()) target = json::array();
            auto& elements = target.get_ref<json::array_t&>();
            std::size_t count = 0;
            readContainer(']', [&] {
                if (count < elements.size()) {
                    readValueInto(elements[count]);
                } else {
                    elements.push_back(readValue());
                }
                ++count;
            });
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(count), elements.end());
            return;
        }
        case '"': {
            const auto text = readStringText();
            if (target.is_string()) {
                target.get_ref<json::string_t&>().assign(text);
            } else {
                target = std::string(text);
            }
            return;
        }
        default: target = readValue(); return;
        }
    }

    // The object or array that opens here, up to its `close`: `readItem` reads each member (with
    // readKey) or element in turn.
    template <typename ReadItem>
    void readContainer(char close, const ReadItem& readItem) {
        ++position_; // '{' or '['
        skipWhitespace();
        if (consume(close)) return;
        do {
            skipWhitespace();
            readItem();
            skipWhitespace();
        } while (consume(','));
        ++position_; // `close`
    }

    // A member's key and the colon after it.
    std::string readKey() {
        std::string key = readString();
        skipWhitespace();
        ++position_; // ':'
        skipWhitespace();
        return key;
    }

    std::string readString() { return std::string(readStringText()); }

    // A string's text as it stands in the text (a plain string has no escapes).
    std::string_view readStringText() {
        const std::size_t start = ++position_;
        position_ = text_.find('"', start);
        return text_.substr(start, position_++ - start);
    }

    // readKey without a copy of the key.
    std::string_view readKeyText() {
        const auto key = readStringText();
        skipWhitespace();
        ++position_; // ':'
        skipWhitespace();
        return key;
    }

    // As the general parser types them: a whole number with a sign is signed, one without is
    // unsigned, any other a double.
    json readNumber() {
        const std::size_t start = position_;
        const bool negative = text_[position_] == '-';
        if (negative) ++position_;
        std::uint64_t magnitude = 0;
        while (isDigit(position_)) magnitude = magnitude * 10 + static_cast<std::uint64_t>(text_[position_++] - '0');
        if (position_ < text_.size() &&
            (text_[position_] == '.' || text_[position_] == 'e' || text_[position_] == 'E')) {
            ++position_;
            while (position_ < text_.size() &&
                   (isDigit(position_) || text_[position_] == '+' || text_[position_] == '-' ||
                    text_[position_] == 'e' || text_[position_] == 'E'))
                ++position_;
            double number = 0;
            std::from_chars(text_.data() + start, text_.data() + position_, number);
            return number;
        }
        if (negative) return -static_cast<std::int64_t>(magnitude);
        return magnitude;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    int maximumDepth_ = 0;
    // The check met something only the general parser can judge.
    bool undecided_ = false;
};

} // namespace

bool parseStoredJSON(std::string_view text, json& document, std::string* problem, int maximumDepth) {
    return parseStoredJSONWith(text, document, nullptr, problem, maximumDepth);
}

bool parseStoredJSONMembers(std::string_view text, json& document, const StoredJSONMemberTaker& taker,
                            std::string* problem, int maximumDepth) {
    PlainJSONReader reader(text);
    const auto form = reader.form(maximumDepth);
    if (form == PlainJSONReader::Form::plainObject) {
        // What the taker throws is reported as the general parser reports what its callback threw.
        return readingStoredJSON(problem, [&] { reader.takeMembers(document, taker); });
    }
    // A damaged record is refused after one pass over it, unless the caller wants the general
    // parser's description of what is wrong; nothing is handed to the taker then.
    if (form == PlainJSONReader::Form::notJSON && problem == nullptr) return false;
    // The parser reports depth 0 for the document itself, 1 for what its top-level object holds
    // directly (a member's key, then its value once complete: a plain value, or the end of an
    // object or array) and 2 for what such a member holds (an element once complete).
    bool documentIsObject = false;
    bool takingElements = false;
    std::string memberKey;
    const auto completes = [](json::parse_event_t event) {
        return event == json::parse_event_t::value || event == json::parse_event_t::object_end ||
               event == json::parse_event_t::array_end;
    };
    const json::parser_callback_t takeTopLevelMembers = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start && depth == 0) {
            documentIsObject = true;
        } else if (documentIsObject && depth == 1) {
            if (event == json::parse_event_t::key) {
                memberKey = parsed.get<std::string>();
            } else if (event == json::parse_event_t::array_start) {
                takingElements = taker.beginElements && taker.beginElements(memberKey);
            } else if (completes(event)) {
                if (!std::exchange(takingElements, false)) taker.member(memberKey, std::move(parsed));
                // Whatever the taker left of it goes now; the object keeps a null under the key.
                parsed = nullptr;
            }
        } else if (takingElements && depth == 2 && completes(event)) {
            taker.element(memberKey, std::move(parsed));
            // The array keeps a null in its place.
            parsed = nullptr;
        }
        return true;
    };
    return parseStoredJSONWith(text, document, takeTopLevelMembers, problem, maximumDepth);
}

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
