#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// Which displays a brightness hot key changes: the one display picked for the pointer
// position, or every visible display.
enum class BrightnessHotKeyScope {
    cursorDisplay,
    allVisibleDisplays,
};

inline constexpr std::array<BrightnessHotKeyScope, 2> brightnessHotKeyScopeAllCases{
    BrightnessHotKeyScope::cursorDisplay,
    BrightnessHotKeyScope::allVisibleDisplays,
};

std::string rawValue(BrightnessHotKeyScope scope);
template <>
std::optional<BrightnessHotKeyScope> fromRawValue<BrightnessHotKeyScope>(std::string_view rawValue);

// "cursorDisplay" / "allVisibleDisplays"; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, BrightnessHotKeyScope scope);
void from_json(const nlohmann::json& json, BrightnessHotKeyScope& scope);

} // namespace ulvo
