#pragma once

#include "Services/DDC/Transport/ProcessEpochDDCTransporting.h"

namespace ulvo {

// DDC/CI transactions in this very process, straight through the C library.
// A hanging bus call hangs the caller; production runs every transaction in a
// helper process instead (ProcessIsolatedDDCTransport).
class DDCTransport final : public ProcessEpochDDCTransporting {
public:
    std::optional<DDCConnectionContext> connectionContext(std::uint32_t displayID) override;
    DDCTransportAvailability availability(std::uint32_t displayID) override;
    DDCTransportAvailability availability(const DDCConnectionContext& connection) override;
    DDCTransportReadResult read(const DDCConnectionContext& connection, DDCVCPCode code) override;
    std::int32_t write(const DDCConnectionContext& connection, DDCVCPCode code, std::uint16_t value) override;
};

} // namespace ulvo
