/*
 * Declares the reasons a write can be requested and their text conversions; the request carries
 * the kind and the result has a field for it too.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// Why a write was requested.
enum class DDCWriteRequestKind {
    // The default kind in both DDCWriteRequest and DDCWriteResult when none is set.
    sliderFinalValue,
    discreteAction,
    brightnessHotKey,
    brightnessSync,
    emergencyRecovery,
};

// Must name the same kinds as the source file's text table, which is checked against it at compile
// time.
inline constexpr std::array<DDCWriteRequestKind, 5> ddcWriteRequestKindAllCases{
    DDCWriteRequestKind::sliderFinalValue,  DDCWriteRequestKind::discreteAction,
    DDCWriteRequestKind::brightnessHotKey,  DDCWriteRequestKind::brightnessSync,
    DDCWriteRequestKind::emergencyRecovery,
};

std::string rawValue(DDCWriteRequestKind kind);
template <>
std::optional<DDCWriteRequestKind> fromRawValue<DDCWriteRequestKind>(std::string_view rawValue);

} // namespace ulvo
