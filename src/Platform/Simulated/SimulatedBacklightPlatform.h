#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "Platform/BacklightPlatform.h"
#include "Platform/Shared/BacklightServiceReferences.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

// Backlight services over the simulated world, under "backlight":
//   {"services": [{"service": <handle>, "displayUUID": "...",
//                  "info": {"DisplayVendorID": 1552, "DisplayProductID": 41234,
//                           "DisplaySerialNumber": 0} or null,
//                  "brightness": 0.75, "present": true,
//                  "faults": {"readFailureCode": 0, "writeFailureCode": 0}}],
//    "faults": {"matchingFailureCode": 0}}
// A service is listed while it is present and the display it belongs to is
// online. References are counted per object, as a process holds them; a
// service that went away refuses retains and parameter calls with
// BacklightResultCode::noDevice, and a handle without a reference is refused with
// BacklightResultCode::badArgument.
class SimulatedBacklightPlatform final : public BacklightPlatform {
public:
    explicit SimulatedBacklightPlatform(SimulatedWorldFile world = SimulatedWorldFile());

    ServiceListResult matchingDisplayServices() override;
    std::optional<nlohmann::json> displayInfo(IOServiceHandle service, std::uint32_t options) override;
    std::int32_t retain(IOServiceHandle service) override;
    std::int32_t release(IOServiceHandle service) override;
    FloatParameterResult getFloatParameter(IOServiceHandle service, std::uint32_t options,
                                           std::string_view name) override;
    std::int32_t setFloatParameter(IOServiceHandle service, std::uint32_t options, std::string_view name,
                                   float value) override;

    // How many references this object holds to a service.
    int referenceCount(IOServiceHandle service) const;

    // --- The simulated hardware, for tests and demonstrations ---------------

    // Makes a service disappear from the registry or come back.
    bool setServicePresent(IOServiceHandle service, bool present);
    // Scripts failure codes of parameter reads and writes (0: none).
    bool setServiceFaults(IOServiceHandle service, std::int32_t readFailureCode, std::int32_t writeFailureCode);
    // Makes the registry query itself fail (0: it succeeds).
    bool setMatchingFailure(std::int32_t code);

private:
    // The service's entry when it is present and its display is online.
    std::optional<nlohmann::json> liveService(IOServiceHandle service) const;
    bool changeService(IOServiceHandle service, const std::function<void(nlohmann::json&)>& change);

    SimulatedWorldFile world_;
    BacklightServiceReferences references_;
};

} // namespace ulvo::platform::sim
