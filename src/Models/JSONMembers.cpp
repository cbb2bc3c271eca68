/*
 * Holds the non-template part of the member-table coding: integer reading by width, dates as text,
 * and the preference switches. The table rows call these functions, which pass the work to the
 * integer, date and switch code and report bad text as a JSONDecodingError.
 */
#include "Models/JSONMembers.h"

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo::json_members {

// The member's type picks the overload. A non-const reference allows no conversion, so a member of
// another integer width does not compile until it gets its own overload.
void readInteger(const nlohmann::json& object, const char* key, std::int64_t& value) {
    value = json_decoding::requiredInteger<std::int64_t>(object, key);
}

void readInteger(const nlohmann::json& object, const char* key, std::uint32_t& value) {
    value = json_decoding::requiredInteger<std::uint32_t>(object, key);
}

void readInteger(const nlohmann::json& object, const char* key, std::uint16_t& value) {
    value = json_decoding::requiredInteger<std::uint16_t>(object, key);
}

void ISO8601Date::write(nlohmann::json& object, const char* key, const Date& value) {
    object[key] = formatISO8601(value);
}

void ISO8601Date::read(const nlohmann::json& object, const char* key, Date& value) {
    const auto text = json_decoding::requiredString(object, key);
    const auto date = parseISO8601(text);
    if (!date) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an ISO-8601 date: \"" + text + "\"");
    }
    // Assigned only after parsing succeeded, so a bad date leaves the value as it was.
    value = *date;
}

void SummarizedSwitches::write(nlohmann::json& object, const char*, const PreferenceSwitchValues& value) {
    value.writeTo(object);
}

void SummarizedSwitches::read(const nlohmann::json& object, const char*, PreferenceSwitchValues& value) {
    value = PreferenceSwitchValues::summarizedFrom(object);
}

} // namespace ulvo::json_members
