#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/QuillaneLanguage.h"
#include "Models/RawValue.h"

namespace ulvo {

// One word for what the DDC/CI evidence of a display amounts to, from "not a DDC/CI target" to
// "every probed control answered".
enum class QuillaneDDCDeliveryClass {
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

inline constexpr std::array<QuillaneDDCDeliveryClass, 7> quillaneDDCDeliveryClassAllCases{
    QuillaneDDCDeliveryClass::builtinDisplay,     QuillaneDDCDeliveryClass::notProbedYet,
    QuillaneDDCDeliveryClass::recheckNeeded,      QuillaneDDCDeliveryClass::checkFailed,
    QuillaneDDCDeliveryClass::busWithoutResponse, QuillaneDDCDeliveryClass::partialResponse,
    QuillaneDDCDeliveryClass::fullResponse,
};

// The case name, e.g. "busWithoutResponse".
std::string rawValue(QuillaneDDCDeliveryClass deliveryClass);
// Exactly the seven raw values, case-sensitive; anything else yields no value.
template <>
std::optional<QuillaneDDCDeliveryClass> fromRawValue<QuillaneDDCDeliveryClass>(std::string_view rawValue);

void to_json(nlohmann::json& json, QuillaneDDCDeliveryClass deliveryClass);
// Throws JSONDecodingError for anything but one of the seven raw values.
void from_json(const nlohmann::json& json, QuillaneDDCDeliveryClass& deliveryClass);

// The class's own label: English for English, Korean for every other language.
std::string displayLabel(QuillaneDDCDeliveryClass deliveryClass, QuillaneLanguage language);

} // namespace ulvo
