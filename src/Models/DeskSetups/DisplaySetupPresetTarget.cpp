/*
 * Codes one display of a desk setup to and from JSON and hashes it. The nested mode, frame and
 * hardware actions are passed to their own coders, so this code fixes only the target's keys and
 * which of them may be missing.
 */
#include "Models/DeskSetups/DisplaySetupPresetTarget.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const DisplaySetupPresetTarget& target) {
    json = nlohmann::json::object();
    json["id"] = target.id;
    json["displayIdentityRawValue"] = target.displayIdentityRawValue;
    json["displayLabel"] = target.displayLabel;
    setIfPresent(json, "mode", target.mode);
    json["bounds"] = target.bounds;
    // Starting from an explicit array matters when there are no actions: a default JSON value
    // would be written as null, not [].
    auto actions = nlohmann::json::array();
    for (const auto& action : target.hardwareActions) {
        actions.push_back(action);
    }
    json["hardwareActions"] = std::move(actions);
}

void from_json(const nlohmann::json& json, DisplaySetupPresetTarget& target) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "desk setup target");
    // Members are read into a local and moved out at the end, so a failure part way leaves the
    // caller's target unchanged.
    DisplaySetupPresetTarget decoded;
    decoded.id = requiredString(object, "id");
    decoded.displayIdentityRawValue = requiredString(object, "displayIdentityRawValue");
    decoded.displayLabel = requiredString(object, "displayLabel");
    // A missing or null mode gives no pointer and leaves the field empty, while a mode that is
    // present but malformed still fails the target.
    if (const auto* mode = optionalMember(object, "mode")) {
        decoded.mode = decodedValue<DisplaySetupPresetMode>(*mode, "mode");
    }
    decoded.bounds = decodedValue<DisplaySetupPresetBounds>(requiredMember(object, "bounds"), "bounds");
    decoded.hardwareActions = requiredArray<DisplaySceneHardwareAction>(object, "hardwareActions");
    target = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplaySetupPresetTarget>::operator()(
    const ulvo::DisplaySetupPresetTarget& target) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, target.id);
    ulvo::hashCombine(seed, target.displayIdentityRawValue);
    ulvo::hashCombine(seed, target.displayLabel);
    ulvo::hashCombine(seed, target.mode);
    ulvo::hashCombine(seed, target.bounds);
    // Actions are mixed in one by one in list order, so targets that compare equal, actions
    // included, feed the same sequence into the seed.
    for (const auto& action : target.hardwareActions) {
        ulvo::hashCombine(seed, action);
    }
    return seed;
}
