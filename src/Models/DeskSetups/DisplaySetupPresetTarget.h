#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DeskSetups/DisplaySetupPresetBounds.h"
#include "Models/DeskSetups/DisplaySetupPresetMode.h"
#include "Models/Scenes/DisplaySceneHardwareAction.h"

namespace ulvo {

// One display of a saved desk setup.
struct DisplaySetupPresetTarget {
    std::string id;
    std::string displayIdentityRawValue;
    // The display's name when the setup was saved.
    std::string displayLabel;
    // Absent when the display reported no current mode.
    std::optional<DisplaySetupPresetMode> mode;
    DisplaySetupPresetBounds bounds;
    // Shown for comparison only, never performed.
    std::vector<DisplaySceneHardwareAction> hardwareActions;

    bool operator==(const DisplaySetupPresetTarget&) const = default;
};

// Every key is written and required except "mode", which is left out when absent and read as
// absent when missing or null; "hardwareActions" is written as [] when empty. A failure in a
// nested mode, frame or action fails the target. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const DisplaySetupPresetTarget& target);
void from_json(const nlohmann::json& json, DisplaySetupPresetTarget& target);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplaySetupPresetTarget> {
    std::size_t operator()(const ulvo::DisplaySetupPresetTarget& target) const noexcept;
};
