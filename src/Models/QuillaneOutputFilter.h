#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// What is done to the picture after every other colour value: nothing, or inversion.
enum class QuillaneOutputFilter {
    none,
    invert,
};

inline constexpr std::array<QuillaneOutputFilter, 2> quillaneOutputFilterAllCases{
    QuillaneOutputFilter::none,
    QuillaneOutputFilter::invert,
};

std::string rawValue(QuillaneOutputFilter filter);
template <>
std::optional<QuillaneOutputFilter> fromRawValue<QuillaneOutputFilter>(std::string_view rawValue);

void to_json(nlohmann::json& json, QuillaneOutputFilter filter);
void from_json(const nlohmann::json& json, QuillaneOutputFilter& filter);

} // namespace ulvo
