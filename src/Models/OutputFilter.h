#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// What is done to the picture after every other colour value: nothing, or inversion.
enum class OutputFilter {
    none,
    invert,
};

inline constexpr std::array<OutputFilter, 2> outputFilterAllCases{
    OutputFilter::none,
    OutputFilter::invert,
};

std::string rawValue(OutputFilter filter);
template <>
std::optional<OutputFilter> fromRawValue<OutputFilter>(std::string_view rawValue);

void to_json(nlohmann::json& json, OutputFilter filter);
void from_json(const nlohmann::json& json, OutputFilter& filter);

} // namespace ulvo
