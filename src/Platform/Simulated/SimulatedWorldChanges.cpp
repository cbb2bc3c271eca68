/*
 * Edits the JSON world document in place, on behalf of callers that simulate hardware events.
 * Functions that name a display look it up first, and a failed lookup or check throws
 * SimulatedWorldChangeError before anything is written, so the document stays as it was. Edits to
 * connection, position, mode or HDR write their fields and then pass the affected displays with
 * change flags to recordReconfiguration. Names, serials, backlight, faults and the cursor are only
 * stored.
 */
#include "Platform/Simulated/SimulatedWorldChanges.h"

#include <cmath>
#include <cstdint>
#include <map>

#include <nlohmann/json.hpp>

#include "Platform/PlatformErrors.h"
#include "Platform/Simulated/SimulatedMonitors.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
std::string displayName(DisplayID display) {
    return "display " + std::to_string(display);
}

// The reference points into the document, so it holds only while the displays array is not
// replaced or resized. A disconnected display passes, which connecting, renaming and setting a
// serial rely on.
nlohmann::json& requireDisplay(nlohmann::json& world, DisplayID display) {
    auto* entry = findDisplay(world, display);
    if (!entry)
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, displayName(display) + " does not exist");
    return *entry;
}

nlohmann::json& requireOnlineDisplay(nlohmann::json& world, DisplayID display) {
    auto& entry = requireDisplay(world, display);
    if (!isOnline(entry))
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, displayName(display) + " is disconnected");
    return entry;
}

// A main flag left on a disconnected display does not count, and a missing flag reads as false.
bool hasOnlineMain(const nlohmann::json& world) {
    for (const auto* entry : displayEntries(world))
        if (isOnline(*entry) && boolField(*entry, "main").value_or(false)) return true;
    return false;
}

// Returns without recording when the mode is already current; switchMode and switchModeByID detect
// that through the reconfiguration count.
void applyMode(nlohmann::json& world, nlohmann::json& entry, DisplayID display, const DisplayMode& mode) {
    if (currentDisplayMode(entry) == mode) return;
    entry["currentModeID"] = mode.modeNumber;
    auto& bounds = entry["bounds"];
    if (!bounds.is_object()) bounds = nlohmann::json::object();
    // Only the size follows the mode. A display at 100, 50 that switches to a 1920 by 1080 mode
    // keeps 100, 50 and gets the new width and height.
    const auto origin = boundsOf(entry);
    bounds["x"] = origin.x;
    bounds["y"] = origin.y;
    bounds["width"] = mode.width;
    bounds["height"] = mode.height;
    recordReconfiguration(world, {{display, DisplayChange::setMode}});
}

// Finds the monitor through the display's uuid, not its number, and does not ask whether the
// display is online. It never returns null: without a match it throws.
nlohmann::json* monitorOf(nlohmann::json& world, DisplayID display) {
    auto& entry = requireDisplay(world, display);
    auto uuid = stringField(entry, "uuid");
    auto monitors = world.find("monitors");
    // Without the uuid test, a display that has no uuid would match a monitor that has no
    // displayUUID, because two empty optionals compare equal.
    if (uuid && monitors != world.end() && monitors->is_array())
        for (auto& monitor : *monitors)
            if (stringField(monitor, "displayUUID") == uuid) return &monitor;
    throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument,
                                    displayName(display) + " has no monitor that answers on I2C");
}
} // namespace

bool connectDisplay(nlohmann::json& world, DisplayID display) {
    auto& entry = requireDisplay(world, display);
    if (isOnline(entry)) return false;
    DisplayChangeFlags flags = DisplayChange::added | DisplayChange::enabled;
    // Must run before the display is marked online. Otherwise a main flag left on this display
    // would count as an online main, and setMain would not be reported.
    if (!hasOnlineMain(world)) {
        // Clears flags left on disconnected displays too, so that this display ends up as the only
        // main one.
        for (auto& other : world["displays"])
            if (other.is_object()) other["main"] = false;
        entry["main"] = true;
        flags |= DisplayChange::setMain;
    }
    entry["online"] = true;
    recordReconfiguration(world, {{display, flags}});
    return true;
}

