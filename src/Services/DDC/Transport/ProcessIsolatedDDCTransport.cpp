#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "DDCCI/DDCCI.h"

namespace ulvo {

namespace {

constexpr std::int32_t helperTimedOut = -1000;
constexpr std::int32_t helperFailed = DDCCIResultReplyFailed;
constexpr std::int32_t connectionChanged = DDCCIResultConnectionChanged;

DDCTransportHelperRequest requestFor(DDCTransportHelperOperation operation, const DDCConnectionContext& connection) {
    DDCTransportHelperRequest request;
    request.operation = operation;
    request.displayID = connection.displayID;
    request.connectorIdentity = connection.token.connectorIdentity;
    return request;
}

} // namespace

ProcessIsolatedDDCTransport::ProcessIsolatedDDCTransport(std::filesystem::path executablePath,
                                                         std::chrono::nanoseconds operationTimeout,
                                                         HardTimeoutProcessRunner processRunner)
    : executablePath_(std::move(executablePath)), operationTimeout_(operationTimeout),
      processRunner_(std::move(processRunner)) {}

std::optional<DDCConnectionContext> ProcessIsolatedDDCTransport::connectionContext(std::uint32_t displayID) {
    const auto epoch = currentHotplugEpoch();
    DDCTransportHelperRequest request;
    request.operation = DDCTransportHelperOperation::resolve;
    request.displayID = displayID;
    const auto response = invoke(request, epoch);
    // Registry identifier 0 would stand for "whatever carries the display's
    // I2C" in later requests, which is no connection at all.
    if (response.status != DDCCIResultSuccess || !response.connectorIdentity || *response.connectorIdentity == 0)
        return std::nullopt;
    return DDCConnectionContext::make(displayID, {*response.connectorIdentity, epoch});
}

DDCTransportAvailability ProcessIsolatedDDCTransport::availability(std::uint32_t displayID) {
    DDCTransportHelperRequest request;
    request.operation = DDCTransportHelperOperation::availability;
    request.displayID = displayID;
    const auto response = invoke(request, currentHotplugEpoch());
    return {response.status, response.busCount};
}

DDCTransportAvailability ProcessIsolatedDDCTransport::availability(const DDCConnectionContext& connection) {
    const auto response =
        invoke(requestFor(DDCTransportHelperOperation::availability, connection), connection.token.hotplugEpoch);
    return {response.status, response.busCount};
}

DDCTransportReadResult ProcessIsolatedDDCTransport::read(const DDCConnectionContext& connection, DDCVCPCode code) {
    auto request = requestFor(DDCTransportHelperOperation::read, connection);
    request.code = rawValue(code);
    const auto response = invoke(request, connection.token.hotplugEpoch);
    return {response.status, response.current, response.maximum};
}

std::int32_t ProcessIsolatedDDCTransport::write(const DDCConnectionContext& connection, DDCVCPCode code,
                                                std::uint16_t value) {
    auto request = requestFor(DDCTransportHelperOperation::write, connection);
    request.code = rawValue(code);
    request.value = value;
    return invoke(request, connection.token.hotplugEpoch).status;
}

DDCTransportHelperResponse ProcessIsolatedDDCTransport::invoke(const DDCTransportHelperRequest& request,
                                                               std::uint64_t expectedEpoch) {
    if (expectedEpoch == 0 || expectedEpoch != currentHotplugEpoch())
        return DDCTransportHelperResponse::statusOnly(connectionChanged);

    std::string input;
    try {
        input = nlohmann::json(request).dump();
    } catch (const std::exception&) {
        return DDCTransportHelperResponse::statusOnly(connectionChanged);
    }

    const auto outcome = processRunner_.run(executablePath_, {helperArgument}, input, operationTimeout_);

    // Whatever the child did, it did for a connection that is gone now.
    if (expectedEpoch != currentHotplugEpoch())
        return DDCTransportHelperResponse::statusOnly(connectionChanged);

    if (std::holds_alternative<HardTimeoutProcessTimedOut>(outcome))
        return DDCTransportHelperResponse::statusOnly(helperTimedOut);
    const auto* exited = std::get_if<HardTimeoutProcessExited>(&outcome);
    // A write whose helper was ended by a signal (killed from outside, or stopped and then ended
    // by the time-out, or a crash) stopped wherever it was: the monitor may hold the new value, the
    // old one, or neither. That is a write that did not finish, as one that ran out of time, so
    // the caller reads the value back instead of taking it as refused.
    if (exited && exited->signaled && request.operation == DDCTransportHelperOperation::write)
        return DDCTransportHelperResponse::statusOnly(helperTimedOut);
    if (!exited || exited->status != 0) return DDCTransportHelperResponse::statusOnly(helperFailed);
    try {
        return nlohmann::json::parse(exited->output).get<DDCTransportHelperResponse>();
    } catch (const std::exception&) {
        return DDCTransportHelperResponse::statusOnly(helperFailed);
    }
}

} // namespace ulvo
