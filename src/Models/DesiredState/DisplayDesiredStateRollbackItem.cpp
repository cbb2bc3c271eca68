/*
 * Writes one restored display as a JSON object, with the restored adjustment nested in its own
 * form.
 */
#include "Models/DesiredState/DisplayDesiredStateRollbackItem.h"

#include <nlohmann/json.hpp>

namespace ulvo {

void to_json(nlohmann::json& json, const DisplayDesiredStateRollbackItem& item) {
    json = nlohmann::json::object();
    json["identityRawValue"] = item.identityRawValue;
    json["displayName"] = item.displayName;
    json["restored"] = item.restored;
}

} // namespace ulvo
