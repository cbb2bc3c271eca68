/*
 * Builds the two count labels of a saved desk setup, codes it to and from JSON, and hashes it. The
 * targets do most of the work: both labels count them, and coding and hashing hand each one to its
 * own functions in list order.
 */
#include "Models/DeskSetups/DisplaySetupPreset.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {

std::string DisplaySetupPreset::targetCountLabel() const {
    return std::to_string(targets.size()) + "개 디스플레이";
}

std::string DisplaySetupPreset::summaryLabel() const {
    // Targets with modes are counted apart from all targets, so three targets of which one has no
    // mode give 2 and 3.
    std::size_t withMode = 0;
    std::size_t actionCount = 0;
    for (const auto& target : targets) {
        if (target.mode) {
            ++withMode;
        }
        actionCount += target.hardwareActions.size();
    }
    std::string label =
        "해상도/주사율 " + std::to_string(withMode) + "개 \u00B7 배치 " + std::to_string(targets.size()) + "개";
    // With no actions the third part is dropped rather than shown as a zero.
    if (actionCount > 0) {
        label += " \u00B7 기기 정보 " + std::to_string(actionCount) + "개";
    }
    return label;
}

void to_json(nlohmann::json& json, const DisplaySetupPreset& preset) {
    json = nlohmann::json::object();
    json["id"] = preset.id;
    json["name"] = preset.name;
    json["createdAt"] = savedDateJSON(preset.createdAt);
    auto targets = nlohmann::json::array();
    for (const auto& target : preset.targets) {
        targets.push_back(target);
    }
    json["targets"] = std::move(targets);
    setIfPresent(json, "note", preset.note);
}

void from_json(const nlohmann::json& json, DisplaySetupPreset& preset) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "desk setup");
    // Decoding fills a local first, so an exception from any member leaves the caller's preset as
    // it was.
    DisplaySetupPreset decoded;
    decoded.id = requiredString(object, "id");
    decoded.name = requiredString(object, "name");
    decoded.createdAt = savedDate(requiredMember(object, "createdAt"), "createdAt");
    decoded.targets = requiredArray<DisplaySetupPresetTarget>(object, "targets");
    decoded.note = optionalString(object, "note");
    preset = std::move(decoded);
}

} // namespace ulvo

// The fields go in by a fixed order and the targets by list order, which matches equality: the
// same targets in another order make a different preset.
std::size_t std::hash<ulvo::DisplaySetupPreset>::operator()(const ulvo::DisplaySetupPreset& preset) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, preset.id);
    ulvo::hashCombine(seed, preset.name);
    ulvo::hashCombine(seed, preset.createdAt.time_since_epoch().count());
    for (const auto& target : preset.targets) {
        ulvo::hashCombine(seed, target);
    }
    ulvo::hashCombine(seed, preset.note);
    return seed;
}
