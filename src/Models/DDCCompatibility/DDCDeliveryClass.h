#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// One word for what the DDC/CI evidence of a display amounts to, from "not a DDC/CI target" to
// "every probed control answered".
enum class DDCDeliveryClass {
    // The built-in panel; DDC/CI does not apply.
    builtinDisplay,
    // No usable evidence exists.
    notProbedYet,
    // Evidence exists but was gathered on another connection or is stale.
    recheckNeeded,
    // The last check failed.
    checkFailed,
    // A bus was found but every probed code stayed silent.
    busWithoutResponse,
    // At least one code answered, and at least one did not answer or was unstable.
    partialResponse,
    // Every probed code answered.
    fullResponse,
};

inline constexpr std::array<DDCDeliveryClass, 7> dDCDeliveryClassAllCases{
    DDCDeliveryClass::builtinDisplay, DDCDeliveryClass::notProbedYet,       DDCDeliveryClass::recheckNeeded,
    DDCDeliveryClass::checkFailed,    DDCDeliveryClass::busWithoutResponse, DDCDeliveryClass::partialResponse,
    DDCDeliveryClass::fullResponse,
};

// The case name, e.g. "busWithoutResponse".
std::string rawValue(DDCDeliveryClass deliveryClass);
// Exactly the seven raw values, case-sensitive; anything else yields no value.
template <>
std::optional<DDCDeliveryClass> fromRawValue<DDCDeliveryClass>(std::string_view rawValue);

void to_json(nlohmann::json& json, DDCDeliveryClass deliveryClass);
// Throws JSONDecodingError for anything but one of the seven raw values.
void from_json(const nlohmann::json& json, DDCDeliveryClass& deliveryClass);

// The class's own label: English for English, Korean for every other language.
std::string displayLabel(DDCDeliveryClass deliveryClass, Language language);

} // namespace ulvo
