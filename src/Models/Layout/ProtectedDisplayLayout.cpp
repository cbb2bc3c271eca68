/*
 * Builds a layout from display snapshots and converts it to and from JSON. The layout's converters
 * reach the entry converters through the JSON library's lookup by type, so a key renamed in one
 * direction must be renamed in the other. Decoding fills a local value and moves it out last, so
 * an exception leaves the caller's object as it was.
 */
#include "Models/Layout/ProtectedDisplayLayout.h"

#include <nlohmann/json.hpp>

#include "Models/DisplayIdentity.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/UUID.h"

namespace ulvo {

ProtectedDisplayLayout ProtectedDisplayLayout::of(const std::vector<DisplaySnapshot>& displays, Date savedAt) {
    ProtectedDisplayLayout layout;
    layout.savedAt = savedAt;
    layout.entries.reserve(displays.size());
    for (const auto& display : displays) {
        // The values follow the order of Entry's fields. The first three are all strings, so
        // swapping those fields would still compile and store the texts in the wrong places.
        layout.entries.push_back(Entry{UUID::random().uuidString(), DisplayIdentity::of(display).rawValue, display.name,
                                       display.bounds.x, display.bounds.y});
    }
    return layout;
}

void to_json(nlohmann::json& json, const ProtectedDisplayLayout::Entry& entry) {
    // Assigning a new object drops whatever `json` held before.
    json = nlohmann::json::object();
    json["id"] = entry.id;
    json["displayIdentityRawValue"] = entry.displayIdentityRawValue;
    json["displayLabel"] = entry.displayLabel;
    json["originX"] = entry.originX;
    json["originY"] = entry.originY;
}

void from_json(const nlohmann::json& json, ProtectedDisplayLayout::Entry& entry) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "protected layout entry");
    ProtectedDisplayLayout::Entry decoded;
    decoded.id = requiredString(object, "id");
    decoded.displayIdentityRawValue = requiredString(object, "displayIdentityRawValue");
    decoded.displayLabel = requiredString(object, "displayLabel");
    decoded.originX = requiredNumber(object, "originX");
    decoded.originY = requiredNumber(object, "originY");
    // Reached only when all five members were read.
    entry = std::move(decoded);
}

void to_json(nlohmann::json& json, const ProtectedDisplayLayout& layout) {
    json = nlohmann::json::object();
    // Created as an array up front, so a layout without entries is written as [] and not as null.
    auto entries = nlohmann::json::array();
    for (const auto& entry : layout.entries) {
        // The conversion to JSON happens here, through the entry's own `to_json`.
        entries.push_back(entry);
    }
    json["entries"] = std::move(entries);
    json["savedAt"] = savedDateJSON(layout.savedAt);
}

void from_json(const nlohmann::json& json, ProtectedDisplayLayout& layout) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "protected layout");
    ProtectedDisplayLayout decoded;
    decoded.entries = requiredArray<ProtectedDisplayLayout::Entry>(object, "entries");
    decoded.savedAt = savedDate(requiredMember(object, "savedAt"), "savedAt");
    layout = std::move(decoded);
}

} // namespace ulvo
