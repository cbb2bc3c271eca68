#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "Platform/Shared/ReferenceCountedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

// Backlight backlight devices over the simulated world, under "backlight":
//   {"services": [{"service": <handle>, "displayUUID": "...",
//                  "info": {"DisplayVendorID": 1552, "DisplayProductID": 41234,
//                           "DisplaySerialNumber": 0} or null,
//                  "brightness": 0.75, "present": true,
//                  "faults": {"readFailureCode": 0, "writeFailureCode": 0}}],
//    "faults": {"matchingFailureCode": 0}}
// A backlight device is listed while it is present and the display it belongs to is
// online; a backlight device that went away refuses parameter calls with
// BacklightResultCode::noDevice.
class SimulatedBacklightPlatform final : public ReferenceCountedBacklightPlatform {
public:
    explicit SimulatedBacklightPlatform(SimulatedWorldFile world = SimulatedWorldFile());

    BacklightListResult listBacklights() override;
    std::optional<nlohmann::json> displayInfo(BacklightHandle backlight, std::uint32_t options) override;
    FloatParameterResult getFloatParameter(BacklightHandle backlight, std::uint32_t options,
                                           std::string_view name) override;
    std::int32_t setFloatParameter(BacklightHandle backlight, std::uint32_t options, std::string_view name,
                                   float value) override;

    // --- The simulated hardware, for tests and demonstrations ---------------

    // Makes a backlight device disappear from the device list or come back.
    bool setBacklightPresent(BacklightHandle backlight, bool present);
    // Scripts failure codes of parameter reads and writes (0: none).
    bool setBacklightFaults(BacklightHandle backlight, std::int32_t readFailureCode, std::int32_t writeFailureCode);
    // Makes the device list query itself fail (0: it succeeds).
    bool setMatchingFailure(std::int32_t code);

private:
    // The backlight device's entry when it is present and its display is online.
    std::optional<nlohmann::json> liveBacklight(BacklightHandle backlight) const;
    bool isPresent(BacklightHandle backlight) const override;
    bool changeBacklight(BacklightHandle backlight, const std::function<void(nlohmann::json&)>& change);

    SimulatedWorldFile world_;
};

} // namespace ulvo::platform::sim
