#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ulvo {

// One parameter of a safe-automation action as a chooser presents it.
struct SafeAutomationIntentParameter {
    // The parameter's name, as callers pass it.
    std::string_view name;
    std::string_view title;
    std::optional<std::string_view> description;

    constexpr bool operator==(const SafeAutomationIntentParameter&) const = default;
};

// How a safe-automation action presents itself: its title and its three parameters (the preset
// or scene query, the target, the display selector), in the order they are asked for. English.
struct SafeAutomationIntentDefinition {
    std::string_view title;
    std::array<SafeAutomationIntentParameter, 3> parameters;
    // Running the action brings the application up, so that the store can answer it.
    bool openAppWhenRun = true;

    constexpr bool operator==(const SafeAutomationIntentDefinition&) const = default;
};

} // namespace ulvo
