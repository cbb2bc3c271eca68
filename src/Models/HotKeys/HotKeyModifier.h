#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// A modifier key of a hot key. The declaration order is the canonical order of a modifier list
// (control, option, command, shift), so sorting a list by `<` puts it in that order.
enum class HotKeyModifier {
    control,
    option,
    command,
    shift,
};

inline constexpr std::array<HotKeyModifier, 4> hotKeyModifierAllCases{
    HotKeyModifier::control,
    HotKeyModifier::option,
    HotKeyModifier::command,
    HotKeyModifier::shift,
};

std::string rawValue(HotKeyModifier modifier);
template <>
std::optional<HotKeyModifier> fromRawValue<HotKeyModifier>(std::string_view rawValue);

// The name this desktop gives the key the modifier is held with: command is the logo key
// ("Super"), control is "Ctrl", option is "Alt", shift is "Shift".
std::string_view hotKeyModifierName(HotKeyModifier modifier);

// The order modifiers are named in wherever a combination is shown: Super, Ctrl, Alt, Shift.
inline constexpr std::array<HotKeyModifier, 4> hotKeyModifierShownOrder{
    HotKeyModifier::command,
    HotKeyModifier::control,
    HotKeyModifier::option,
    HotKeyModifier::shift,
};

// The stored string; an unknown string fails with JSONDecodingError.
void to_json(nlohmann::json& json, HotKeyModifier modifier);
void from_json(const nlohmann::json& json, HotKeyModifier& modifier);

} // namespace ulvo
