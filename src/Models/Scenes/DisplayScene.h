#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"
#include "Models/Language.h"
#include "Models/Presets/SavedRecordKind.h"
#include "Models/RawValue.h"
#include "Models/Scenes/DisplaySceneHardwareAction.h"

namespace ulvo {

// A named colour set-up for all connected displays at once, shown to users as a work mode
// ("작업 모드"): a software adjustment per display identity, an adjustment for displays without
// an entry, and recorded hardware steps (never performed). The built-in scenes are constants;
// custom scenes live in the preferences.
struct DisplayScene {
    using Kind = SavedRecordKind;

    // The stable key: a fixed id for a built-in scene, a UUID string for a custom one.
    std::string id;
    std::string name;
    Kind kind = Kind::custom;
    // The adjustment of a display that has no entry of its own.
    std::optional<ColorAdjustment> fallbackAdjustment;
    // Display identity raw value to the adjustment of that display.
    std::map<std::string, ColorAdjustment> softwareAdjustmentsByDisplayIdentity;
    std::vector<DisplaySceneHardwareAction> hardwareActions;

    // The five built-in scenes in list order. Built once and shared.
    static const std::vector<DisplayScene>& builtIns();

    // What the scene gives the display of this identity raw value: its own entry, else the
    // fallback, else nothing (the display is left alone).
    std::optional<ColorAdjustment> adjustment(const std::string& displayIdentityRawValue) const;

    // The name to show: a built-in scene of a known id has its own Korean name; everything
    // else, and every scene in English, shows `name`.
    std::string displayName(Language language) const;

    bool operator==(const DisplayScene&) const = default;
};

inline constexpr const auto& displaySceneKindAllCases = savedRecordKindAllCases;

// "fallbackAdjustment" is written only when present and read as absent when missing or null;
// "id", "name", "kind", "softwareAdjustmentsByDisplayIdentity" ({} when empty) and
// "hardwareActions" ([] when empty) are required. A failure in any nested adjustment or action
// fails the whole scene (JSONDecodingError). Unlisted keys are ignored.
void to_json(nlohmann::json& json, const DisplayScene& scene);
void from_json(const nlohmann::json& json, DisplayScene& scene);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplayScene> {
    std::size_t operator()(const ulvo::DisplayScene& scene) const noexcept;
};
