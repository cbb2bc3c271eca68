/*
 * Resolves a display number to an epoch-stamped connection and tells how many I2C buses that
 * connection offers. Both paths ask for the display's connector first and fall back to the monitor
 * bus whose EDID matches. A caller resolves once, then passes the identity and epoch from the
 * record to the operations on that connection, which fail once the epoch has moved on. The display
 * callback has to be registered before an epoch is read, since no epoch counts as valid until
 * then.
 */
#include <string.h>

#include "DDCCI/DDCCI.h"
#include "DDCCI/DDCCIHotplug.h"
#include "DDCCI/DDCCIRoutes.h"

/* Resolving never waits between attempts: a reconfiguration that is still
 * going on after the last one is reported, not waited out. */
enum { DDCCIResolveAttempts = 3 };

/* One attempt at epoch `epoch`. -10 means the attempt must be repeated. */
static int32_t DDCCIResolveAtEpoch(uint32_t displayID, uint64_t epoch, DDCCIConnection* connection) {
    uint64_t hardwareIdentity = 0;
    ulvo_i2c_connector connector;
    int32_t found = DDCCICopyConnector(displayID, 0, epoch, &connector);
    if (found == DDCCIResultSuccess) {
        hardwareIdentity = connector.hardware_identity;
    } else if (found == DDCCIResultNoRoute) {
        /* Only a missing connector leads here. The built-in display and a changed connection end
           the attempt, because looking at the monitor buses could not alter either answer. */
        found = DDCCICopyMonitorBus(displayID, 0, epoch, &hardwareIdentity);
        if (found != DDCCIResultSuccess) return found;
    } else {
        return found;
    }

    ulvo_i2c_display_identity identity;
    (void)ulvo_i2c_copy_display_identity(displayID, &identity);

    /* The record is filled only after this last check, so the caller's zeroed record stays zeroed
       when an attempt fails. */
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    connection->displayID = displayID;
    connection->connectorIdentity = hardwareIdentity;
    connection->hotplugEpoch = epoch;
    connection->vendorNumber = identity.vendor_number;
    connection->modelNumber = identity.model_number;
    connection->serialNumber = identity.serial_number;
    connection->hasCompleteIdentity =
        identity.vendor_number != 0 && identity.model_number != 0 && identity.serial_number != 0;
    return DDCCIResultSuccess;
}

int32_t DDCCIResolveConnection(uint32_t displayID, DDCCIConnection* connection) {
    DDCCIEnsureDisplayCallback();
    if (!connection) return DDCCIResultMissingOutput;
    memset(connection, 0, sizeof *connection);

    for (int attempt = 0; attempt < DDCCIResolveAttempts; ++attempt) {
        uint64_t epoch = 0;
        /* An unsettled epoch uses up an attempt just as a change during resolving does. */
        if (!DDCCISettledHotplugEpoch(&epoch)) continue;
        const int32_t result = DDCCIResolveAtEpoch(displayID, epoch, connection);
        if (result != DDCCIResultConnectionChanged) return result;
    }
    return DDCCIResultConnectionChanged;
}

int32_t DDCCIAvailabilityForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                             uint32_t* busCount) {
    DDCCIEnsureDisplayCallback();
    uint32_t count = 0;
    if (busCount) *busCount = 0;

    ulvo_i2c_connector connector;
    int32_t result = DDCCICopyConnector(displayID, connectorIdentity, hotplugEpoch, &connector);
    if (result == DDCCIResultBuiltInDisplay) return result;
    if (result == DDCCIResultSuccess) {
        result = DDCCIAvailabilityForConnector(&connector, hotplugEpoch, &count);
    } else {
        /* Any other failure falls through to the monitor buses, even a changed connection:
           connectorIdentity may name a monitor bus, which never equals the connector's identity. A
           stale epoch fails again there. */
        uint64_t busIdentity = 0;
        result = DDCCICopyMonitorBus(displayID, connectorIdentity, hotplugEpoch, &busIdentity);
        /* A match is one single bus, so the count is 1. */
        if (result == DDCCIResultSuccess) count = 1;
    }
    if (busCount) *busCount = count;
    return result;
}

int32_t DDCCIAvailability(uint32_t displayID, uint32_t* busCount) {
    DDCCIEnsureDisplayCallback();
    if (busCount) *busCount = 0;
    DDCCIConnection connection;
    const int32_t resolved = DDCCIResolveConnection(displayID, &connection);
    if (resolved != DDCCIResultSuccess) return resolved;
    return DDCCIAvailabilityForConnection(displayID, connection.connectorIdentity, connection.hotplugEpoch,
                                                busCount);
}
