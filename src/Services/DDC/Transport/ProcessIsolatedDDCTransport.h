#pragma once

#include <chrono>
#include <filesystem>

#include "Services/DDC/Transport/DDCTransportHelperRequest.h"
#include "Services/DDC/Transport/DDCTransportHelperResponse.h"
#include "Services/DDC/Transport/HardTimeoutProcessRunner.h"
#include "Services/DDC/Transport/ProcessEpochDDCTransporting.h"

namespace ulvo {

// Runs every transaction in a fresh child copy of the application's own
// executable, started as "ddc-transport-helper", which reads one JSON request
// and writes one JSON reply. A child that outlives the operation time-out is
// stopped and the caller gets -1000, so a hanging I2C call never hangs the
// application. The epoch stays this process's own: an operation on a
// connection whose epoch has moved, before the child starts or by the time it
// ends, is refused with -10.
class ProcessIsolatedDDCTransport final : public ProcessEpochDDCTransporting {
public:
    static constexpr const char* helperArgument = "ddc-transport-helper";
    static constexpr std::chrono::nanoseconds productionOperationTimeout = std::chrono::seconds(3);

    ProcessIsolatedDDCTransport(std::filesystem::path executablePath, std::chrono::nanoseconds operationTimeout,
                                HardTimeoutProcessRunner processRunner);

    std::optional<DDCConnectionContext> connectionContext(std::uint32_t displayID) override;
    DDCTransportAvailability availability(std::uint32_t displayID) override;
    DDCTransportAvailability availability(const DDCConnectionContext& connection) override;
    DDCTransportReadResult read(const DDCConnectionContext& connection, DDCVCPCode code) override;
    std::int32_t write(const DDCConnectionContext& connection, DDCVCPCode code, std::uint16_t value) override;

    const std::filesystem::path& executablePath() const { return executablePath_; }
    std::chrono::nanoseconds operationTimeout() const { return operationTimeout_; }

private:
    DDCTransportHelperResponse invoke(const DDCTransportHelperRequest& request, std::uint64_t expectedEpoch);

    std::filesystem::path executablePath_;
    std::chrono::nanoseconds operationTimeout_;
    HardTimeoutProcessRunner processRunner_;
};

} // namespace ulvo
