/*
 * Converts recorded hardware steps to JSON and back, and hashes them. One table pairs each kind
 * with its text, and both directions of the kind conversion go through it. Writing starts from an
 * empty object and adds the optional members that hold a value. Reading fills a local record that
 * replaces the caller's only at the end, so an error midway leaves the caller's record as it was.
 */
#include "Models/Scenes/DisplaySceneHardwareAction.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {

constexpr auto displaySceneHardwareActionKindRawValues = rawValueTable<DisplaySceneHardwareAction::Kind>({
    {DisplaySceneHardwareAction::Kind::brightness, "brightness"},
    {DisplaySceneHardwareAction::Kind::ddcControl, "ddcControl"},
    {DisplaySceneHardwareAction::Kind::inputSource, "inputSource"},
    {DisplaySceneHardwareAction::Kind::displayMode, "displayMode"},
});
// Compares the table with the list of all cases in the header at compile time, so a new kind must
// be entered in both as well as in the enum.
static_assert(displaySceneHardwareActionKindRawValues.listsExactly(displaySceneHardwareActionKindAllCases));

std::string rawValue(DisplaySceneHardwareAction::Kind kind) {
    return std::string(displaySceneHardwareActionKindRawValues.rawValue(kind));
}

template <>
std::optional<DisplaySceneHardwareAction::Kind> fromRawValue<DisplaySceneHardwareAction::Kind>(
    std::string_view rawValue) {
    return displaySceneHardwareActionKindRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DisplaySceneHardwareAction::Kind kind) {
    json = rawValue(kind);
}

void from_json(const nlohmann::json& json, DisplaySceneHardwareAction::Kind& kind) {
    kind = json_decoding::enumerationCase<DisplaySceneHardwareAction::Kind>(json, "hardware action kind");
}

void to_json(nlohmann::json& json, const DisplaySceneHardwareAction& action) {
    // Replaces whatever the value held before, so members of an earlier record cannot linger
    // beside the new ones.
    json = nlohmann::json::object();
    json["id"] = action.id;
    setIfPresent(json, "targetDisplayIdentityRawValue", action.targetDisplayIdentityRawValue);
    // Goes through the overload for kinds above, so the text is stored and not the enumerator's
    // number. Reordering the enum therefore does not change what stored documents mean.
    json["kind"] = action.kind;
    // JSON has no text for NaN or an infinity; writing one would make the whole enclosing
    // document unwritable, so such a value is stored as no value.
    if (action.normalizedValue && std::isfinite(*action.normalizedValue)) {
        json["normalizedValue"] = *action.normalizedValue;
    }
    setIfPresent(json, "vcpCodeRawValue", action.vcpCodeRawValue);
    setIfPresent(json, "rawValue", action.rawValue);
    setIfPresent(json, "modeID", action.modeID);
    setIfPresent(json, "note", action.note);
}

void from_json(const nlohmann::json& json, DisplaySceneHardwareAction& action) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "hardware action");
    DisplaySceneHardwareAction decoded;
    decoded.id = requiredString(object, "id");
    decoded.targetDisplayIdentityRawValue = optionalString(object, "targetDisplayIdentityRawValue");
    // A missing kind is an error here; it does not fall back on the struct's default of
    // brightness.
    decoded.kind = decodedValue<DisplaySceneHardwareAction::Kind>(requiredMember(object, "kind"), "kind");
    decoded.normalizedValue = optionalNumber(object, "normalizedValue");
    // The template argument sets the accepted range, here one byte, so a change to the field's
    // type needs the same change in this call.
    decoded.vcpCodeRawValue = optionalInteger<std::uint8_t>(object, "vcpCodeRawValue");
    decoded.rawValue = optionalInteger<std::uint16_t>(object, "rawValue");
    decoded.modeID = optionalString(object, "modeID");
    decoded.note = optionalString(object, "note");
    action = std::move(decoded);
}

} // namespace ulvo

// Equal records must give equal hashes. The fields folded in are the ones the defaulted equality
// compares, so a field taken out of the equality must also leave this list.
std::size_t std::hash<ulvo::DisplaySceneHardwareAction>::operator()(
    const ulvo::DisplaySceneHardwareAction& action) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, action.id);
    ulvo::hashCombine(seed, action.targetDisplayIdentityRawValue);
    ulvo::hashCombine(seed, action.kind);
    ulvo::hashCombine(seed, action.normalizedValue);
    ulvo::hashCombine(seed, action.vcpCodeRawValue);
    ulvo::hashCombine(seed, action.rawValue);
    ulvo::hashCombine(seed, action.modeID);
    ulvo::hashCombine(seed, action.note);
    return seed;
}
