/*
 * Holds the shipped presets as a constexpr table and handles naming, JSON and hashing for presets
 * in general. The table feeds two paths: builtIns turns its rows into full presets once, and
 * displayName searches the same rows for a Korean name. JSON reading is strict and builds a whole
 * preset before touching the caller's object.
 */
#include "Models/Presets/DisplayPreset.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/BuiltInColorRecordRow.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

// Values are matched to the row's fields by position: id, English name, Korean name, brightness,
// contrast, red, green and blue gain, warmth. Night therefore has brightness 0.72, contrast 0.95,
// gains 1.04, 0.98 and 0.82, and warmth 0.55. Reordering the struct's doubles would shift these
// values without a compile error.
constexpr std::array<BuiltInColorRecordRow, 6> builtInPresetRows{{
    {"neutral", "Neutral", "기본", 1, 1, 1, 1, 1, 0},
    {"coding", "Coding", "코딩", 0.92, 1, 1, 1, 0.96, 0.12},
    {"night", "Night", "야간", 0.72, 0.95, 1.04, 0.98, 0.82, 0.55},
    {"movie", "Movie", "영화", 1, 1.14, 1.03, 1, 0.94, 0.2},
    {"bright-room", "Bright Room", "밝은 방", 1.18, 1.04, 1, 1, 1, 0},
    {"blue-overlay-relief", "Blue Overlay Relief", "블루 오버레이 완화", 1.03, 1, 1, 1, 0.92, 0.18},
}};

} // namespace

const std::vector<DisplayPreset>& DisplayPreset::builtIns() {
    // A function-local static is initialised on the first call, and the language makes that safe
    // when several threads call at once.
    static const std::vector<DisplayPreset> presets = [] {
        std::vector<DisplayPreset> built;
        for (const auto& row : builtInPresetRows) {
            built.push_back(DisplayPreset{row.id, row.name, row.adjustment(), Kind::builtIn});
        }
        return built;
    }();
    return presets;
}

std::string DisplayPreset::displayName(Language language) const {
    return builtInAwareDisplayName(builtInPresetRows, kind, language, id, name);
}

void to_json(nlohmann::json& json, const DisplayPreset& preset) {
    json = nlohmann::json::object();
    json["id"] = preset.id;
    json["name"] = preset.name;
    json["adjustment"] = preset.adjustment;
    json["kind"] = preset.kind;
}

void from_json(const nlohmann::json& json, DisplayPreset& preset) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "preset");
    // Decoding goes into a local, so an exception from any key leaves the caller's preset
    // unchanged.
    DisplayPreset decoded;
    decoded.id = requiredString(object, "id");
    decoded.name = requiredString(object, "name");
    decoded.adjustment = decodedValue<ColorAdjustment>(requiredMember(object, "adjustment"), "adjustment");
    decoded.kind = decodedValue<DisplayPreset::Kind>(requiredMember(object, "kind"), "kind");
    preset = std::move(decoded);
}

} // namespace ulvo

// Mixes in the same four fields that the defaulted equality compares, so equal presets hash
// equally.
std::size_t std::hash<ulvo::DisplayPreset>::operator()(const ulvo::DisplayPreset& preset) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, preset.id);
    ulvo::hashCombine(seed, preset.name);
    ulvo::hashCombine(seed, preset.adjustment);
    ulvo::hashCombine(seed, preset.kind);
    return seed;
}
