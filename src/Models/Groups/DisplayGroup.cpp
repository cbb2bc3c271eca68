/*
 * Cleans a group's member list, finds which connected displays belong to a group, and converts
 * groups to and from JSON and into a hash. Decoding passes the stored member list through
 * uniqueIdentityRawValues, so a decoded group keeps the no-empty, no-repeat rule even if the saved
 * record broke it. Matching goes through DisplayIdentity, and the member list's order decides the
 * order of the result.
 */
#include "Models/Groups/DisplayGroup.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "Models/DisplayIdentity.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {

std::vector<std::string> DisplayGroup::uniqueIdentityRawValues(const std::vector<std::string>& values) {
    std::vector<std::string> unique;
    std::set<std::string> taken;
    for (const auto& value : values) {
        // The empty test comes first, so an empty text never enters `taken`; for a repeat, insert
        // reports false. {"b", "", "a", "b"} gives {"b", "a"}.
        if (value.empty() || !taken.insert(value).second) {
            continue;
        }
        unique.push_back(value);
    }
    return unique;
}

std::vector<DisplaySnapshot> DisplayGroup::visibleMembers(const std::vector<DisplaySnapshot>& displays) const {
    std::map<std::string, std::size_t> positions;
    for (std::size_t index = 0; index < displayIdentityRawValues.size(); ++index) {
        // emplace leaves an existing key alone, so a repeated identity keeps its first position.
        positions.emplace(displayIdentityRawValues[index], index);
    }
    std::vector<std::pair<std::size_t, DisplaySnapshot>> members;
    for (const auto& display : displays) {
        const auto position = positions.find(DisplayIdentity::of(display).rawValue);
        if (position != positions.end()) {
            members.emplace_back(position->second, display);
        }
    }
    // With members {"x", "y"} and displays y (id 1), x (id 7), x (id 3), the result is x 3, x 7, y
    // 1.
    std::stable_sort(members.begin(), members.end(), [](const auto& left, const auto& right) {
        if (left.first != right.first) {
            return left.first < right.first;
        }
        return left.second.id < right.second.id;
    });
    std::vector<DisplaySnapshot> ordered;
    ordered.reserve(members.size());
    for (auto& member : members) {
        ordered.push_back(std::move(member.second));
    }
    return ordered;
}

void to_json(nlohmann::json& json, const DisplayGroup& group) {
    json = nlohmann::json::object();
    json["id"] = group.id;
    json["name"] = group.name;
    json["kind"] = group.kind;
    json["displayIdentityRawValues"] = group.displayIdentityRawValues;
}

void from_json(const nlohmann::json& json, DisplayGroup& group) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "display group");
    // Decoding fills a local, so an exception part way leaves `group` as it was.
    DisplayGroup decoded;
    decoded.id = requiredString(object, "id");
    decoded.name = requiredString(object, "name");
    if (const auto* kind = optionalMember(object, "kind")) {
        decoded.kind = decodedValue<DisplayGroup::Kind>(*kind, "kind");
    }
    if (const auto* members = optionalMember(object, "displayIdentityRawValues")) {
        decoded.displayIdentityRawValues =
            DisplayGroup::uniqueIdentityRawValues(decodedArray<std::string>(*members, "displayIdentityRawValues"));
    }
    group = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplayGroup>::operator()(const ulvo::DisplayGroup& group) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, group.id);
    ulvo::hashCombine(seed, group.name);
    ulvo::hashCombine(seed, group.kind);
    // Members are mixed in list order, which matches equality: the same members in another order
    // make a different group.
    for (const auto& member : group.displayIdentityRawValues) {
        ulvo::hashCombine(seed, member);
    }
    return seed;
}
