#include "Foundation/JSONWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ulvo {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Appends `text` as a JSON string literal.
void appendString(std::string& out, std::string_view text) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t index = 0;
    while (index < text.size()) {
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
                if (byte < 0x20) {
                    out += "\\u00";
                    out.push_back(hexDigits[byte >> 4]);
                    out.push_back(hexDigits[byte & 0xF]);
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
        if (accepted == continuationCount) {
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

// Appends a finite double in its shortest exact form.
void appendDouble(std::string& out, double value) {
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    char buffer[64];
    const auto scientificEnd = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(scientificEnd - buffer));
    int exponent = 0;
    const auto exponentText = scientific.substr(scientific.find('e') + 1);
    const char* exponentBegin = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(exponentBegin, exponentText.data() + exponentText.size(), exponent);
    if (exponent < -4 || exponent >= 16) {
        out.append(scientific);
        return;
    }
    const auto fixedEnd = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    out.append(buffer, fixedEnd);
}

template <typename Json>
class Printer {
public:
    explicit Printer(JSONLayout layout) : pretty_(layout == JSONLayout::pretty) {}

    JSONWriteResult print(const Json& value) {
        JSONWriteResult result;
        if (!write(value, 0)) {
            result.error = error_;
            return result;
        }
        result.text = std::move(out_);
        return result;
    }

private:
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
            path_.push_back(std::to_string(index));
            if (!write(element, depth + 1)) {
                return false;
            }
            path_.pop_back();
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
        // std::string compares through char_traits<char>, which orders bytes as
        // unsigned char: UTF-8 byte order, which is code point order.
        std::vector<std::pair<const std::string*, const Json*>> members;
        members.reserve(object.size());
        for (auto member = object.begin(); member != object.end(); ++member) {
            members.emplace_back(&member.key(), &member.value());
        }
        std::sort(members.begin(), members.end(),
                  [](const auto& left, const auto& right) { return *left.first < *right.first; });
        out_.push_back('{');
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first) {
                out_.push_back(',');
            }
            first = false;
            breakLine(depth + 1);
            appendString(out_, *key);
            out_ += pretty_ ? " : " : ":";
            path_.push_back(*key);
            if (!write(*member, depth + 1)) {
                return false;
            }
            path_.pop_back();
        }
        breakLine(depth);
        out_.push_back('}');
        return true;
    }

    void breakLine(int depth) {
        if (pretty_) {
            out_.push_back('\n');
            out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        }
    }

    bool fail(std::string message) {
        std::string pointer;
        for (const auto& segment : path_) {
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
        message += pointer.empty() ? std::string(" at the top level") : " at " + pointer;
        error_ = JSONWriteError{pointer, message};
        return false;
    }

    bool pretty_;
    std::string out_;
    std::vector<std::string> path_;
    JSONWriteError error_;
};

} // namespace

JSONWriteResult JSONWriter::write(const nlohmann::json& value) const {
    return Printer<nlohmann::json>(layout_).print(value);
}

JSONWriteResult JSONWriter::write(const nlohmann::ordered_json& value) const {
    return Printer<nlohmann::ordered_json>(layout_).print(value);
}

} // namespace ulvo
