#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/HotKeys/HotKeyModifier.h"

namespace ulvo {

// One key with the modifiers that must be held with it. Equality covers all three fields, the
// modifier list element by element in its stored order.
struct HotKeyCombination {
    // The virtual key code of the key as hot-key registration takes it.
    std::uint32_t keyCode = 0;
    // The text shown for the key ("L", "[").
    std::string keyLabel;
    std::vector<HotKeyModifier> modifiers;

    // The combination as this desktop writes shortcuts, the one text every place that shows a
    // combination uses: each modifier held (once, whatever order or repeats the list has) by its
    // key's name in the order Super, Ctrl, Alt, Shift, then the key label, joined with "+":
    // "Super+Shift+L", "Super+Ctrl+Alt+[". A one-letter label reads in capitals, as the key is
    // marked; a label that is itself a modifier key's sign reads as that key's name, so a
    // combination never shows another system's modifier signs.
    std::string displayLabel() const;

    // Super+Shift+L, Super+Ctrl+Alt+[ and Super+Ctrl+Alt+]; built once and shared.
    static const HotKeyCombination& defaultEmergencyRecovery();
    static const HotKeyCombination& defaultBrightnessDown();
    static const HotKeyCombination& defaultBrightnessUp();

    bool operator==(const HotKeyCombination&) const = default;
};

// {"keyCode", "keyLabel", "modifiers"}, all three written and all three required when read; a
// key code outside 0 to 2^32-1 or an unknown modifier fails with JSONDecodingError.
void to_json(nlohmann::json& json, const HotKeyCombination& combination);
void from_json(const nlohmann::json& json, HotKeyCombination& combination);

} // namespace ulvo

template <>
struct std::hash<ulvo::HotKeyCombination> {
    std::size_t operator()(const ulvo::HotKeyCombination& combination) const noexcept;
};