bool disconnectDisplay(nlohmann::json& world, DisplayID display) {
    auto& entry = requireDisplay(world, display);
    if (!isOnline(entry)) return false;
    std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes{
        {display, DisplayChange::removed | DisplayChange::disabled}};
    // Goes offline before a new main display is sought, so the loop below cannot pick this one
    // again.
    entry["online"] = false;
    // A display that comes back starts from its profile's tables.
    if (entry.contains("gamma") && entry["gamma"].is_object()) entry["gamma"]["tables"] = nullptr;
    if (boolField(entry, "main").value_or(false)) {
        entry["main"] = false;
        // The first online display in document order takes over as main. If none is online, no
        // display is main until connectDisplay chooses the next one to arrive.
        for (auto& other : world["displays"]) {
            if (!other.is_object() || !isOnline(other)) continue;
            other["main"] = true;
            changes.emplace_back(*uint32Field(other, "number"), DisplayChange::setMain);
            break;
        }
    }
    // The removal and any handover of the main role go out together as one reconfiguration, with
    // the removed display first.
    recordReconfiguration(world, std::move(changes));
    return true;
}

bool moveDisplays(nlohmann::json& world, const std::vector<ConfiguredOrigin>& moves) {
    // Validate everything first; the last move of a display wins.
    std::map<DisplayID, ConfiguredOrigin> finalMoves;
    // Keeps the order in which displays were first named, since the map sorts by number. Moves for
    // 3, 1, 3 are applied as 3 with its last origin, then 1.
    std::vector<DisplayID> order;
    for (const auto& move : moves) {
        requireOnlineDisplay(world, move.display);
        if (!finalMoves.count(move.display)) order.push_back(move.display);
        finalMoves[move.display] = move;
    }
    std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes;
    for (auto display : order) {
        auto& entry = requireOnlineDisplay(world, display);
        const auto& move = finalMoves[display];
        // Read before the stored bounds are touched, so the size written back is the one the
        // display had even when the entry held no bounds object.
        const auto bounds = boundsOf(entry);
        // A display already at its target is left out of the changes; if that holds for all of
        // them, nothing is recorded and the result is false.
        if (bounds.x == move.x && bounds.y == move.y) continue;
        auto& stored = entry["bounds"];
        if (!stored.is_object()) stored = nlohmann::json::object();
        stored["x"] = move.x;
        stored["y"] = move.y;
        stored["width"] = bounds.width;
        stored["height"] = bounds.height;
        changes.emplace_back(display, DisplayChange::moved);
    }
    if (changes.empty()) return false;
    recordReconfiguration(world, std::move(changes));
    return true;
}

bool switchMode(nlohmann::json& world, DisplayID display, const DisplayMode& mode) {
    auto& entry = requireOnlineDisplay(world, display);
    for (const auto& [listed, lowResolution] : displayModes(entry)) {
        if (listed != mode) continue;
        // applyMode returns nothing, so a moved count is the sign that it changed the mode.
        const auto before = reconfigurationCount(world);
        applyMode(world, entry, display, listed);
        return reconfigurationCount(world) != before;
    }
    throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, displayName(display) + " has no such mode");
}

bool switchModeByID(nlohmann::json& world, DisplayID display, std::int32_t modeNumber) {
    auto& entry = requireOnlineDisplay(world, display);
    for (const auto& [listed, lowResolution] : displayModes(entry)) {
        if (listed.modeNumber != modeNumber) continue;
        const auto before = reconfigurationCount(world);
        applyMode(world, entry, display, listed);
        return reconfigurationCount(world) != before;
    }
    throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument,
                                    displayName(display) + " has no mode " + std::to_string(modeNumber));
}

