/*
 * Puts the display services over the world file: construction gives the shared base a backend
 * reading the same world and keeps the world for its own calls. configureOrigin looks for a
 * scripted fault first and then hands on to the base. moveCursor and setDisplayFaults edit the
 * world through one helper that turns exceptions into codes, and they report only whether that
 * code was success.
 */
#include "Platform/Simulated/SimulatedDisplayPlatform.h"

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedDisplayBackend.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Runs a change of the world and turns its failure into an error code.
std::int32_t changeSimulatedWorld(const SimulatedWorldFile& world, const std::function<void(nlohmann::json&)>& change) {
    try {
        world.modify(change);
        return DisplayErrorCode::success;
    } catch (const SimulatedWorldChangeError& error) {
        return error.code();
    } catch (const std::exception&) {
        return DisplayErrorCode::failure;
    }
}
} // namespace

// The backend gets its copy of the world before the parameter is moved into world_, since bases
// are initialised before members.
SimulatedDisplayPlatform::SimulatedDisplayPlatform(SimulatedWorldFile world)
    : SnapshotDisplayPlatform(std::make_shared<SimulatedDisplayBackend>(world)), world_(std::move(world)) {}

std::int32_t SimulatedDisplayPlatform::configureOrigin(DisplayConfigurationRef configuration, DisplayID display,
                                                       std::int32_t x, std::int32_t y) {
    if (!isPendingConfiguration(configuration)) return DisplayErrorCode::illegalArgument;
    try {
        const auto world = world_.snapshot();
        // The entry points into the parsed world, so the snapshot stays in a local for as long as
        // the entry is used.
        const auto* entry = findOnlineDisplay(*world, display);
        if (!entry) return DisplayErrorCode::illegalArgument;
        // A zero code means no fault is scripted and the move goes on to the base.
        if (const auto code = displayFaultErrorCode(*entry, "configureOriginError")) return code;
    } catch (const std::exception&) {
        return DisplayErrorCode::illegalArgument;
    }
    return SnapshotDisplayPlatform::configureOrigin(configuration, display, x, y);
}

bool SimulatedDisplayPlatform::moveCursor(PlatformPoint location) {
    return changeSimulatedWorld(world_, [&](nlohmann::json& world) {
               setCursorLocation(world, location.x, location.y);
           }) == DisplayErrorCode::success;
}

bool SimulatedDisplayPlatform::setDisplayFaults(DisplayID display, const DisplayFaults& faults) {
    return changeSimulatedWorld(world_, [&](nlohmann::json& world) {
               auto* entry = findDisplay(world, display);
               if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
               auto& stored = (*entry)["faults"];
               // Only a value that is not an object is replaced, so the display's gamma faults,
               // kept in the same object, survive.
               if (!stored.is_object()) stored = nlohmann::json::object();
               stored["setModeError"] = faults.setModeError;
               stored["configureOriginError"] = faults.configureOriginError;
               stored["completeConfigurationError"] = faults.completeConfigurationError;
           }) == DisplayErrorCode::success;
}

} // namespace ulvo::platform::sim
