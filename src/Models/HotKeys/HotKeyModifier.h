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

// The glyph shown for the modifier: ⌃ ⌥ ⌘ ⇧.
std::string_view glyph(HotKeyModifier modifier);

// The stored string; an unknown string fails with JSONDecodingError.
void to_json(nlohmann::json& json, HotKeyModifier modifier);
void from_json(const nlohmann::json& json, HotKeyModifier& modifier);

} // namespace ulvo
