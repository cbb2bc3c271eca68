#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/DisplayTypes.h"

namespace ulvo::platform::sim {

// Tolerant readers of the world document. A world file may have been edited
// by hand, so a field of the wrong type or out of range reads as absent
// instead of failing the whole call.
std::optional<double> numberField(const nlohmann::json& object, std::string_view key);
std::optional<std::int64_t> integerField(const nlohmann::json& object, std::string_view key);
std::optional<std::uint32_t> uint32Field(const nlohmann::json& object, std::string_view key);
std::optional<std::int32_t> int32Field(const nlohmann::json& object, std::string_view key);
std::optional<bool> boolField(const nlohmann::json& object, std::string_view key);
std::optional<std::string> stringField(const nlohmann::json& object, std::string_view key);

// The display entries. Never fails: a world without a display list has none.
std::vector<const nlohmann::json*> displayEntries(const nlohmann::json& world);

// The entry of a display number, online or not; nothing when absent.
const nlohmann::json* findDisplay(const nlohmann::json& world, DisplayID display);
nlohmann::json* findDisplay(nlohmann::json& world, DisplayID display);

// The entry of an online display; nothing when absent or offline.
const nlohmann::json* findOnlineDisplay(const nlohmann::json& world, DisplayID display);

bool isOnline(const nlohmann::json& display);

// A display's fault field (under "faults"): the integer, or 0 when unset.
std::int64_t displayFault(const nlohmann::json& display, std::string_view name);
// The same as a display error code; DisplayErrorCode::failure for one out of the codes' range.
std::int32_t displayFaultErrorCode(const nlohmann::json& display, std::string_view name);

// A mode entry of the world and whether it is a low-resolution duplicate.
std::optional<DisplayMode> modeFromJson(const nlohmann::json& entry);
bool isLowResolutionDuplicate(const nlohmann::json& entry);
nlohmann::json modeToJson(const DisplayMode& mode, bool lowResolutionDuplicate = false);

// The mode entries of a display in world order, skipping malformed ones.
std::vector<std::pair<DisplayMode, bool /*lowResolutionDuplicate*/>> displayModes(const nlohmann::json& display);

// The display's mode in use: the first listed mode with "currentModeID".
std::optional<DisplayMode> currentDisplayMode(const nlohmann::json& display);

PlatformRect boundsOf(const nlohmann::json& display);

// ---- Hot-key presses ----
// Key presses recorded by `ulvo-sim press-hotkey`, which a simulated hot-key registrar in any
// process reads as if the user had pressed them. Kept under "hotKeyPresses" as the sequence of
// the latest press and the most recent presses.
struct SimulatedHotKeyPress {
    std::uint64_t sequence = 0;
    std::uint32_t keyCode = 0;
    // Modifier names ("control", "option", "command", "shift"), as given.
    std::vector<std::string> modifiers;
    bool operator==(const SimulatedHotKeyPress&) const = default;
};

inline constexpr std::size_t hotKeyPressLogCapacity = 32;

// Whether `name` is one of the four modifier names a press may carry.
bool isHotKeyModifierName(std::string_view name);

// Records a press with the next sequence number and returns it; only the newest
// hotKeyPressLogCapacity presses are kept.
SimulatedHotKeyPress recordHotKeyPress(nlohmann::json& world, std::uint32_t keyCode,
                                       std::vector<std::string> modifiers);

// The sequence number of the latest press; 0 when none was recorded.
std::uint64_t lastHotKeyPressSequence(const nlohmann::json& world);

// The remembered presses with a sequence number above `sequence`, in the order they were
// recorded (oldest first). Malformed
// entries (and unknown modifier names) are skipped.
std::vector<SimulatedHotKeyPress> hotKeyPressesAfter(const nlohmann::json& world, std::uint64_t sequence);
// ---- end of hot-key presses ----

// The counter every reconfiguration advances.
std::uint64_t reconfigurationCount(const nlohmann::json& world);

// One reconfiguration: the displays it touched with what changed for each.
struct ReconfigurationRecord {
    std::uint64_t count = 0;
    std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes;
    bool operator==(const ReconfigurationRecord&) const = default;
};

// The most recent reconfigurations the world remembers, oldest first.
inline constexpr std::size_t reconfigurationLogCapacity = 64;

// Advances "reconfigurationCount" and remembers what changed under
// "reconfigurationLog", so that every process can tell its callbacks.
void recordReconfiguration(nlohmann::json& world, std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes);

std::vector<ReconfigurationRecord> reconfigurationLog(const nlohmann::json& world);

} // namespace ulvo::platform::sim
