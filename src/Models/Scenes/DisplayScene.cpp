/*
 * Holds the built-in scenes and what scenes do in general: finding a display's adjustment,
 * choosing the shown name, JSON and hashing. One table feeds both the list of built-in scenes and
 * the lookup of their Korean names, so an id and its names stay together. Decoding fills a
 * temporary scene and hands it over only when all of it has been read.
 */
#include "Models/Scenes/DisplayScene.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/BuiltInColorRecordRow.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

// A row gives the id, the English name, the Korean name and the numbers that adjustment() turns
// into the scene's adjustment. The order of the rows is the order of the list.
constexpr std::array<BuiltInColorRecordRow, 5> builtInSceneRows{{
    {"work", "Work", "업무", 0.94, 1.02, 1, 1, 0.97, 0.1},
    {"night", "Night", "야간", 0.7, 0.94, 1.04, 0.98, 0.82, 0.58},
    {"design", "Design", "디자인", 1, 1, 1, 1, 1, 0},
    {"meeting", "Meeting", "회의", 1.12, 1.03, 1, 1, 0.98, 0.05},
    {"movie", "Movie", "영화", 0.98, 1.16, 1.03, 1, 0.93, 0.22},
}};

} // namespace

const std::vector<DisplayScene>& DisplayScene::builtIns() {
    // The initializer of a local static runs once, on the first call, even when several threads
    // arrive together; later calls return the same vector.
    static const std::vector<DisplayScene> scenes = [] {
        std::vector<DisplayScene> built;
        for (const auto& row : builtInSceneRows) {
            DisplayScene scene;
            scene.id = row.id;
            scene.name = row.name;
            scene.kind = Kind::builtIn;
            // Only the fallback is set and the per-display map stays empty, so a built-in scene
            // gives every display the same adjustment.
            scene.fallbackAdjustment = row.adjustment();
            built.push_back(std::move(scene));
        }
        return built;
    }();
    return scenes;
}

std::optional<ColorAdjustment> DisplayScene::adjustment(const std::string& displayIdentityRawValue) const {
    // Identities match by exact text. An entry found here wins over the fallback.
    const auto entry = softwareAdjustmentsByDisplayIdentity.find(displayIdentityRawValue);
    if (entry != softwareAdjustmentsByDisplayIdentity.end()) {
        return entry->second;
    }
    return fallbackAdjustment;
}

std::string DisplayScene::displayName(Language language) const {
    // The kind goes along with the id, so a custom scene that happens to have a built-in id still
    // shows its own name.
    return builtInAwareDisplayName(builtInSceneRows, kind, language, id, name);
}

void to_json(nlohmann::json& json, const DisplayScene& scene) {
    json = nlohmann::json::object();
    json["id"] = scene.id;
    json["name"] = scene.name;
    json["kind"] = scene.kind;
    setIfPresent(json, "fallbackAdjustment", scene.fallbackAdjustment);
    // Starts as an empty object because a default json value is null, which the reader would
    // reject for this required key. The action array below starts as an array for the same reason.
    auto adjustments = nlohmann::json::object();
    for (const auto& [identity, adjustment] : scene.softwareAdjustmentsByDisplayIdentity) {
        adjustments[identity] = adjustment;
    }
    json["softwareAdjustmentsByDisplayIdentity"] = std::move(adjustments);
    auto actions = nlohmann::json::array();
    for (const auto& action : scene.hardwareActions) {
        actions.push_back(action);
    }
    json["hardwareActions"] = std::move(actions);
}

void from_json(const nlohmann::json& json, DisplayScene& scene) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "scene");
    DisplayScene decoded;
    decoded.id = requiredString(object, "id");
    decoded.name = requiredString(object, "name");
    decoded.kind = decodedValue<DisplayScene::Kind>(requiredMember(object, "kind"), "kind");
    if (const auto* fallback = optionalMember(object, "fallbackAdjustment")) {
        decoded.fallbackAdjustment = decodedValue<ColorAdjustment>(*fallback, "fallbackAdjustment");
    }
    decoded.softwareAdjustmentsByDisplayIdentity =
        requiredMap<ColorAdjustment>(object, "softwareAdjustmentsByDisplayIdentity");
    decoded.hardwareActions = requiredArray<DisplaySceneHardwareAction>(object, "hardwareActions");
    // Any throw above skips this line, so a failed decode never leaves the caller with half a
    // scene.
    scene = std::move(decoded);
}

} // namespace ulvo

// Takes in the same fields that operator== compares, so equal scenes get equal hashes. The map is
// walked in key order, so the order in which displays were added does not matter; the hardware
// actions are taken in list order, which equality respects too.
std::size_t std::hash<ulvo::DisplayScene>::operator()(const ulvo::DisplayScene& scene) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, scene.id);
    ulvo::hashCombine(seed, scene.name);
    ulvo::hashCombine(seed, scene.kind);
    ulvo::hashCombine(seed, scene.fallbackAdjustment);
    for (const auto& [identity, adjustment] : scene.softwareAdjustmentsByDisplayIdentity) {
        ulvo::hashCombine(seed, identity);
        ulvo::hashCombine(seed, adjustment);
    }
    for (const auto& action : scene.hardwareActions) {
        ulvo::hashCombine(seed, action);
    }
    return seed;
}
