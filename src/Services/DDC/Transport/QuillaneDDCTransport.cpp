/*
 * Carries out each DDC operation by a direct call into the QuillaneDDC C library, on the calling
 * thread and without a helper process. The library's result codes are passed on unchanged.
 * connectionContext stores the registry identifier and epoch it was given in a token, and the
 * later calls on that connection hand both back to the library.
 */
#include "Services/DDC/Transport/QuillaneDDCTransport.h"

#include "QuillaneDDC/QuillaneDDC.h"

namespace ulvo {

std::optional<DDCConnectionContext> QuillaneDDCTransport::connectionContext(std::uint32_t displayID) {
    QuillaneDDCConnection connection{};
    // Any result but success counts as no connection; the code itself is dropped here.
    if (QuillaneDDCResolveConnection(displayID, &connection) != QuillaneDDCResultSuccess) return std::nullopt;
    return DDCConnectionContext::make(displayID, {connection.framebufferRegistryID, connection.hotplugEpoch});
}

DDCTransportAvailability QuillaneDDCTransport::availability(std::uint32_t displayID) {
    DDCTransportAvailability result;
    result.status = QuillaneDDCAvailability(displayID, &result.busCount);
    return result;
}

DDCTransportAvailability QuillaneDDCTransport::availability(const DDCConnectionContext& connection) {
    DDCTransportAvailability result;
    // Passes the epoch from the token, not the current one, so the library can tell that the
    // connection was named earlier.
    result.status = QuillaneDDCAvailabilityForConnection(connection.displayID, connection.token.framebufferRegistryID,
                                                         connection.token.hotplugEpoch, &result.busCount);
    return result;
}

DDCTransportReadResult QuillaneDDCTransport::read(const DDCConnectionContext& connection, DDCVCPCode code) {
    // Both values start at 0 and stay so unless the library writes them.
    DDCTransportReadResult result;
    result.status = QuillaneDDCReadVCPForConnection(connection.displayID, connection.token.framebufferRegistryID,
                                                    connection.token.hotplugEpoch, rawValue(code), &result.current,
                                                    &result.maximum);
    return result;
}

std::int32_t QuillaneDDCTransport::write(const DDCConnectionContext& connection, DDCVCPCode code, std::uint16_t value) {
    return QuillaneDDCWriteVCPForConnection(connection.displayID, connection.token.framebufferRegistryID,
                                            connection.token.hotplugEpoch, rawValue(code), value);
}

std::uint64_t QuillaneDDCTransport::currentHotplugEpoch() {
    return QuillaneDDCCurrentHotplugEpoch();
}

void QuillaneDDCTransport::advanceHotplugEpoch() {
    QuillaneDDCAdvanceHotplugEpoch();
}

} // namespace ulvo
