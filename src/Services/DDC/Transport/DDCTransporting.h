#pragma once

#include <cstdint>
#include <optional>

#include "Models/DDC/DDCVCPCode.h"
#include "Services/DDC/Transport/DDCConnectionContext.h"
#include "Services/DDC/Transport/DDCTransportAvailability.h"
#include "Services/DDC/Transport/DDCTransportReadResult.h"

namespace ulvo {

// How DDC/CI transactions reach a monitor. Every operation is synchronous and
// blocks the calling thread for the bus traffic; results are DDC result codes
// (0 success, -1 to -10 from the bus side, -1000 a helper that ran out of time, or a write whose
// helper a signal ended).
// Nothing here serialises transactions: callers keep one in flight per
// physical connection. Implementations may be called from any thread.
class DDCTransporting {
public:
    virtual ~DDCTransporting() = default;

    // The display's current physical connection, or nothing when it cannot be
    // resolved.
    virtual std::optional<DDCConnectionContext> connectionContext(std::uint32_t displayID) = 0;

    // For a display whose connection is not resolved.
    virtual DDCTransportAvailability availability(std::uint32_t displayID) = 0;

    // For a resolved connection; refused once its epoch has passed.
    virtual DDCTransportAvailability availability(const DDCConnectionContext& connection) = 0;

    // One Get VCP Feature transaction.
    virtual DDCTransportReadResult read(const DDCConnectionContext& connection, DDCVCPCode code) = 0;

    // One Set VCP Feature transaction; 0 means the monitor took the message.
    virtual std::int32_t write(const DDCConnectionContext& connection, DDCVCPCode code, std::uint16_t value) = 0;

    // The hot-plug epoch of this process; tokens carry it.
    virtual std::uint64_t currentHotplugEpoch() = 0;

    // Moves this process's epoch on, so that every token named before is refused.
    virtual void advanceHotplugEpoch() = 0;
};

} // namespace ulvo
