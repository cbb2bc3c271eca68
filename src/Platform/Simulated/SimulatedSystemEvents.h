#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/DisplayTypes.h"

namespace ulvo::platform::sim {

// The desktop's events in the simulated world: the system waking from sleep, the application
// becoming active and a change of a connected display's colour profile. Whichever process makes
// one happen (`ulvo-sim wake`, `ulvo-sim activate`, `ulvo-sim profile-changed N`) appends it to
// the world under "systemEvents":
//   {"count": 3, "recent": [{"sequence": 1, "event": "wake"},
//                           {"sequence": 2, "event": "activate"},
//                           {"sequence": 3, "event": "profile-changed", "display": 2}]}
// and SimulatedSystemEventPlatform, in any process, delivers it to its subscribers. The world
// keeps the newest `systemEventLogCapacity` events; "count" only ever grows, also across a reset
// of the world, so that every process tells new events from old ones.

enum class SimulatedSystemEventKind {
    wake,
    activation,
    profileChange,
};

// "wake", "activate", "profile-changed".
std::string_view simulatedSystemEventName(SimulatedSystemEventKind kind);
std::optional<SimulatedSystemEventKind> simulatedSystemEventNamed(std::string_view name);

struct SimulatedSystemEvent {
    // 1 for the first event of the world, counting up.
    std::uint64_t sequence = 0;
    SimulatedSystemEventKind kind = SimulatedSystemEventKind::wake;
    // The display whose profile changed; 0 for the other events.
    DisplayID display = 0;
    bool operator==(const SimulatedSystemEvent&) const = default;
};

inline constexpr std::size_t systemEventLogCapacity = 64;

// Append an event and return it with its sequence number. A profile change needs a display that
// exists and is connected: otherwise SimulatedWorldChangeError, and the world is left as it was.
SimulatedSystemEvent recordSystemWake(nlohmann::json& world);
SimulatedSystemEvent recordApplicationActivation(nlohmann::json& world);
SimulatedSystemEvent recordDisplayProfileChange(nlohmann::json& world, DisplayID display);

// The sequence number of the newest event ever recorded (0 before the first).
std::uint64_t lastSystemEventSequence(const nlohmann::json& world);

// The remembered events, oldest first; malformed entries are skipped.
std::vector<SimulatedSystemEvent> systemEvents(const nlohmann::json& world);

} // namespace ulvo::platform::sim
