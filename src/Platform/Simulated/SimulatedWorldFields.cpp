/*
 * Reads and edits the simulated world's JSON document in memory; no file is touched here. Readers
 * go through `member` and the typed field functions, which turn a missing key, a wrong type or an
 * out-of-range number into an empty result, and their callers then skip the entry or fall back to
 * a default. The two record functions read the previous counter, store the next one and append to
 * a capped log. The counter sits beside its log, so trimming the log never restarts the numbering.
 * Returned JSON pointers point into the caller's document and must not outlive it or a change to
 * the list that holds them.
 */
#include "Platform/Simulated/SimulatedWorldFields.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/PlatformErrors.h"

namespace ulvo::platform::sim {

namespace {
// The pointer refers into `object`, nothing is copied. A key that is present with a JSON null
// still gives a non-null pointer, so callers check the type as well.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Both limits are compared as int64, so this fits only types whose whole range lies within int64;
// for uint64 the cast maximum would become -1 and reject every value from 0 up. With uint32,
// 4294967295 passes while 4294967296 and -1 read as absent.
template <typename Integer>
std::optional<Integer> boundedInteger(const nlohmann::json& object, std::string_view key) {
    auto value = integerField(object, key);
    if (!value || *value < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
        *value > static_cast<std::int64_t>(std::numeric_limits<Integer>::max()))
        return std::nullopt;
    return static_cast<Integer>(*value);
}
} // namespace

std::optional<double> numberField(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// Accepts each way JSON can hold a whole number, including a float without a fraction: 60.0 reads
// as 60, 59.94 as absent.
std::optional<std::int64_t> integerField(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value) return std::nullopt;
    // Tested before is_number_integer(), which is also true for unsigned values; above the int64
    // maximum the conversion there would wrap to a negative number.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // The 9.0e15 limit lies just below 2^53, up to which a double holds every whole number
        // exactly, and it also keeps the cast below within int64.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> uint32Field(const nlohmann::json& object, std::string_view key) {
    return boundedInteger<std::uint32_t>(object, key);
}

std::optional<std::int32_t> int32Field(const nlohmann::json& object, std::string_view key) {
    return boundedInteger<std::int32_t>(object, key);
}

std::optional<bool> boolField(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    // There is no conversion from numbers or strings: 1 or "true" reads as absent, not as true.
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<std::string> stringField(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::vector<const nlohmann::json*> displayEntries(const nlohmann::json& world) {
    std::vector<const nlohmann::json*> result;
    const auto* displays = member(world, "displays");
    if (!displays || !displays->is_array()) return result;
    for (const auto& entry : *displays)
        if (entry.is_object() && uint32Field(entry, "number")) result.push_back(&entry);
    return result;
}

// When several entries carry the same number, the first in the list wins.
const nlohmann::json* findDisplay(const nlohmann::json& world, DisplayID display) {
    for (const auto* entry : displayEntries(world))
        if (uint32Field(*entry, "number") == display) return entry;
    return nullptr;
}

nlohmann::json* findDisplay(nlohmann::json& world, DisplayID display) {
    // The cast to const picks the other overload; without it this function would call itself
    // forever. The const_cast then removes only the const added here, since the caller passed a
    // mutable world.
    return const_cast<nlohmann::json*>(findDisplay(static_cast<const nlohmann::json&>(world), display));
}

bool isOnline(const nlohmann::json& display) {
    return boolField(display, "online").value_or(false);
}

// Only the first entry with the number is considered: if that one is offline, a later online entry
// with the same number is not found.
const nlohmann::json* findOnlineDisplay(const nlohmann::json& world, DisplayID display) {
    const auto* entry = findDisplay(world, display);
    return entry && isOnline(*entry) ? entry : nullptr;
}

std::int64_t displayFault(const nlohmann::json& display, std::string_view name) {
    const auto* faults = member(display, "faults");
    if (!faults) return 0;
    return integerField(*faults, name).value_or(0);
}

// An unset fault gives 0, like displayFault. A value such as 3000000000 does not fit in 32 bits
// and becomes the general failure code instead of being cut to some other code.
std::int32_t displayFaultErrorCode(const nlohmann::json& display, std::string_view name) {
    const auto code = displayFault(display, name);
    return code >= INT32_MIN && code <= INT32_MAX ? static_cast<std::int32_t>(code) : DisplayErrorCode::failure;
}

std::optional<DisplayMode> modeFromJson(const nlohmann::json& entry) {
    auto id = int32Field(entry, "ioDisplayModeID");
    auto width = integerField(entry, "width");
    auto height = integerField(entry, "height");
    auto pixelWidth = integerField(entry, "pixelWidth");
    auto pixelHeight = integerField(entry, "pixelHeight");
    auto refreshRate = numberField(entry, "refreshRate");
    // Six fields are required, and one missing or malformed field rejects the whole mode. Only the
    // flags are optional and read as 0.
    if (!id || !width || !height || !pixelWidth || !pixelHeight || !refreshRate) return std::nullopt;
    DisplayMode mode;
    mode.modeNumber = *id;
    mode.width = *width;
    mode.height = *height;
    mode.pixelWidth = *pixelWidth;
    mode.pixelHeight = *pixelHeight;
    mode.refreshRate = *refreshRate;
    mode.driverFlags = uint32Field(entry, "ioFlags").value_or(0);
    return mode;
}

bool isLowResolutionDuplicate(const nlohmann::json& entry) {
    return boolField(entry, "lowResolutionDuplicate").value_or(false);
}

// Flags of 0 and a false duplicate mark are left out, because modeFromJson and
// isLowResolutionDuplicate read their absence as just those values, so a mode survives the round
// trip.
nlohmann::json modeToJson(const DisplayMode& mode, bool lowResolutionDuplicate) {
    nlohmann::json entry{{"ioDisplayModeID", mode.modeNumber},
                         {"width", mode.width},
                         {"height", mode.height},
                         {"pixelWidth", mode.pixelWidth},
                         {"pixelHeight", mode.pixelHeight},
                         {"refreshRate", mode.refreshRate}};
    if (mode.driverFlags != 0) entry["ioFlags"] = mode.driverFlags;
    if (lowResolutionDuplicate) entry["lowResolutionDuplicate"] = true;
    return entry;
}

std::vector<std::pair<DisplayMode, bool>> displayModes(const nlohmann::json& display) {
    std::vector<std::pair<DisplayMode, bool>> result;
    const auto* modes = member(display, "modes");
    if (!modes || !modes->is_array()) return result;
    for (const auto& entry : *modes)
        if (auto mode = modeFromJson(entry)) result.emplace_back(*mode, isLowResolutionDuplicate(entry));
    return result;
}

// Low-resolution duplicates take part in the search too. An ID that matches no well-formed mode
// gives nothing, not the first mode.
std::optional<DisplayMode> currentDisplayMode(const nlohmann::json& display) {
    auto currentID = int32Field(display, "currentModeID");
    if (!currentID) return std::nullopt;
    for (const auto& [mode, lowResolution] : displayModes(display))
        if (mode.modeNumber == *currentID) return mode;
    return std::nullopt;
}

// Each coordinate falls back to 0 by itself, so one malformed field does not discard the other
// three.
PlatformRect boundsOf(const nlohmann::json& display) {
    PlatformRect rect;
    const auto* bounds = member(display, "bounds");
    if (!bounds) return rect;
    rect.x = numberField(*bounds, "x").value_or(0);
    rect.y = numberField(*bounds, "y").value_or(0);
    rect.width = numberField(*bounds, "width").value_or(0);
    rect.height = numberField(*bounds, "height").value_or(0);
    return rect;
}

// ---- Hot-key presses ----
bool isHotKeyModifierName(std::string_view name) {
    return name == "control" || name == "option" || name == "command" || name == "shift";
}

std::uint64_t lastHotKeyPressSequence(const nlohmann::json& world) {
    const auto* presses = member(world, "hotKeyPresses");
    if (!presses) return 0;
    auto sequence = integerField(*presses, "sequence");
    // A negative or unreadable sequence counts as none, so the next recorded press gets number 1.
    return sequence && *sequence > 0 ? static_cast<std::uint64_t>(*sequence) : 0;
}

// The modifier names are stored unchecked, yet hotKeyPressesAfter skips a press with an unknown
// name, so callers should check them with isHotKeyModifierName first.
SimulatedHotKeyPress recordHotKeyPress(nlohmann::json& world, std::uint32_t keyCode,
                                       std::vector<std::string> modifiers) {
    SimulatedHotKeyPress press{lastHotKeyPressSequence(world) + 1, keyCode, std::move(modifiers)};
    auto& presses = world["hotKeyPresses"];
    if (!presses.is_object()) presses = nlohmann::json::object();
    presses["sequence"] = press.sequence;
    auto& recent = presses["recent"];
    if (!recent.is_array()) recent = nlohmann::json::array();
    // Appending at the end and erasing from the front keeps the oldest press first. With a
    // capacity of 32, press 33 pushes out press 1 and leaves 2 to 33.
    recent.push_back({{"sequence", press.sequence}, {"keyCode", press.keyCode}, {"modifiers", press.modifiers}});
    while (recent.size() > hotKeyPressLogCapacity) recent.erase(recent.begin());
    return press;
}

std::vector<SimulatedHotKeyPress> hotKeyPressesAfter(const nlohmann::json& world, std::uint64_t sequence) {
    std::vector<SimulatedHotKeyPress> result;
    const auto* presses = member(world, "hotKeyPresses");
    const auto* recent = presses ? member(*presses, "recent") : nullptr;
    if (!recent || !recent->is_array()) return result;
    for (const auto& entry : *recent) {
        auto number = integerField(entry, "sequence");
        auto keyCode = uint32Field(entry, "keyCode");
        const auto* modifiers = member(entry, "modifiers");
        // The sign is checked before the cast: -1 would otherwise turn into a huge unsigned number
        // and pass as newer than any `sequence`. The comparison is strict, so a caller passing the
        // last number it handled does not get that press again.
        if (!number || *number <= 0 || static_cast<std::uint64_t>(*number) <= sequence || !keyCode || !modifiers ||
            !modifiers->is_array())
            continue;
        SimulatedHotKeyPress press{static_cast<std::uint64_t>(*number), *keyCode, {}};
        bool valid = true;
        for (const auto& modifier : *modifiers) {
            // Once a name fails, `valid` stays false for the rest of the list and the partly
            // filled press is dropped, rather than reported with fewer modifiers than recorded.
            valid = valid && modifier.is_string() && isHotKeyModifierName(modifier.get<std::string>());
            if (valid) press.modifiers.push_back(modifier.get<std::string>());
        }
        if (valid) result.push_back(std::move(press));
    }
    return result;
}
// ---- end of hot-key presses ----

std::uint64_t reconfigurationCount(const nlohmann::json& world) {
    const auto* count = member(world, "reconfigurationCount");
    // Read directly rather than through integerField, so the full uint64 range counts. Floats are
    // not accepted: 3.0 gives 0.
    if (count && count->is_number_unsigned()) return count->get<std::uint64_t>();
    if (count && count->is_number_integer() && count->get<std::int64_t>() > 0)
        return static_cast<std::uint64_t>(count->get<std::int64_t>());
    return 0;
}

void recordReconfiguration(nlohmann::json& world, std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes) {
    const std::uint64_t count = reconfigurationCount(world) + 1;
    world["reconfigurationCount"] = count;
    // The list starts as an explicit array, so a reconfiguration without changes is stored as []
    // and not null, which reconfigurationLog would skip.
    nlohmann::json entry{{"count", count}, {"changes", nlohmann::json::array()}};
    for (const auto& [display, flags] : changes) entry["changes"].push_back({{"display", display}, {"flags", flags}});
    auto& log = world["reconfigurationLog"];
    if (!log.is_array()) log = nlohmann::json::array();
    // With a capacity of 64, the 65th record drops the oldest, while the counter goes on to 65.
    log.push_back(std::move(entry));
    while (log.size() > reconfigurationLogCapacity) log.erase(log.begin());
}

std::vector<ReconfigurationRecord> reconfigurationLog(const nlohmann::json& world) {
    std::vector<ReconfigurationRecord> result;
    const auto* log = member(world, "reconfigurationLog");
    if (!log || !log->is_array()) return result;
    for (const auto& entry : *log) {
        auto count = integerField(entry, "count");
        const auto* changes = member(entry, "changes");
        if (!count || *count <= 0 || !changes || !changes->is_array()) continue;
        ReconfigurationRecord record;
        record.count = static_cast<std::uint64_t>(*count);
        for (const auto& change : *changes) {
            auto display = uint32Field(change, "display");
            auto flags = uint32Field(change, "flags");
            // A malformed change is left out but its record stays, even with no changes left, so
            // readers still see that count.
            if (display && flags) record.changes.emplace_back(*display, *flags);
        }
        result.push_back(std::move(record));
    }
    return result;
}

} // namespace ulvo::platform::sim
