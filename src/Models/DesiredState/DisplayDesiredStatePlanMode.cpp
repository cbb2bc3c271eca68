/*
 * Converts the plan mode to and from its text through one compile-time table, so that both
 * directions use the same spelling.
 */
#include "Models/DesiredState/DisplayDesiredStatePlanMode.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto displayDesiredStatePlanModeRawValues = rawValueTable<DisplayDesiredStatePlanMode>({
    {DisplayDesiredStatePlanMode::plan, "plan"},
    {DisplayDesiredStatePlanMode::drift, "drift"},
});
// Checks the table against the list of all cases while compiling, so a new mode has to be added to
// both.
static_assert(displayDesiredStatePlanModeRawValues.listsExactly(displayDesiredStatePlanModeAllCases));

std::string rawValue(DisplayDesiredStatePlanMode mode) {
    return std::string(displayDesiredStatePlanModeRawValues.rawValue(mode));
}

template <>
std::optional<DisplayDesiredStatePlanMode> fromRawValue<DisplayDesiredStatePlanMode>(std::string_view rawValue) {
    return displayDesiredStatePlanModeRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DisplayDesiredStatePlanMode mode) {
    // Goes through the text because the JSON library would by default write an enumeration as its
    // number.
    json = rawValue(mode);
}

void from_json(const nlohmann::json& json, DisplayDesiredStatePlanMode& mode) {
    mode = json_decoding::enumerationCase<DisplayDesiredStatePlanMode>(json, "desired-state plan mode");
}

} // namespace ulvo
