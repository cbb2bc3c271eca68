#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"

namespace ulvo {

// A colour adjustment written where a value keeps the order it is given its members
// (nlohmann::ordered_json): all eleven keys, always, in the order of the record's fields, a value
// that is not finite as the neutral value of its field, as to_json writes them.
void to_json(nlohmann::ordered_json& json, const ColorAdjustment& adjustment);

// `value` (a stored record, members by code point) with every colour adjustment inside it, at any
// depth, written with its members in the order of the fields; every other object keeps the order
// it has. For records stored by an encoder that writes members in the order it is given them.
nlohmann::ordered_json keepingColorAdjustmentMemberOrder(const nlohmann::json& value);

} // namespace ulvo
