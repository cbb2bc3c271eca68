/*
 * Looks up a required array, with separate errors for an absent value and one of the wrong type.
 */
#include "Models/RecoveryJournal/RequiredJSONArray.h"

#include <string>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

const nlohmann::json& requiredJSONArray(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        throw JSONDecodingError(std::string("missing value for key \"") + key + "\"");
    }
    if (!found->is_array()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an array");
    }
    // The reference points into the caller's object, so it must not outlive it.
    return *found;
}

} // namespace ulvo
