/*
 * Lists, reads and sets the backlight devices kept in the world document's "backlight" section.
 * listBacklights() passes its handles to references(), and the info and parameter calls turn away
 * a handle not held there. Reads work on a snapshot, while writes look the entry up again inside
 * world_.modify(). The methods that script the hardware skip the reference and liveness checks, so
 * a device made absent can be brought back. Exceptions from the world file end as an error code,
 * an empty result or false.
 */
#include "Platform/Simulated/SimulatedBacklightPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Platform/ProfileRegistryValue.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Gives null when a step on the way is missing or has the wrong shape, so callers test one
// pointer. The pointer leads into the given document and is good only while that document lives
// unchanged.
nlohmann::json* backlightEntriesOf(nlohmann::json& world) {
    auto backlight = world.find("backlight");
    if (backlight == world.end() || !backlight->is_object()) return nullptr;
    auto backlights = backlight->find("services");
    return backlights != backlight->end() && backlights->is_array() ? &*backlights : nullptr;
}

// The cast lets one lookup serve both forms. It holds only while the other overload uses find(),
// which inserts nothing; operator[] could add keys to a const document.
const nlohmann::json* backlightEntriesOf(const nlohmann::json& world) {
    return backlightEntriesOf(const_cast<nlohmann::json&>(world));
}

// A backlight that names no display counts as online, while one whose UUID matches no display
// counts as offline. The first matching display decides.
bool displayOnlineFor(const nlohmann::json& world, const nlohmann::json& backlight) {
    auto uuid = stringField(backlight, "displayUUID");
    if (!uuid) return true;
    const ProfileRegistryUUID wanted(*uuid);
    for (const auto* display : displayEntries(world))
        if (auto displayUUID = stringField(*display, "uuid");
            displayUUID && ProfileRegistryUUID(*displayUUID) == wanted)
            return isOnline(*display);
    return false;
}

// An entry without a "present" field counts as present.
bool isLive(const nlohmann::json& world, const nlohmann::json& backlight) {
    return boolField(backlight, "present").value_or(true) && displayOnlineFor(world, backlight);
}

// A missing faults object or field reads as 0, which means no scripted failure.
std::int32_t backlightFaultCode(const nlohmann::json& backlight, const char* name) {
    auto faults = backlight.find("faults");
    if (faults == backlight.end()) return 0;
    return int32Field(*faults, name).value_or(0);
}
} // namespace

SimulatedBacklightPlatform::SimulatedBacklightPlatform(SimulatedWorldFile world) : world_(std::move(world)) {}

