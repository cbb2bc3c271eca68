/*
 * Keeps the event log inside the world's JSON document. The record functions append to the
 * document they are given and leave saving it to the caller; the read functions take a missing or
 * malformed section as an empty log. The running count is stored apart from the list of recent
 * events, so numbering goes on when old entries are dropped.
 */
#include "Platform/Simulated/SimulatedSystemEvents.h"

#include <array>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/PlatformErrors.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Used in both directions, for writing an entry and for reading it back. These names are stored in
// world files: after a name is changed, systemEvents() skips entries that carry the old one.
constexpr std::array<std::pair<SimulatedSystemEventKind, std::string_view>, 3> simulatedSystemEventNames{{
    {SimulatedSystemEventKind::wake, "wake"},
    {SimulatedSystemEventKind::activation, "activate"},
    {SimulatedSystemEventKind::profileChange, "profile-changed"},
}};

// The result points into the given world, so it must not be used after that section is replaced or
// removed.
const nlohmann::json* systemEventSectionIfAny(const nlohmann::json& world) {
    if (!world.is_object()) return nullptr;
    const auto found = world.find("systemEvents");
    if (found == world.end() || !found->is_object()) return nullptr;
    return &*found;
}

// The new number comes from the count, not from the list's length. With a count of 64 and 64
// entries, the next event gets 65 and the list then holds 2 to 65. A section or list of the wrong
// type is replaced by an empty one.
SimulatedSystemEvent appendSystemEvent(nlohmann::json& world, SimulatedSystemEventKind kind, DisplayID display) {
    const SimulatedSystemEvent event{lastSystemEventSequence(world) + 1, kind, display};
    auto& section = world["systemEvents"];
    if (!section.is_object()) section = nlohmann::json::object();
    section["count"] = event.sequence;
    auto& recent = section["recent"];
    if (!recent.is_array()) recent = nlohmann::json::array();
    nlohmann::json entry{{"sequence", event.sequence}, {"event", simulatedSystemEventName(kind)}};
    if (kind == SimulatedSystemEventKind::profileChange) entry["display"] = display;
    recent.push_back(std::move(entry));
    while (recent.size() > systemEventLogCapacity) recent.erase(recent.begin());
    return event;
}
} // namespace

std::string_view simulatedSystemEventName(SimulatedSystemEventKind kind) {
    for (const auto& [candidate, name] : simulatedSystemEventNames)
        if (candidate == kind) return name;
    // Reached only for a value outside the enumeration, which gets the first name, "wake".
    return simulatedSystemEventNames.front().second;
}

std::optional<SimulatedSystemEventKind> simulatedSystemEventNamed(std::string_view name) {
    for (const auto& [kind, candidate] : simulatedSystemEventNames)
        if (candidate == name) return kind;
    return std::nullopt;
}

SimulatedSystemEvent recordSystemWake(nlohmann::json& world) {
    return appendSystemEvent(world, SimulatedSystemEventKind::wake, 0);
}

SimulatedSystemEvent recordApplicationActivation(nlohmann::json& world) {
    return appendSystemEvent(world, SimulatedSystemEventKind::activation, 0);
}

SimulatedSystemEvent recordDisplayProfileChange(nlohmann::json& world, DisplayID display) {
    // Checked before anything is appended, so a refused change leaves the world untouched.
    const auto* entry = findDisplay(world, display);
    // Only a connected display shows a picture whose profile can change.
    if (!entry || !isOnline(*entry)) {
        // Gives the error message its choices: "1, 3" when displays 1 and 3 are connected, "none"
        // when the list stays empty.
        std::string connected;
        for (const auto* candidate : displayEntries(world))
            if (isOnline(*candidate))
                connected += (connected.empty() ? "" : ", ") + std::to_string(*uint32Field(*candidate, "number"));
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument,
                                        "display " + std::to_string(display) +
                                            (entry ? " is disconnected" : " does not exist") +
                                            " (connected displays: " + (connected.empty() ? "none" : connected) + ")");
    }
    return appendSystemEvent(world, SimulatedSystemEventKind::profileChange, display);
}

std::uint64_t lastSystemEventSequence(const nlohmann::json& world) {
    const auto* section = systemEventSectionIfAny(world);
    if (!section) return 0;
    const auto count = integerField(*section, "count").value_or(0);
    // A negative count reads as 0. Cast directly, -1 would become the largest 64-bit number, and
    // adding 1 for the next event would wrap round to 0.
    return count > 0 ? static_cast<std::uint64_t>(count) : 0;
}

std::vector<SimulatedSystemEvent> systemEvents(const nlohmann::json& world) {
    std::vector<SimulatedSystemEvent> result;
    const auto* section = systemEventSectionIfAny(world);
    if (!section) return result;
    const auto recent = section->find("recent");
    if (recent == section->end() || !recent->is_array()) return result;
    for (const auto& entry : *recent) {
        if (!entry.is_object()) continue;
        const auto sequence = integerField(entry, "sequence");
        const auto name = stringField(entry, "event");
        const auto kind = name ? simulatedSystemEventNamed(*name) : std::nullopt;
        // Recorded numbers start at 1, so 0 and negative ones are malformed, as is an event name
        // missing from the table.
        if (!sequence || *sequence <= 0 || !kind) continue;
        SimulatedSystemEvent event{static_cast<std::uint64_t>(*sequence), *kind, 0};
        if (*kind == SimulatedSystemEventKind::profileChange) {
            const auto display = uint32Field(entry, "display");
            // Without its display the entry is dropped, because the 0 left in the event would mean
            // that no display is concerned.
            if (!display) continue;
            event.display = *display;
        }
        result.push_back(event);
    }
    return result;
}

} // namespace ulvo::platform::sim
