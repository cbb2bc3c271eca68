#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplaySnapshot.h"
#include "Models/Presets/SavedRecordKind.h"
#include "Models/RawValue.h"

namespace ulvo {

// A named set of displays remembered by identity rather than by display number, so that it
// survives reconnection and restarts. The program defines no built-in group; `builtIn` is only
// carried by records that contain it.
struct DisplayGroup {
    using Kind = SavedRecordKind;

    std::string id;
    std::string name;
    Kind kind = Kind::custom;
    // Display identity raw values: no empty text and no repeats, in first-seen order.
    std::vector<std::string> displayIdentityRawValues;

    // `values` without empty texts and without repeats (exact comparison), in first-seen order.
    static std::vector<std::string> uniqueIdentityRawValues(const std::vector<std::string>& values);

    // The members among `displays`, in member order; look-alike displays that share one member
    // identity follow one another by display number. Members that are not connected give nothing.
    std::vector<DisplaySnapshot> visibleMembers(const std::vector<DisplaySnapshot>& displays) const;

    bool operator==(const DisplayGroup&) const = default;
};

inline constexpr const auto& displayGroupKindAllCases = savedRecordKindAllCases;

// All four keys are written. Unlike the other saved records a group fills in defaults: "id" and
// "name" are required, a missing or null "kind" is `custom` and a missing or null member list
// is empty; the decoded member list is normalised. An unknown kind fails (JSONDecodingError).
void to_json(nlohmann::json& json, const DisplayGroup& group);
void from_json(const nlohmann::json& json, DisplayGroup& group);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplayGroup> {
    std::size_t operator()(const ulvo::DisplayGroup& group) const noexcept;
};