// Returns a copy, since the snapshot is let go on return. A world that cannot be read looks the
// same as a missing device, and the reference check is left to the callers.
std::optional<nlohmann::json> SimulatedBacklightPlatform::liveBacklight(BacklightHandle backlight) const {
    try {
        const auto snapshot = world_.snapshot();
        const auto& world = *snapshot;
        // An empty optional never equals a handle, so an entry that yields no service number is
        // passed over.
        if (const auto* backlights = backlightEntriesOf(world))
            for (const auto& entry : *backlights)
                if (uint32Field(entry, "service") == backlight && isLive(world, entry)) return entry;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool SimulatedBacklightPlatform::isPresent(BacklightHandle backlight) const {
    return liveBacklight(backlight).has_value();
}

BacklightListResult SimulatedBacklightPlatform::listBacklights() {
    BacklightListResult result;
    // Declared outside the try block because the world reference below points into it until the
    // method ends.
    SimulatedWorldFile::Snapshot snapshot;
    try {
        snapshot = world_.snapshot();
    } catch (const std::exception&) {
        result.error = BacklightResultCode::error;
        return result;
    }
    const auto& world = *snapshot;
    // A scripted matching failure wins over the listing: the result then carries the code and no
    // handles.
    if (auto backlight = world.find("backlight"); backlight != world.end() && backlight->is_object())
        if (auto faults = backlight->find("faults"); faults != backlight->end())
            if (auto code = int32Field(*faults, "matchingFailureCode").value_or(0)) {
                result.error = code;
                return result;
            }
    if (const auto* backlights = backlightEntriesOf(world))
        for (const auto& entry : *backlights) {
            auto handle = uint32Field(entry, "service");
            if (handle && *handle != 0 && isLive(world, entry)) result.backlights.push_back(*handle);
        }
    // Taken only after the list is complete. The error returns above take no references, so a
    // failed call leaves none to give back.
    references().takeEach(result.backlights);
    return result;
}

// An empty result covers a handle that is not held, a device that is not live, and info that is
// missing or null.
std::optional<nlohmann::json> SimulatedBacklightPlatform::displayInfo(BacklightHandle backlight, std::uint32_t) {
    if (!references().holds(backlight)) return std::nullopt;
    auto entry = liveBacklight(backlight);
    if (!entry || !entry->contains("info") || (*entry)["info"].is_null()) return std::nullopt;
    return (*entry)["info"];
}

FloatParameterResult SimulatedBacklightPlatform::getFloatParameter(BacklightHandle backlight, std::uint32_t,
                                                                   std::string_view name) {
    // The order of the checks decides the code: a handle not held, a lost device, an unknown
    // parameter, a scripted failure, and last a missing brightness.
    if (!references().holds(backlight)) return {BacklightResultCode::badArgument, 0};
    auto entry = liveBacklight(backlight);
    if (!entry) return {BacklightResultCode::noDevice, 0};
    if (name != backlightBrightnessParameter) return {BacklightResultCode::unsupported, 0};
    if (auto code = backlightFaultCode(*entry, "readFailureCode")) return {code, 0};
    auto level = numberField(*entry, "brightness");
    if (!level) return {BacklightResultCode::error, 0};
    // A brightness of 1.4 in the document reads as 1.0.
    return {BacklightResultCode::success, static_cast<float>(std::clamp(*level, 0.0, 1.0))};
}

std::int32_t SimulatedBacklightPlatform::setFloatParameter(BacklightHandle backlight, std::uint32_t,
                                                           std::string_view name, float value) {
    if (!references().holds(backlight)) return BacklightResultCode::badArgument;
    // Liveness is asked here so that a lost device answers noDevice whatever the name, as in
    // getFloatParameter(). For the brightness parameter the lambda below finds that out.
    if (name != backlightBrightnessParameter)
        return liveBacklight(backlight) ? BacklightResultCode::unsupported : BacklightResultCode::noDevice;
    // NaN must stop here, because std::clamp would pass it through and JSON has no number for it.
    // Infinity is refused as well, not clamped to 1.
    if (!std::isfinite(value)) return BacklightResultCode::badArgument;
    const double level = std::clamp(static_cast<double>(value), 0.0, 1.0);
    try {
        // Throwing carries a result code out of modify() to the first catch below. The entry is
        // changed only after its checks pass, so a throw leaves no half-made change in it.
        world_.modify([&](nlohmann::json& world) {
            auto* backlights = backlightEntriesOf(world);
            if (backlights)
                for (auto& entry : *backlights) {
                    // Goes on searching, as a later entry with the same handle may be live.
                    if (uint32Field(entry, "service") != backlight || !isLive(world, entry)) continue;
                    if (auto code = backlightFaultCode(entry, "writeFailureCode"))
                        throw SimulatedWorldChangeError(code, "scripted backlight failure");
                    entry["brightness"] = level;
                    return;
                }
            throw SimulatedWorldChangeError(BacklightResultCode::noDevice, "the backlight went away");
        });
        return BacklightResultCode::success;
    } catch (const SimulatedWorldChangeError& error) {
        return error.code();
    } catch (const std::exception&) {
        return BacklightResultCode::error;
    }
}

// Applies the change to the first entry with this handle. False means either that no entry has it
// or that changing the world failed.
bool SimulatedBacklightPlatform::changeBacklight(BacklightHandle backlight,
                                               const std::function<void(nlohmann::json&)>& change) {
    try {
        world_.modify([&](nlohmann::json& world) {
            if (auto* backlights = backlightEntriesOf(world))
                for (auto& entry : *backlights)
                    if (uint32Field(entry, "service") == backlight) return change(entry);
            throw SimulatedWorldChangeError(BacklightResultCode::notFound, "no such backlight");
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Making a device present does not list it while its display is offline.
bool SimulatedBacklightPlatform::setBacklightPresent(BacklightHandle backlight, bool present) {
    return changeBacklight(backlight, [&](nlohmann::json& entry) { entry["present"] = present; });
}

bool SimulatedBacklightPlatform::setBacklightFaults(BacklightHandle backlight, std::int32_t readFailureCode,
                                                  std::int32_t writeFailureCode) {
    return changeBacklight(backlight, [&](nlohmann::json& entry) {
        // Replaces the whole faults object, so each call sets both codes, and passing 0 for one
        // clears it.
        entry["faults"] = {{"readFailureCode", readFailureCode}, {"writeFailureCode", writeFailureCode}};
    });
}

bool SimulatedBacklightPlatform::setMatchingFailure(std::int32_t code) {
    try {
        world_.modify([&](nlohmann::json& world) {
            // operator[] adds a null section when there is none. The next line then makes it an
            // object with no services, so a failure can be scripted even in a world without
            // backlights.
            auto& backlight = world["backlight"];
            if (!backlight.is_object()) backlight = {{"services", nlohmann::json::array()}};
            backlight["faults"] = {{"matchingFailureCode", code}};
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ulvo::platform::sim
