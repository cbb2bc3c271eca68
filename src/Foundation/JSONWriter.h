#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

enum class JSONLayout {
    // One member or element per line, two spaces of indentation per level,
    // `"key" : value`; empty containers stay `[]` and `{}`.
    pretty,
    // No white space at all: `{"a":1}`.
    compact,
};

enum class JSONKeyOrder {
    // Object members by Unicode code point (byte order of their UTF-8), whatever order the value
    // keeps them in: every file, report and output but the few below.
    byCodePoint,
    // Object members in the order the value keeps them (nlohmann::ordered_json: the order they
    // were set in), for a stored record whose form fixes the order of its members. A value of the
    // sorted type is written by code point either way.
    asKept,
};

struct JSONWriteError {
    // Where the value that cannot be written sits, as a JSON pointer ("" for
    // the top level).
    std::string path;
    std::string message;

    bool operator==(const JSONWriteError&) const = default;
};

// Either the document (error absent) or why it cannot be written (text empty).
struct JSONWriteResult {
    std::string text;
    std::optional<JSONWriteError> error;

    bool succeeded() const { return !error.has_value(); }
    bool operator==(const JSONWriteResult&) const = default;
};

// The one printer of every file, report and JSON output of the system:
// - object keys sorted by Unicode code point (byte order of their UTF-8),
//   whatever order the value keeps them in (unless told to keep the value's
//   own order, JSONKeyOrder::asKept);
// - "/" written as "\/"; quote, backslash and control characters escaped
//   (\b \f \n \r \t, the other C0 controls, DEL and the C1 controls
//   U+0080..U+009F as \u00xx, the bidirectional controls U+061C, U+200E, U+200F,
//   U+202A..U+202E and U+2066..U+2069 as \u202e and so on); everything else, non-ASCII included, written as
//   raw UTF-8. Bytes that are not valid UTF-8 are written as U+FFFD;
// - integers, signed and unsigned 64-bit, exactly;
// - doubles in the shortest form that reads back to the same double, integral
//   ones without a fraction (1.0 as 1), exponent form below 1e-4 and from 1e16
//   on (1e-05, 1e+16);
// - NaN and infinities have no JSON form: the whole write fails and no text is
//   returned. Binary and discarded values fail in the same way.
class JSONWriter {
public:
    explicit JSONWriter(JSONLayout layout = JSONLayout::pretty, JSONKeyOrder keyOrder = JSONKeyOrder::byCodePoint)
        : layout_(layout), keyOrder_(keyOrder) {}

    JSONWriteResult write(const nlohmann::json& value) const;
    JSONWriteResult write(const nlohmann::ordered_json& value) const;

    JSONLayout layout() const { return layout_; }

private:
    JSONLayout layout_;
    JSONKeyOrder keyOrder_;
};

// Writes one text exactly as JSONWriter writes the value it describes, a piece at a time, so that
// a long list need not be built whole as a value first: each element can be made, written and let
// go in turn. An object's members must come in the writer's order (keys by code point); a key out
// of that order, or a value without a JSON form, fails the text, after which nothing more is
// written and `take` gives the failure (without its path: write the value whole to learn it).
class JSONStreamWriter {
public:
    explicit JSONStreamWriter(JSONLayout layout = JSONLayout::pretty) : pretty_(layout == JSONLayout::pretty) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key; its value follows.
    void key(std::string_view key);
    void string(std::string_view text);
    void integer(std::int64_t number);
    void value(const nlohmann::json& value);

    bool failed() const { return failed_; }
    // The text written (error absent), or that it failed.
    JSONWriteResult take() &&;

private:
    void beginValue();
    void open(char bracket);
    void close(char bracket);

    bool pretty_;
    bool failed_ = false;
    std::string out_;
    struct Level {
        bool empty = true;
        // The last key written, to keep members in order (objects only).
        std::string lastKey;
        bool isObject = false;
    };
    std::vector<Level> levels_;
    // A key was written and its value is still to come.
    bool afterKey_ = false;
};

} // namespace ulvo
