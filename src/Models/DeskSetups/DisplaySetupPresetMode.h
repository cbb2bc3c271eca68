#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplayModeSnapshot.h"

namespace ulvo {

// The display mode a desk setup saved for one display: a display mode without its
// current-mode flag. Its label is the same text as the display mode's.
struct DisplaySetupPresetMode : DisplayModeValues {
    // The mode of `modes` that corresponds to this one: the first with the same id; failing
    // that, the first with the same mode number and sizes whose refresh rate lies less than
    // 0.01 Hz away (the platform may give the same mode another id later); failing that, none.
    std::optional<DisplayModeSnapshot> matchingMode(const std::vector<DisplayModeSnapshot>& modes) const;

    bool operator==(const DisplaySetupPresetMode&) const = default;
};

// All seven keys are written and required; the mode number must fit 32 bits and the sizes 64
// bits. A refresh rate that is not finite is written as 0, the value of "no rate".
// Throws JSONDecodingError.
void to_json(nlohmann::json& json, const DisplaySetupPresetMode& mode);
void from_json(const nlohmann::json& json, DisplaySetupPresetMode& mode);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplaySetupPresetMode> {
    std::size_t operator()(const ulvo::DisplaySetupPresetMode& mode) const noexcept;
};
