#include "Foundation/JSONWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/FixedPointText.h"
#include "Foundation/UTF8Scalar.h"

namespace ulvo {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Whether a byte is written as it is: printable ASCII but for the quote, the backslash and "/".
// DEL is escaped like the C0 controls, and so are the C1 controls (U+0080..U+009F), which some
// terminals act on like ESC, and the bidirectional controls (U+202E and its kin), which make a
// terminal show a line in another order: a name from outside printed as JSON never drives the
// terminal.
constexpr auto writtenUnescaped = [] {
    std::array<bool, 256> table{};
    for (int byte = 0x20; byte < 0x7F; ++byte) table[static_cast<std::size_t>(byte)] = true;
    table['"'] = table['\\'] = table['/'] = false;
    return table;
}();

void appendEscapedCodePoint(std::string& out, unsigned codePoint) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hexDigits[(codePoint >> shift) & 0xF]);
}

// Appends `text` as a JSON string literal.
void appendString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t index = 0;
    while (index < text.size()) {
        // Most text is a run of bytes written as they are: appended at once.
        std::size_t runEnd = index;
        while (runEnd < text.size() && writtenUnescaped[static_cast<unsigned char>(text[runEnd])]) ++runEnd;
        if (runEnd > index) {
            out.append(text.data() + index, runEnd - index);
            index = runEnd;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte < 0x80) {
            switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    appendEscapedCodePoint(out, byte);
                } else {
                    out.push_back(static_cast<char>(byte));
                }
            }
            ++index;
            continue;
        }
        // A multi-byte sequence, checked against the well-formed ranges of
        // UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
        // A broken sequence becomes one U+FFFD for its longest valid prefix.
        std::size_t continuationCount = 0;
        unsigned char lowest = 0x80, highest = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            continuationCount = 1;
        } else if (byte == 0xE0) {
            continuationCount = 2;
            lowest = 0xA0;
        } else if ((byte >= 0xE1 && byte <= 0xEC) || byte == 0xEE || byte == 0xEF) {
            continuationCount = 2;
        } else if (byte == 0xED) {
            continuationCount = 2;
            highest = 0x9F;
        } else if (byte == 0xF0) {
            continuationCount = 3;
            lowest = 0x90;
        } else if (byte >= 0xF1 && byte <= 0xF3) {
            continuationCount = 3;
        } else if (byte == 0xF4) {
            continuationCount = 3;
            highest = 0x8F;
        } else {
            out += replacementCharacter;
            ++index;
            continue;
        }
        std::size_t next = index + 1;
        std::size_t accepted = 0;
        while (accepted < continuationCount && next < text.size()) {
            const auto continuation = static_cast<unsigned char>(text[next]);
            const unsigned char low = accepted == 0 ? lowest : 0x80;
            const unsigned char high = accepted == 0 ? highest : 0xBF;
            if (continuation < low || continuation > high) {
                break;
            }
            ++accepted;
            ++next;
        }
        if (accepted == continuationCount && byte == 0xC2 && static_cast<unsigned char>(text[index + 1]) < 0xA0) {
            appendEscapedCodePoint(out, static_cast<unsigned char>(text[index + 1]));
        } else if (accepted == continuationCount && (byte == 0xD8 || byte == 0xE2) &&
                   isBidirectionalControl(firstUTF8Scalar(text.substr(index, next - index)).scalar)) {
            appendEscapedCodePoint(out, firstUTF8Scalar(text.substr(index, next - index)).scalar);
        } else if (accepted == continuationCount) {
            out.append(text.substr(index, next - index));
        } else {
            out += replacementCharacter;
        }
        index = next;
    }
    out.push_back('"');
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Appends a finite double in its shortest exact form: fixed notation from 1e-4 up to 1e16,
// exponent form outside. The shortest digits of a double read back as that double, and reading
// is monotonic, so they lie on the same side of either limit as the double itself (1e16 is a
// double, and 1e-4's nearest double writes as "1e-4"): comparing the double tells which form
// its shortest digits take without converting it twice.
void appendDouble(std::string& out, double value) {
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    const double magnitude = std::fabs(value);
    appendShortestNumberText(
        out, value, magnitude >= 1e-4 && magnitude < 1e16 ? ShortestNotation::fixed : ShortestNotation::scientific);
}

