#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ulvo::platform::sim {

// The keyboard's media keys in the simulated world. A press is appended to the world under
// "mediaKeys" by whichever process presses it (`ulvo-sim media-key ...`); the process whose
// media-key interceptor runs picks up the presses made after it started, offers each to its
// handler and writes back whether the press was taken or passed on to the system. The same
// section holds the two facts of the input environment that interception depends on:
//   "accessibilityTrusted"  whether the process may intercept keys at all (default true);
//   "eventTapAvailable"     whether the input environment lets an interceptor start (default true).
// The world keeps the newest `mediaKeyPressLogCapacity` presses.

enum class SimulatedMediaKey {
    brightnessUp,
    brightnessDown,
    volumeUp,
    volumeDown,
    mute,
};

// "brightness-up", "brightness-down", "volume-up", "volume-down", "mute".
std::string_view simulatedMediaKeyName(SimulatedMediaKey key);
std::optional<SimulatedMediaKey> simulatedMediaKeyNamed(std::string_view name);

enum class SimulatedMediaKeyOutcome {
    // No interceptor has looked at it (none ran, or it has not yet).
    unhandled,
    // An interceptor took it: the system never saw it.
    taken,
    // An interceptor let it through to the system.
    passedThrough,
};

// "unhandled", "taken", "passed-through".
std::string_view simulatedMediaKeyOutcomeName(SimulatedMediaKeyOutcome outcome);

struct SimulatedMediaKeyPress {
    // 1 for the first press of the world, counting up.
    std::uint64_t sequence = 0;
    SimulatedMediaKey key = SimulatedMediaKey::brightnessUp;
    SimulatedMediaKeyOutcome outcome = SimulatedMediaKeyOutcome::unhandled;
    bool operator==(const SimulatedMediaKeyPress&) const = default;
};

inline constexpr std::size_t mediaKeyPressLogCapacity = 64;

// Appends a press and returns its sequence number.
std::uint64_t pressMediaKey(nlohmann::json& world, SimulatedMediaKey key);

// The sequence number of the newest press ever made (0 before the first).
std::uint64_t lastMediaKeyPressSequence(const nlohmann::json& world);

// The remembered presses, oldest first; malformed entries are skipped.
std::vector<SimulatedMediaKeyPress> mediaKeyPresses(const nlohmann::json& world);

// Records the outcome of a remembered press; false when the world no longer remembers it.
bool recordMediaKeyOutcome(nlohmann::json& world, std::uint64_t sequence, SimulatedMediaKeyOutcome outcome);

bool isAccessibilityTrusted(const nlohmann::json& world);
void setAccessibilityTrusted(nlohmann::json& world, bool trusted);

bool isMediaKeyEventTapAvailable(const nlohmann::json& world);
void setMediaKeyEventTapAvailable(nlohmann::json& world, bool available);

} // namespace ulvo::platform::sim
