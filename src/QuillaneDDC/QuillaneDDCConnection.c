/*
 * Turns a display number into a path to its monitor and reports how many buses that path offers.
 * Resolving picks an epoch with no reconfiguration under way, looks for a framebuffer, falls back
 * to a matching service, and fills the caller's record only if the epoch is still current at the
 * end. The availability calls repeat the lookup for a given identity and epoch, so a record from
 * before a reconfiguration is refused, not reused.
 */
#include <string.h>

#include "QuillaneDDC/QuillaneDDC.h"
#include "QuillaneDDC/QuillaneDDCHotplug.h"
#include "QuillaneDDC/QuillaneDDCServices.h"

/* Resolving never waits between attempts: a reconfiguration that is still
 * going on after the last one is reported, not waited out. */
enum { QuillaneDDCResolveAttempts = 3 };

/* One attempt at epoch `epoch`. -10 means the attempt must be repeated. */
static int32_t QuillaneDDCResolveAtEpoch(uint32_t displayID, uint64_t epoch, QuillaneDDCConnection* connection) {
    uint64_t hardwareIdentity = 0;
    ulvo_i2c_framebuffer framebuffer;
    int32_t found = QuillaneDDCCopyFramebuffer(displayID, 0, epoch, &framebuffer);
    if (found == QuillaneDDCResultSuccess) {
        hardwareIdentity = framebuffer.hardware_identity;
    } else if (found == QuillaneDDCResultNoService) {
        /* Only a missing framebuffer leads to the service lookup; the built-in display and a
           changed epoch end the attempt. Expected identity 0 accepts whatever carries the
           display's I2C. */
        found = QuillaneDDCCopyAVService(displayID, 0, epoch, &hardwareIdentity);
        if (found != QuillaneDDCResultSuccess) return found;
    } else {
        return found;
    }

    /* A failed identity lookup does not fail the resolve: the call zeroes the record first, so the
       three numbers stay 0 and hasCompleteIdentity is false. */
    ulvo_i2c_display_identity identity;
    (void)ulvo_i2c_copy_display_identity(displayID, &identity);

    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    connection->displayID = displayID;
    connection->connectorIdentity = hardwareIdentity;
    connection->hotplugEpoch = epoch;
    connection->vendorNumber = identity.vendor_number;
    connection->modelNumber = identity.model_number;
    connection->serialNumber = identity.serial_number;
    connection->hasCompleteIdentity =
        identity.vendor_number != 0 && identity.model_number != 0 && identity.serial_number != 0;
    return QuillaneDDCResultSuccess;
}

int32_t QuillaneDDCResolveConnection(uint32_t displayID, QuillaneDDCConnection* connection) {
    QuillaneDDCEnsureDisplayCallback();
    if (!connection) return QuillaneDDCResultMissingOutput;
    memset(connection, 0, sizeof *connection);

    for (int attempt = 0; attempt < QuillaneDDCResolveAttempts; ++attempt) {
        uint64_t epoch = 0;
        if (!QuillaneDDCSettledHotplugEpoch(&epoch)) continue;
        const int32_t result = QuillaneDDCResolveAtEpoch(displayID, epoch, connection);
        /* Only a changed connection is worth another attempt, at a freshly read epoch; other codes
           are final. An unsettled epoch also uses up an attempt. */
        if (result != QuillaneDDCResultConnectionChanged) return result;
    }
    return QuillaneDDCResultConnectionChanged;
}

int32_t QuillaneDDCAvailabilityForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                             uint32_t* busCount) {
    QuillaneDDCEnsureDisplayCallback();
    uint32_t count = 0;
    if (busCount) *busCount = 0;

    ulvo_i2c_framebuffer framebuffer;
    int32_t result = QuillaneDDCCopyFramebuffer(displayID, connectorIdentity, hotplugEpoch, &framebuffer);
    if (result == QuillaneDDCResultBuiltInDisplay) return result;
    if (result == QuillaneDDCResultSuccess) {
        result = QuillaneDDCAvailabilityForFramebuffer(&framebuffer, hotplugEpoch, &count);
    } else {
        /* Reached for a changed result too, because the expected identity may be a service's and
           so differ from the framebuffer's. A service counts as a single bus. */
        uint64_t busIdentity = 0;
        result = QuillaneDDCCopyAVService(displayID, connectorIdentity, hotplugEpoch, &busIdentity);
        if (result == QuillaneDDCResultSuccess) count = 1;
    }
    if (busCount) *busCount = count;
    return result;
}

int32_t QuillaneDDCAvailability(uint32_t displayID, uint32_t* busCount) {
    QuillaneDDCEnsureDisplayCallback();
    if (busCount) *busCount = 0;
    QuillaneDDCConnection connection;
    const int32_t resolved = QuillaneDDCResolveConnection(displayID, &connection);
    if (resolved != QuillaneDDCResultSuccess) return resolved;
    return QuillaneDDCAvailabilityForConnection(displayID, connection.connectorIdentity, connection.hotplugEpoch,
                                                busCount);
}