template <typename Json>
class Printer {
public:
    Printer(JSONLayout layout, JSONKeyOrder keyOrder)
        : pretty_(layout == JSONLayout::pretty), keysAsKept_(keyOrder == JSONKeyOrder::asKept), out_(text_) {}
    // Appends to `out` (a stream writer's text).
    Printer(bool pretty, std::string& out) : pretty_(pretty), out_(out) {}

    JSONWriteResult print(const Json& value) {
        JSONWriteResult result;
        if (!write(value, 0)) {
            result.error = failure();
            return result;
        }
        result.text = std::move(text_);
        return result;
    }

    // Appends `value`, which sits `depth` levels deep; false when it has no JSON form.
    bool write(const Json& value, int depth) {
        switch (value.type()) {
        case nlohmann::json::value_t::null: out_ += "null"; return true;
        case nlohmann::json::value_t::boolean: out_ += value.template get<bool>() ? "true" : "false"; return true;
        case nlohmann::json::value_t::number_integer:
            appendInteger(out_, value.template get<std::int64_t>());
            return true;
        case nlohmann::json::value_t::number_unsigned:
            appendInteger(out_, value.template get<std::uint64_t>());
            return true;
        case nlohmann::json::value_t::number_float: {
            const double number = value.template get<double>();
            if (!std::isfinite(number)) {
                return fail(std::string("Cannot write ") + (std::isnan(number) ? "NaN" : "an infinite number") +
                            " as JSON");
            }
            appendDouble(out_, number);
            return true;
        }
        case nlohmann::json::value_t::string:
            appendString(out_, value.template get_ref<const typename Json::string_t&>());
            return true;
        case nlohmann::json::value_t::array: return writeArray(value, depth);
        case nlohmann::json::value_t::object: return writeObject(value, depth);
        case nlohmann::json::value_t::binary: return fail("Cannot write binary data as JSON");
        case nlohmann::json::value_t::discarded: return fail("Cannot write a discarded value as JSON");
        }
        return fail("Cannot write an unknown kind of value as JSON");
    }

private:
    bool writeArray(const Json& array, int depth) {
        if (array.empty()) {
            out_ += "[]";
            return true;
        }
        out_.push_back('[');
        std::size_t index = 0;
        for (const auto& element : array) {
            if (index > 0) {
                out_.push_back(',');
            }
            breakLine(depth + 1);
            if (!write(element, depth + 1)) {
                failedPath_.push_back(std::to_string(index));
                return false;
            }
            ++index;
        }
        breakLine(depth);
        out_.push_back(']');
        return true;
    }

    bool writeObject(const Json& object, int depth) {
        if (object.empty()) {
            out_ += "{}";
            return true;
        }
        out_.push_back('{');
        bool first = true;
        const auto writeMember = [&](const std::string& key, const Json& member) {
            if (!first) {
                out_.push_back(',');
            }
            first = false;
            breakLine(depth + 1);
            appendString(out_, key);
            out_ += pretty_ ? " : " : ":";
            if (!write(member, depth + 1)) {
                failedPath_.push_back(key);
                return false;
            }
            return true;
        };
        // std::string compares through char_traits<char>, which orders bytes as
        // unsigned char: UTF-8 byte order, which is code point order. The sorted
        // value type keeps its members in that order already.
        if (keepsMembersSorted || keysAsKept_) {
            for (auto member = object.begin(); member != object.end(); ++member) {
                if (!writeMember(member.key(), member.value())) {
                    return false;
                }
            }
        } else {
            std::vector<std::pair<const std::string*, const Json*>> members;
            members.reserve(object.size());
            for (auto member = object.begin(); member != object.end(); ++member) {
                members.emplace_back(&member.key(), &member.value());
            }
            std::sort(members.begin(), members.end(),
                      [](const auto& left, const auto& right) { return *left.first < *right.first; });
            for (const auto& [key, member] : members) {
                if (!writeMember(*key, *member)) {
                    return false;
                }
            }
        }
        breakLine(depth);
        out_.push_back('}');
        return true;
    }

    // Whether the value type's objects iterate in the order of std::string's comparison.
    static constexpr bool keepsMembersSorted =
        std::is_same_v<typename Json::object_t,
                       std::map<std::string, Json, std::less<>, typename Json::object_t::allocator_type>> ||
        std::is_same_v<typename Json::object_t,
                       std::map<std::string, Json, std::less<std::string>, typename Json::object_t::allocator_type>>;

    void breakLine(int depth) {
        if (pretty_) {
            out_.push_back('\n');
            out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        }
    }

