#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"
#include "Models/Language.h"
#include "Models/Presets/SavedRecordKind.h"
#include "Models/RawValue.h"

namespace ulvo {

// A named, complete software colour adjustment that the user applies to one display in one
// step. The built-in presets are constants of the program and never stored; custom presets
// live in the preferences and travel in settings documents.
struct DisplayPreset {
    using Kind = SavedRecordKind;

    // The stable key: a fixed lower-case id for a built-in preset, a UUID string for a custom one.
    std::string id;
    // The English name of a built-in preset, or the name the user typed.
    std::string name;
    ColorAdjustment adjustment;
    Kind kind = Kind::custom;

    // The six built-in presets in the order every list shows them. Built once and shared.
    static const std::vector<DisplayPreset>& builtIns();

    // The name to show: a built-in preset of a known id has its own Korean name; everything
    // else, and every preset in English, shows `name`.
    std::string displayName(Language language) const;

    bool operator==(const DisplayPreset&) const = default;
};

inline constexpr const auto& displayPresetKindAllCases = savedRecordKindAllCases;

// All four keys are written and required; no field has a default. A bad adjustment or an
// unknown kind fails the decoding (JSONDecodingError). Unlisted keys are ignored.
void to_json(nlohmann::json& json, const DisplayPreset& preset);
void from_json(const nlohmann::json& json, DisplayPreset& preset);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplayPreset> {
    std::size_t operator()(const ulvo::DisplayPreset& preset) const noexcept;
};
