#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ulvo::platform {

// Parses JSON text that came from storage or from another process into `document`, never
// throwing: text that is not JSON, text that is not UTF-8, a number beyond the range of a double
// ("1e400") and nesting deeper than `maximumDepth` arrays and objects all give false, with a
// one-line description in `problem`. The depth is checked before anything is built, so that a
// hostile text cannot exhaust the stack of whatever walks the value later.
inline constexpr int defaultMaximumJSONNestingDepth = 512;
bool parseStoredJSON(std::string_view text, nlohmann::json& document, std::string* problem = nullptr,
                     int maximumDepth = defaultMaximumJSONNestingDepth);

// parseStoredJSON for a document whose top-level object is read member by member: each member
// is handed to `taker.member` (its value the taker's to consume) as soon as its value is parsed,
// and is not kept in `document`, which then holds the object's keys with null values only. So
// the whole document is never held at once. A member whose value is an array may instead be
// taken element by element: when `taker.beginElements` (if set) says so for its key, each element
// of it goes to `taker.element` as soon as it is parsed, in order, and the member itself is not
// handed over. The taker may consume an element; what it leaves of it may be reused for the next
// one, so it must not keep a reference to it. A document that is no object is parsed into `document` as it stands; text that is
// no JSON fails as above, possibly after some members were handed over.
struct StoredJSONMemberTaker {
    std::function<void(const std::string& key, nlohmann::json&& value)> member;
    std::function<bool(const std::string& key)> beginElements;
    std::function<void(const std::string& key, nlohmann::json&& element)> element;
};
bool parseStoredJSONMembers(std::string_view text, nlohmann::json& document, const StoredJSONMemberTaker& taker,
                            std::string* problem = nullptr, int maximumDepth = defaultMaximumJSONNestingDepth);

// JSON's whitespace between tokens: space, tab, line feed and carriage return.
inline bool isJSONWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace ulvo::platform
