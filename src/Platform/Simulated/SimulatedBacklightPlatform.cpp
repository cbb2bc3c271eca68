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
nlohmann::json* servicesOf(nlohmann::json& world) {
    auto backlight = world.find("backlight");
    if (backlight == world.end() || !backlight->is_object()) return nullptr;
    auto services = backlight->find("services");
    return services != backlight->end() && services->is_array() ? &*services : nullptr;
}

const nlohmann::json* servicesOf(const nlohmann::json& world) {
    return servicesOf(const_cast<nlohmann::json&>(world));
}

bool displayOnlineFor(const nlohmann::json& world, const nlohmann::json& service) {
    auto uuid = stringField(service, "displayUUID");
    if (!uuid) return true;
    const ProfileRegistryUUID wanted(*uuid);
    for (const auto* display : displayEntries(world))
        if (auto displayUUID = stringField(*display, "uuid");
            displayUUID && ProfileRegistryUUID(*displayUUID) == wanted)
            return isOnline(*display);
    return false;
}

bool isLive(const nlohmann::json& world, const nlohmann::json& service) {
    return boolField(service, "present").value_or(true) && displayOnlineFor(world, service);
}

std::int32_t backlightFaultCode(const nlohmann::json& service, const char* name) {
    auto faults = service.find("faults");
    if (faults == service.end()) return 0;
    return int32Field(*faults, name).value_or(0);
}
} // namespace

SimulatedBacklightPlatform::SimulatedBacklightPlatform(SimulatedWorldFile world) : world_(std::move(world)) {}

std::optional<nlohmann::json> SimulatedBacklightPlatform::liveService(IOServiceHandle service) const {
    try {
        const auto snapshot = world_.snapshot();
        const auto& world = *snapshot;
        if (const auto* services = servicesOf(world))
            for (const auto& entry : *services)
                if (uint32Field(entry, "service") == service && isLive(world, entry)) return entry;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

int SimulatedBacklightPlatform::referenceCount(IOServiceHandle service) const {
    return references_.count(service);
}

ServiceListResult SimulatedBacklightPlatform::matchingDisplayServices() {
    ServiceListResult result;
    SimulatedWorldFile::Snapshot snapshot;
    try {
        snapshot = world_.snapshot();
    } catch (const std::exception&) {
        result.error = BacklightResultCode::error;
        return result;
    }
    const auto& world = *snapshot;
    if (auto backlight = world.find("backlight"); backlight != world.end() && backlight->is_object())
        if (auto faults = backlight->find("faults"); faults != backlight->end())
            if (auto code = int32Field(*faults, "matchingFailureCode").value_or(0)) {
                result.error = code;
                return result;
            }
    if (const auto* services = servicesOf(world))
        for (const auto& entry : *services) {
            auto handle = uint32Field(entry, "service");
            if (handle && *handle != 0 && isLive(world, entry)) result.services.push_back(*handle);
        }
    references_.takeEach(result.services);
    return result;
}

std::optional<nlohmann::json> SimulatedBacklightPlatform::displayInfo(IOServiceHandle service, std::uint32_t) {
    if (!references_.holds(service)) return std::nullopt;
    auto entry = liveService(service);
    if (!entry || !entry->contains("info") || (*entry)["info"].is_null()) return std::nullopt;
    return (*entry)["info"];
}

std::int32_t SimulatedBacklightPlatform::retain(IOServiceHandle service) {
    if (!references_.holds(service)) return BacklightResultCode::badArgument;
    if (!liveService(service)) return BacklightResultCode::noDevice;
    references_.take(service);
    return BacklightResultCode::success;
}

std::int32_t SimulatedBacklightPlatform::release(IOServiceHandle service) {
    return references_.release(service);
}

FloatParameterResult SimulatedBacklightPlatform::getFloatParameter(IOServiceHandle service, std::uint32_t,
                                                                   std::string_view name) {
    if (!references_.holds(service)) return {BacklightResultCode::badArgument, 0};
    auto entry = liveService(service);
    if (!entry) return {BacklightResultCode::noDevice, 0};
    if (name != backlightBrightnessParameter) return {BacklightResultCode::unsupported, 0};
    if (auto code = backlightFaultCode(*entry, "readFailureCode")) return {code, 0};
    auto level = numberField(*entry, "brightness");
    if (!level) return {BacklightResultCode::error, 0};
    return {BacklightResultCode::success, static_cast<float>(std::clamp(*level, 0.0, 1.0))};
}

std::int32_t SimulatedBacklightPlatform::setFloatParameter(IOServiceHandle service, std::uint32_t,
                                                           std::string_view name, float value) {
    if (!references_.holds(service)) return BacklightResultCode::badArgument;
    if (name != backlightBrightnessParameter)
        return liveService(service) ? BacklightResultCode::unsupported : BacklightResultCode::noDevice;
    if (!std::isfinite(value)) return BacklightResultCode::badArgument;
    const double level = std::clamp(static_cast<double>(value), 0.0, 1.0);
    try {
        world_.modify([&](nlohmann::json& world) {
            auto* services = servicesOf(world);
            if (services)
                for (auto& entry : *services) {
                    if (uint32Field(entry, "service") != service || !isLive(world, entry)) continue;
                    if (auto code = backlightFaultCode(entry, "writeFailureCode"))
                        throw SimulatedWorldChangeError(code, "scripted backlight failure");
                    entry["brightness"] = level;
                    return;
                }
            throw SimulatedWorldChangeError(BacklightResultCode::noDevice, "the service went away");
        });
        return BacklightResultCode::success;
    } catch (const SimulatedWorldChangeError& error) {
        return error.code();
    } catch (const std::exception&) {
        return BacklightResultCode::error;
    }
}

bool SimulatedBacklightPlatform::changeService(IOServiceHandle service,
                                               const std::function<void(nlohmann::json&)>& change) {
    try {
        world_.modify([&](nlohmann::json& world) {
            if (auto* services = servicesOf(world))
                for (auto& entry : *services)
                    if (uint32Field(entry, "service") == service) return change(entry);
            throw SimulatedWorldChangeError(BacklightResultCode::notFound, "no such service");
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SimulatedBacklightPlatform::setServicePresent(IOServiceHandle service, bool present) {
    return changeService(service, [&](nlohmann::json& entry) { entry["present"] = present; });
}

bool SimulatedBacklightPlatform::setServiceFaults(IOServiceHandle service, std::int32_t readFailureCode,
                                                  std::int32_t writeFailureCode) {
    return changeService(service, [&](nlohmann::json& entry) {
        entry["faults"] = {{"readFailureCode", readFailureCode}, {"writeFailureCode", writeFailureCode}};
    });
}

bool SimulatedBacklightPlatform::setMatchingFailure(std::int32_t code) {
    try {
        world_.modify([&](nlohmann::json& world) {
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
