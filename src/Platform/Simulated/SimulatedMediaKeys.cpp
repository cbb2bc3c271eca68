/*
 * Reads and edits the "mediaKeys" section of a world held as JSON: a numbered log of key presses
 * with their outcomes, and two switches. A press takes the number after "pressCount" and enters
 * the log as unhandled; whoever offers it to a handler later finds the entry by that number and
 * writes the outcome into it. Readers treat a missing or damaged section as empty, while a press
 * or a switch setter creates it. Nothing here locks, so the caller must hold the world exclusively
 * across a change, or two presses could take the same number.
 */
#include "Platform/Simulated/SimulatedMediaKeys.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Both directions of the key naming search this table, so a new key needs a row here and a larger
// array size.
constexpr std::array<std::pair<SimulatedMediaKey, std::string_view>, 5> simulatedMediaKeyNames{{
    {SimulatedMediaKey::brightnessUp, "brightness-up"},
    {SimulatedMediaKey::brightnessDown, "brightness-down"},
    {SimulatedMediaKey::volumeUp, "volume-up"},
    {SimulatedMediaKey::volumeDown, "volume-down"},
    {SimulatedMediaKey::mute, "mute"},
}};

// "unhandled" stays first because the front row is the fallback name for an outcome that has no
// row.
constexpr std::array<std::pair<SimulatedMediaKeyOutcome, std::string_view>, 3> simulatedMediaKeyOutcomeNames{{
    {SimulatedMediaKeyOutcome::unhandled, "unhandled"},
    {SimulatedMediaKeyOutcome::taken, "taken"},
    {SimulatedMediaKeyOutcome::passedThrough, "passed-through"},
}};

// The "mediaKeys" section, made an object when it is missing or damaged.
nlohmann::json& mediaKeySection(nlohmann::json& world) {
    // On a mutable object, operator[] inserts null for a missing key; the check below then turns
    // that null into an object.
    auto& section = world["mediaKeys"];
    if (!section.is_object()) section = nlohmann::json::object();
    return section;
}

// Unlike mediaKeySection, leaves the world as it is; the pointer leads into `world` and lasts no
// longer than the section does.
const nlohmann::json* mediaKeySectionIfAny(const nlohmann::json& world) {
    auto found = world.find("mediaKeys");
    if (found == world.end() || !found->is_object()) return nullptr;
    return &*found;
}

bool mediaKeySwitch(const nlohmann::json& world, std::string_view name) {
    const auto* section = mediaKeySectionIfAny(world);
    // With no section or no such switch the answer is true, so a new world allows interception.
    return section ? boolField(*section, name).value_or(true) : true;
}
} // namespace

std::string_view simulatedMediaKeyName(SimulatedMediaKey key) {
    for (const auto& [candidate, name] : simulatedMediaKeyNames)
        if (candidate == key) return name;
    return simulatedMediaKeyNames.front().second;
}

std::optional<SimulatedMediaKey> simulatedMediaKeyNamed(std::string_view name) {
    for (const auto& [key, candidate] : simulatedMediaKeyNames)
        if (candidate == name) return key;
    return std::nullopt;
}

std::string_view simulatedMediaKeyOutcomeName(SimulatedMediaKeyOutcome outcome) {
    for (const auto& [candidate, name] : simulatedMediaKeyOutcomeNames)
        if (candidate == outcome) return name;
    return simulatedMediaKeyOutcomeNames.front().second;
}

std::uint64_t lastMediaKeyPressSequence(const nlohmann::json& world) {
    const auto* section = mediaKeySectionIfAny(world);
    if (!section) return 0;
    const auto count = integerField(*section, "pressCount").value_or(0);
    // A negative count becomes 0, since the cast would turn it into a huge number.
    return count > 0 ? static_cast<std::uint64_t>(count) : 0;
}

std::uint64_t pressMediaKey(nlohmann::json& world, SimulatedMediaKey key) {
    // Numbers come from the counter and not from the log's length, so trimming the log does not
    // make them repeat.
    const auto sequence = lastMediaKeyPressSequence(world) + 1;
    auto& section = mediaKeySection(world);
    section["pressCount"] = sequence;
    auto& presses = section["presses"];
    if (!presses.is_array()) presses = nlohmann::json::array();
    // New presses go to the back and trimming takes from the front: with a capacity of 64, press
    // 65 pushes out press 1 and leaves 2 to 65.
    presses.push_back({{"sequence", sequence},
                       {"key", simulatedMediaKeyName(key)},
                       {"outcome", simulatedMediaKeyOutcomeName(SimulatedMediaKeyOutcome::unhandled)}});
    while (presses.size() > mediaKeyPressLogCapacity) presses.erase(presses.begin());
    return sequence;
}

std::vector<SimulatedMediaKeyPress> mediaKeyPresses(const nlohmann::json& world) {
    std::vector<SimulatedMediaKeyPress> result;
    const auto* section = mediaKeySectionIfAny(world);
    if (!section) return result;
    auto presses = section->find("presses");
    if (presses == section->end() || !presses->is_array()) return result;
    for (const auto& entry : *presses) {
        if (!entry.is_object()) continue;
        const auto sequence = integerField(entry, "sequence");
        const auto keyName = stringField(entry, "key");
        // Numbering starts at 1. Cast to unsigned, -1 would become the largest number and lift the
        // platform's last offered sequence above every later press.
        if (!sequence || *sequence <= 0 || !keyName) continue;
        const auto key = simulatedMediaKeyNamed(*keyName);
        if (!key) continue;
        SimulatedMediaKeyPress press{static_cast<std::uint64_t>(*sequence), *key, SimulatedMediaKeyOutcome::unhandled};
        // A missing or unknown outcome matches no row, so the press is kept as unhandled.
        const auto outcomeName = stringField(entry, "outcome").value_or("");
        for (const auto& [outcome, name] : simulatedMediaKeyOutcomeNames)
            if (name == outcomeName) press.outcome = outcome;
        result.push_back(press);
    }
    return result;
}

bool recordMediaKeyOutcome(nlohmann::json& world, std::uint64_t sequence, SimulatedMediaKeyOutcome outcome) {
    // contains() comes first because operator[] would insert the missing key, and a call that
    // returns false must leave the world unchanged.
    auto* section = world.contains("mediaKeys") && world["mediaKeys"].is_object() ? &world["mediaKeys"] : nullptr;
    if (!section || !section->contains("presses") || !(*section)["presses"].is_array()) return false;
    for (auto& entry : (*section)["presses"]) {
        if (entry.is_object() && integerField(entry, "sequence") == static_cast<std::int64_t>(sequence)) {
            entry["outcome"] = simulatedMediaKeyOutcomeName(outcome);
            return true;
        }
    }
    return false;
}

bool isAccessibilityTrusted(const nlohmann::json& world) {
    return mediaKeySwitch(world, "accessibilityTrusted");
}

void setAccessibilityTrusted(nlohmann::json& world, bool trusted) {
    mediaKeySection(world)["accessibilityTrusted"] = trusted;
}

bool isMediaKeyEventTapAvailable(const nlohmann::json& world) {
    return mediaKeySwitch(world, "eventTapAvailable");
}

void setMediaKeyEventTapAvailable(nlohmann::json& world, bool available) {
    mediaKeySection(world)["eventTapAvailable"] = available;
}

} // namespace ulvo::platform::sim