    // Kept until the write has unwound to the top, which gives the path of the failed value.
    bool fail(std::string message) {
        failureMessage_ = std::move(message);
        return false;
    }

    JSONWriteError failure() const {
        std::string pointer;
        // Pushed from the failed value outwards.
        for (auto segmentAt = failedPath_.rbegin(); segmentAt != failedPath_.rend(); ++segmentAt) {
            const auto& segment = *segmentAt;
            pointer.push_back('/');
            for (const char character : segment) {
                if (character == '~') {
                    pointer += "~0";
                } else if (character == '/') {
                    pointer += "~1";
                } else {
                    pointer.push_back(character);
                }
            }
        }
        auto message = failureMessage_;
        message += pointer.empty() ? std::string(" at the top level") : " at " + pointer;
        return JSONWriteError{pointer, message};
    }

    bool pretty_;
    bool keysAsKept_ = false;
    std::string text_;
    std::string& out_;
    // The path of the value that failed, innermost segment first.
    std::vector<std::string> failedPath_;
    std::string failureMessage_;
};

} // namespace

void JSONStreamWriter::beginValue() {
    if (levels_.empty() || afterKey_) {
        afterKey_ = false;
        return;
    }
    auto& level = levels_.back();
    if (level.isObject) {
        // A value where a key belongs.
        failed_ = true;
        return;
    }
    if (!level.empty) {
        out_.push_back(',');
    }
    level.empty = false;
    if (pretty_) {
        out_.push_back('\n');
        out_.append(levels_.size() * 2, ' ');
    }
}

void JSONStreamWriter::open(char bracket) {
    beginValue();
    if (failed_) return;
    out_.push_back(bracket);
    levels_.push_back(Level{.empty = true, .lastKey = {}, .isObject = bracket == '{'});
}

void JSONStreamWriter::close(char bracket) {
    if (failed_) return;
    if (levels_.empty() || levels_.back().isObject != (bracket == '}') || afterKey_) {
        failed_ = true;
        return;
    }
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty && pretty_) {
        out_.push_back('\n');
        out_.append(levels_.size() * 2, ' ');
    }
    out_.push_back(bracket);
}

void JSONStreamWriter::beginObject() {
    open('{');
}

void JSONStreamWriter::endObject() {
    close('}');
}

void JSONStreamWriter::beginArray() {
    open('[');
}

void JSONStreamWriter::endArray() {
    close(']');
}

void JSONStreamWriter::key(std::string_view key) {
    if (failed_) return;
    if (levels_.empty() || !levels_.back().isObject || afterKey_) {
        failed_ = true;
        return;
    }
    auto& level = levels_.back();
    // Strictly after the last key: the writer's order, and no key twice.
    if (!level.empty && !(level.lastKey < key)) {
        failed_ = true;
        return;
    }
    if (!level.empty) {
        out_.push_back(',');
    }
    level.empty = false;
    level.lastKey.assign(key);
    if (pretty_) {
        out_.push_back('\n');
        out_.append(levels_.size() * 2, ' ');
    }
    appendString(out_, key);
    out_ += pretty_ ? " : " : ":";
    afterKey_ = true;
}

void JSONStreamWriter::string(std::string_view text) {
    if (failed_) return;
    beginValue();
    if (!failed_) appendString(out_, text);
}

void JSONStreamWriter::integer(std::int64_t number) {
    if (failed_) return;
    beginValue();
    if (!failed_) appendInteger(out_, number);
}

void JSONStreamWriter::value(const nlohmann::json& value) {
    if (failed_) return;
    beginValue();
    if (failed_) return;
    if (!Printer<nlohmann::json>(pretty_, out_).write(value, static_cast<int>(levels_.size()))) {
        failed_ = true;
    }
}

JSONWriteResult JSONStreamWriter::take() && {
    JSONWriteResult result;
    if (failed_ || !levels_.empty() || afterKey_) {
        result.error = JSONWriteError{"", "Cannot write the value piece by piece as JSON"};
        return result;
    }
    result.text = std::move(out_);
    return result;
}

JSONWriteResult JSONWriter::write(const nlohmann::json& value) const {
    return Printer<nlohmann::json>(layout_, keyOrder_).print(value);
}

JSONWriteResult JSONWriter::write(const nlohmann::ordered_json& value) const {
    return Printer<nlohmann::ordered_json>(layout_, keyOrder_).print(value);
}

} // namespace ulvo