bool setHDR(nlohmann::json& world, DisplayID display, bool enabled) {
    auto& entry = requireOnlineDisplay(world, display);
    if (boolField(entry, "hdr").value_or(false) == enabled) return false;
    // A missing headroom counts as 1.0, meaning no range above standard white, so HDR cannot be
    // switched on. Switching it off needs no headroom.
    if (enabled && numberField(entry, "edrHeadroom").value_or(1.0) <= 1.0)
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, displayName(display) + " cannot show HDR");
    entry["hdr"] = enabled;
    recordReconfiguration(world, {{display, DisplayChange::setMode}});
    return true;
}

bool renameDisplay(nlohmann::json& world, DisplayID display, const std::string& name) {
    auto& entry = requireDisplay(world, display);
    // A missing name equals no string, so storing even an empty name counts as a change.
    if (stringField(entry, "name") == name) return false;
    entry["name"] = name;
    return true;
}

bool setDisplaySerial(nlohmann::json& world, DisplayID display, std::uint32_t serial) {
    auto& entry = requireDisplay(world, display);
    // An entry without a serial differs from one holding 0, so setting 0 there still writes and
    // returns true.
    if (uint32Field(entry, "serial") == serial) return false;
    entry["serial"] = serial;
    return true;
}

void setBacklightLevel(nlohmann::json& world, double level) {
    // The finite test catches NaN, for which both range comparisons are false.
    if (!std::isfinite(level) || level < 0 || level > 1)
        throw SimulatedWorldChangeError(BacklightResultCode::badArgument,
                                        "the backlight level must lie between 0 and 1");
    auto backlight = world.find("backlight");
    if (backlight != world.end() && backlight->is_object()) {
        auto services = backlight->find("services");
        if (services != backlight->end() && services->is_array() && !services->empty()) {
            (*services)[0]["brightness"] = level;
            return;
        }
    }
    throw SimulatedWorldChangeError(BacklightResultCode::notFound, "the world has no backlight");
}

// A default-constructed SimulatedMonitorFaults turned into JSON. Its keys and value types are also
// the list that setMonitorFault and the command parser check against.
nlohmann::json clearedMonitorFaults() {
    return SimulatedMonitorFaults{};
}

void setMonitorFault(nlohmann::json& world, DisplayID display, std::string_view name, const nlohmann::json& value) {
    const auto cleared = clearedMonitorFaults();
    auto known = cleared.find(name);
    if (known == cleared.end())
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "unknown fault " + std::string(name));
    // The type of the cleared value decides what is accepted: a boolean fault takes only a
    // boolean, any other only an integer, so 1.5 and "3" are refused.
    if (known->is_boolean() != value.is_boolean() || (!value.is_boolean() && !value.is_number_integer()))
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument,
                                        "fault " + std::string(name) + " takes " +
                                            (known->is_boolean() ? "on or off" : "a whole number"));
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Two faults may be negative and must fit a signed 32-bit integer; the others run from 0
        // to 4294967295.
        const bool countsOrWaits = name != "writeFailureCode" && name != "readBackOffset";
        const bool inRange = countsOrWaits ? number >= 0 && number <= std::int64_t(UINT32_MAX)
                                           : number >= INT32_MIN && number <= INT32_MAX;
        if (!inRange)
            throw SimulatedWorldChangeError(DisplayErrorCode::rangeCheck,
                                            "fault " + std::string(name) + " is out of range");
    }
    auto* monitor = monitorOf(world, display);
    auto& faults = (*monitor)["faults"];
    // Starts from the full cleared set, so the faults not named here have defined values too.
    if (!faults.is_object()) faults = cleared;
    faults[std::string(name)] = value;
}

void clearMonitorFaults(nlohmann::json& world, DisplayID display) {
    (*monitorOf(world, display))["faults"] = clearedMonitorFaults();
}

void setCursorLocation(nlohmann::json& world, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "the cursor position must be finite");
    // Replaces the whole cursor value. Finite input matters because JSON has no NaN or infinity,
    // and the library writes them as null.
    world["cursor"] = {{"x", x}, {"y", y}};
}

} // namespace ulvo::platform::sim
