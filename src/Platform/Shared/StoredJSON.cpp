#include "Platform/Shared/StoredJSON.h"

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

void setStoredJSONProblem(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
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
        setStoredJSONProblem(problem, notJSONProblem(error));
    } catch (const std::bad_alloc&) {
        setStoredJSONProblem(problem, "it is too large to read");
    }
    return false;
}

bool parseStoredJSONWith(std::string_view text, json& document, const json::parser_callback_t& callback,
                         std::string* problem, int maximumDepth) {
    if (nestsDeeperThan(text, maximumDepth)) {
        setStoredJSONProblem(problem,
                             "it is nested too deeply (more than " + std::to_string(maximumDepth) + " levels)");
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

} // namespace ulvo::platform
