/*
 * Formats, hashes and encodes key combinations and supplies the default ones. The defaults are
 * built with sorted modifiers free of repeats, whereas decoding keeps the list as it was stored.
 * The display text does not depend on that, because it follows a fixed order, but equality and
 * hashing do.
 */
#include "Models/HotKeys/HotKeyCombination.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

// Equality compares modifiers in order, so the list is brought to one form here: command, control,
// command becomes control, command. The sort must precede std::unique, which sees only adjacent
// repeats.
HotKeyCombination builtCombination(std::uint32_t keyCode, std::string keyLabel, std::vector<HotKeyModifier> modifiers) {
    std::sort(modifiers.begin(), modifiers.end());
    modifiers.erase(std::unique(modifiers.begin(), modifiers.end()), modifiers.end());
    return HotKeyCombination{keyCode, std::move(keyLabel), std::move(modifiers)};
}

// The key label as the key is marked: a lower-case letter in capitals, a modifier key's sign
// (recorded as the key itself) by the key's name.
std::string shownHotKeyKeyLabel(const std::string& keyLabel) {
    // Only a single ASCII letter is changed: "l" becomes "L", while "[" and longer labels pass
    // through to the sign lookup.
    if (keyLabel.size() == 1 && keyLabel[0] >= 'a' && keyLabel[0] <= 'z') {
        return std::string(1, static_cast<char>(keyLabel[0] - 'a' + 'A'));
    }
    static constexpr std::pair<std::string_view, HotKeyModifier> modifierSigns[] = {
        {"\u2318", HotKeyModifier::command},
        {"\u2303", HotKeyModifier::control},
        {"\u2325", HotKeyModifier::option},
        {"\u21E7", HotKeyModifier::shift},
    };
    // The whole label must equal a sign; a sign followed by other text is shown unchanged.
    for (const auto& [sign, modifier] : modifierSigns) {
        if (keyLabel == sign) return std::string(hotKeyModifierName(modifier));
    }
    return keyLabel;
}

} // namespace

std::string HotKeyCombination::displayLabel() const {
    std::string label;
    for (const auto modifier : hotKeyModifierShownOrder) {
        // Searching the list for each modifier, instead of walking it, removes repeats and fixes
        // the order: shift, command, shift with the label "l" gives "Super+Shift+L".
        if (std::find(modifiers.begin(), modifiers.end(), modifier) == modifiers.end()) continue;
        if (!label.empty()) label += '+';
        label += hotKeyModifierName(modifier);
    }
    if (!keyLabel.empty()) {
        // The separator is added only after earlier text, so a key without modifiers gets no
        // leading "+". With no modifiers and no key label the result is empty.
        if (!label.empty()) label += '+';
        label += shownHotKeyKeyLabel(keyLabel);
    }
    return label;
}

const HotKeyCombination& HotKeyCombination::defaultEmergencyRecovery() {
    // Initialised on the first call, once even with several threads, so the returned reference
    // stays valid for later callers.
    static const HotKeyCombination combination =
        builtCombination(37, "L", {HotKeyModifier::command, HotKeyModifier::shift});
    return combination;
}

const HotKeyCombination& HotKeyCombination::defaultBrightnessDown() {
    static const HotKeyCombination combination =
        builtCombination(33, "[", {HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::command});
    return combination;
}

const HotKeyCombination& HotKeyCombination::defaultBrightnessUp() {
    static const HotKeyCombination combination =
        builtCombination(30, "]", {HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::command});
    return combination;
}

void to_json(nlohmann::json& json, const HotKeyCombination& combination) {
    json = nlohmann::json::object();
    json["keyCode"] = combination.keyCode;
    json["keyLabel"] = combination.keyLabel;
    json["modifiers"] = combination.modifiers;
}

void from_json(const nlohmann::json& json, HotKeyCombination& combination) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "hot-key combination");
    // Decoding into a local leaves the caller's combination unchanged when a later field fails.
    HotKeyCombination decoded;
    decoded.keyCode = requiredInteger<std::uint32_t>(object, "keyCode");
    decoded.keyLabel = requiredString(object, "keyLabel");
    // The order is kept as read, so command, shift and shift, command decode to unequal
    // combinations.
    decoded.modifiers = requiredArray<HotKeyModifier>(object, "modifiers");
    combination = std::move(decoded);
}

} // namespace ulvo

// Covers the same fields as equality, with the modifiers in stored order, so equal combinations
// get equal hashes. A field removed from equality must be removed here too.
std::size_t std::hash<ulvo::HotKeyCombination>::operator()(const ulvo::HotKeyCombination& combination) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, combination.keyCode);
    ulvo::hashCombine(seed, combination.keyLabel);
    for (const auto modifier : combination.modifiers) {
        ulvo::hashCombine(seed, static_cast<int>(modifier));
    }
    return seed;
}
