/*
 * Forwards each transaction to the DDC/CI C library on the calling thread and packs its status and
 * output parameters into result structs. connectionContext() comes first for pinned calls: it
 * yields the connector identity and hotplug epoch that the later calls hand back to the library
 * along with the display ID.
 */
#include "Services/DDC/Transport/DDCTransport.h"

#include "DDCCI/DDCCI.h"

namespace ulvo {

std::optional<DDCConnectionContext> DDCTransport::connectionContext(std::uint32_t displayID) {
    DDCCIConnection connection{};
    // Whatever the failure, the caller sees only nullopt; the library's result code is dropped.
    if (DDCCIResolveConnection(displayID, &connection) != DDCCIResultSuccess) return std::nullopt;
    return DDCConnectionContext::make(displayID, {connection.connectorIdentity, connection.hotplugEpoch});
}

// Asks by display ID alone, with no connector or epoch pinned, so it needs no earlier resolve.
DDCTransportAvailability DDCTransport::availability(std::uint32_t displayID) {
    DDCTransportAvailability result;
    result.status = DDCCIAvailability(displayID, &result.busCount);
    return result;
}

DDCTransportAvailability DDCTransport::availability(const DDCConnectionContext& connection) {
    DDCTransportAvailability result;
    result.status = DDCCIAvailabilityForConnection(connection.displayID, connection.token.connectorIdentity,
                                                         connection.token.hotplugEpoch, &result.busCount);
    return result;
}

// A failed read is reported through `status` alone, so check that before using `current` or
// `maximum`.
DDCTransportReadResult DDCTransport::read(const DDCConnectionContext& connection, DDCVCPCode code) {
    DDCTransportReadResult result;
    result.status = DDCCIReadVCPForConnection(connection.displayID, connection.token.connectorIdentity,
                                                    connection.token.hotplugEpoch, rawValue(code), &result.current,
                                                    &result.maximum);
    return result;
}

std::int32_t DDCTransport::write(const DDCConnectionContext& connection, DDCVCPCode code, std::uint16_t value) {
    return DDCCIWriteVCPForConnection(connection.displayID, connection.token.connectorIdentity,
                                            connection.token.hotplugEpoch, rawValue(code), value);
}

} // namespace ulvo
