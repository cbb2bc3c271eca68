#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// One recorded step on a display's own hardware (its brightness, a monitor control, its input
// or its display mode). Such steps arrive only inside stored or imported scenes and desk
// setups; they are kept, compared and shown, and nothing in the system ever performs one.
// The optional fields are not tied to the kind: any combination is kept as it came.
struct DisplaySceneHardwareAction {
    enum class Kind {
        brightness,
        ddcControl,
        inputSource,
        displayMode,
    };

    std::string id;
    // The identity raw value of the display the step is for.
    std::optional<std::string> targetDisplayIdentityRawValue;
    Kind kind = Kind::brightness;
    // A fraction of full scale from 0 to 1 (shown as a whole percentage).
    std::optional<double> normalizedValue;
    // An MCCS VCP code byte.
    std::optional<std::uint8_t> vcpCodeRawValue;
    // A raw VCP value.
    std::optional<std::uint16_t> rawValue;
    // The id of a display mode.
    std::optional<std::string> modeID;
    // Free text shown with the step.
    std::optional<std::string> note;

    bool operator==(const DisplaySceneHardwareAction&) const = default;
};

inline constexpr std::array<DisplaySceneHardwareAction::Kind, 4> displaySceneHardwareActionKindAllCases{
    DisplaySceneHardwareAction::Kind::brightness,
    DisplaySceneHardwareAction::Kind::ddcControl,
    DisplaySceneHardwareAction::Kind::inputSource,
    DisplaySceneHardwareAction::Kind::displayMode,
};

std::string rawValue(DisplaySceneHardwareAction::Kind kind);
template <>
std::optional<DisplaySceneHardwareAction::Kind> fromRawValue<DisplaySceneHardwareAction::Kind>(
    std::string_view rawValue);

void to_json(nlohmann::json& json, DisplaySceneHardwareAction::Kind kind);
void from_json(const nlohmann::json& json, DisplaySceneHardwareAction::Kind& kind);

// "id" and "kind" are required; every optional key is written only when present and read as
// absent when missing or null. A code above 255 or a raw value above 65535 fails the decoding.
// A normalized value that is not finite has no JSON form and is left out.
void to_json(nlohmann::json& json, const DisplaySceneHardwareAction& action);
void from_json(const nlohmann::json& json, DisplaySceneHardwareAction& action);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplaySceneHardwareAction> {
    std::size_t operator()(const ulvo::DisplaySceneHardwareAction& action) const noexcept;
};
