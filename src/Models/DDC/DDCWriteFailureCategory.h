/*
 * Declares the reasons a write can fail, with their text and JSON conversions. A write result
 * carries one optionally, and the reliability status is derived from it.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// Why a write failed, as far as the write queue can tell.
enum class DDCWriteFailureCategory {
    timeout,
    readBackMismatch,
    transportFailure,
    settling,
    // Becomes the cancelled status, which isFailure does not count as a failure, unlike the
    // statuses of the other categories.
    cancelled,
    unknown,
};

// The source file checks its text table against this list at compile time, so extend both
// together.
inline constexpr std::array<DDCWriteFailureCategory, 6> ddcWriteFailureCategoryAllCases{
    DDCWriteFailureCategory::timeout,          DDCWriteFailureCategory::readBackMismatch,
    DDCWriteFailureCategory::transportFailure, DDCWriteFailureCategory::settling,
    DDCWriteFailureCategory::cancelled,        DDCWriteFailureCategory::unknown,
};

std::string rawValue(DDCWriteFailureCategory category);
template <>
std::optional<DDCWriteFailureCategory> fromRawValue<DDCWriteFailureCategory>(std::string_view rawValue);

// Stored as the raw text.
void to_json(nlohmann::json& json, DDCWriteFailureCategory category);
void from_json(const nlohmann::json& json, DDCWriteFailureCategory& category);

} // namespace ulvo
