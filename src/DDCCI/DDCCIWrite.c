/*
 * Sets a VCP value on a display, over its connector or, when no connector can be had, over the
 * monitor bus matched to it. DDCCIWriteVCP resolves the connection and passes its identity and
 * epoch to DDCCIWriteVCPForConnection, which picks the route. No reply is read and neither route
 * repeats a failed write. Success therefore means that the message was sent and the epoch still
 * held after the pause, not that the monitor took the value.
 */
#include <string.h>

#include "DDCCI/DDCCI.h"
#include "DDCCI/DDCCIHotplug.h"
#include "DDCCI/DDCCIPackets.h"
#include "DDCCI/DDCCIRoutes.h"
#include "DDCCI/DDCCISleep.h"

/* After a message that landed the monitor needs its pause before the next
 * one; a reconfiguration during that pause may have taken the message to a
 * monitor that is no longer the one meant. */
static int32_t DDCCISettleAfterWrite(uint64_t epoch) {
    DDCCISleepMicroseconds(DDCCIMessageDelayMicroseconds);
    return DDCCIHotplugEpochIsValid(epoch) ? DDCCIResultSuccess : DDCCIResultConnectionChanged;
}

static int32_t DDCCIWriteOverConnector(const ulvo_i2c_connector* connector, uint64_t epoch, uint8_t code,
                                               uint16_t value) {
    uint32_t busCount = 0;
    const int32_t available = DDCCIAvailabilityForConnector(connector, epoch, &busCount);
    if (available != DDCCIResultSuccess) return available;

    uint8_t request[DDCCISetVCPRequestLength];
    DDCCIBuildSetVCPRequest(code, value, request);
    ulvo_i2c_request transaction;
    /* The reply address, buffer and length stay zero, in keeping with the reply type that asks for
       none. */
    memset(&transaction, 0, sizeof transaction);
    transaction.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
    transaction.reply_transaction_type = ULVO_I2C_NO_TRANSACTION;
    transaction.send_address = DDCCIMonitorWriteAddress;
    transaction.send_buffer = request;
    transaction.send_bytes = sizeof request;

    const int32_t sent = DDCCISendRequest(connector->hardware_identity, busCount, epoch, &transaction);
    /* A failed send returns at once, without the pause that follows a message that landed. */
    if (sent != DDCCIResultSuccess) return sent;
    return DDCCISettleAfterWrite(epoch);
}

static int32_t DDCCIWriteOverMonitorBus(uint64_t busIdentity, uint64_t epoch, uint8_t code, uint16_t value) {
    uint8_t request[DDCCISetVCPRequestLength];
    DDCCIBuildSetVCPRequest(code, value, request);

    /* The last check before the message leaves, since a write cannot be taken back. */
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    /* The host address travels as the data address, not in the bytes. */
    const int32_t written = ulvo_i2c_monitor_bus_write(busIdentity, DDCCIChipAddress, DDCCIHostAddress,
                                                   request + 1, sizeof request - 1);
    /* The epoch is looked at before the write's result, so a reconfiguration is reported even when
       the write failed too. */
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    if (written != ULVO_I2C_SUCCESS) return DDCCIResultSendFailed;
    return DDCCISettleAfterWrite(epoch);
}

int32_t DDCCIWriteVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                         uint8_t code, uint16_t value) {
    DDCCIEnsureDisplayCallback();
    ulvo_i2c_connector connector;
    const int32_t found = DDCCICopyConnector(displayID, connectorIdentity, hotplugEpoch, &connector);
    /* Only the built-in display stops here; other failures lead on to the monitor bus. */
    if (found == DDCCIResultBuiltInDisplay) return found;
    if (found == DDCCIResultSuccess)
        return DDCCIWriteOverConnector(&connector, hotplugEpoch, code, value);

    uint64_t busIdentity = 0;
    /* The identity that named the connector above is the expected monitor bus here. */
    const int32_t matched = DDCCICopyMonitorBus(displayID, connectorIdentity, hotplugEpoch, &busIdentity);
    if (matched != DDCCIResultSuccess) return matched;
    return DDCCIWriteOverMonitorBus(busIdentity, hotplugEpoch, code, value);
}

int32_t DDCCIWriteVCP(uint32_t displayID, uint8_t code, uint16_t value) {
    DDCCIEnsureDisplayCallback();
    DDCCIConnection connection;
    const int32_t resolved = DDCCIResolveConnection(displayID, &connection);
    /* Without a connection there is no identity or epoch to write with, so the failure is passed
       on and nothing is sent. */
    if (resolved != DDCCIResultSuccess) return resolved;
    return DDCCIWriteVCPForConnection(displayID, connection.connectorIdentity, connection.hotplugEpoch, code,
                                            value);
}
