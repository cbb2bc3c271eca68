/*
 * Reads and writes the dates of capability records as ISO-8601 text. The optional reader deals
 * only with absence itself and leaves the text to the required reader.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityDateCoding.h"

#include <string>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

nlohmann::json capabilityDateJSON(Date date) {
    return formatISO8601(date);
}

Date requiredCapabilityDate(const nlohmann::json& object, const char* key) {
    const auto text = json_decoding::requiredString(object, key);
    const auto date = parseISO8601(text);
    if (!date) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an ISO-8601 date: \"" + text + "\"");
    }
    return *date;
}

std::optional<Date> optionalCapabilityDate(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    // A value that is present but malformed still throws; being optional excuses only a missing or
    // null one.
    return requiredCapabilityDate(object, key);
}

} // namespace ulvo
