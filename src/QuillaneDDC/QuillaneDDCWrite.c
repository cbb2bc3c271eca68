/*
 * Sends one VCP value to a monitor over DDC/CI, by the I2C framebuffer found for the display or,
 * when that lookup fails, over an AV service bus. Both routes build the same request and end in
 * the same pause once the message has gone out. The hotplug epoch is handed from step to step, so
 * that a display reconfiguration on the way ends the write with a connection-changed result
 * instead of a success.
 */
#include <string.h>

#include "QuillaneDDC/QuillaneDDC.h"
#include "QuillaneDDC/QuillaneDDCHotplug.h"
#include "QuillaneDDC/QuillaneDDCPackets.h"
#include "QuillaneDDC/QuillaneDDCServices.h"
#include "QuillaneDDC/QuillaneDDCSleep.h"

/* After a message that landed the monitor needs its pause before the next
 * one; a reconfiguration during that pause may have taken the message to a
 * monitor that is no longer the one meant. */
static int32_t QuillaneDDCSettleAfterWrite(uint64_t epoch) {
    QuillaneDDCSleepMicroseconds(QuillaneDDCMessageDelayMicroseconds);
    return QuillaneDDCHotplugEpochIsValid(epoch) ? QuillaneDDCResultSuccess : QuillaneDDCResultConnectionChanged;
}

static int32_t QuillaneDDCWriteOverFramebuffer(const ulvo_i2c_framebuffer* framebuffer, uint64_t epoch, uint8_t code,
                                               uint16_t value) {
    uint32_t busCount = 0;
    /* Fills busCount, which the send below needs, so this call has to come first. */
    const int32_t available = QuillaneDDCAvailabilityForFramebuffer(framebuffer, epoch, &busCount);
    if (available != QuillaneDDCResultSuccess) return available;

    uint8_t request[QuillaneDDCSetVCPRequestLength];
    QuillaneDDCBuildSetVCPRequest(code, value, request);
    ulvo_i2c_request transaction;
    /* Zeroes the fields not set below, which would otherwise hold whatever was on the stack. */
    memset(&transaction, 0, sizeof transaction);
    transaction.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
    transaction.reply_transaction_type = ULVO_I2C_NO_TRANSACTION;
    transaction.send_address = QuillaneDDCMonitorWriteAddress;
    /* Only a pointer is stored, so request must stay in scope until the send returns. */
    transaction.send_buffer = request;
    transaction.send_bytes = sizeof request;

    const int32_t sent = QuillaneDDCSendRequest(framebuffer->hardware_identity, busCount, epoch, &transaction);
    if (sent != QuillaneDDCResultSuccess) return sent;
    return QuillaneDDCSettleAfterWrite(epoch);
}

static int32_t QuillaneDDCWriteOverService(uint64_t busIdentity, uint64_t epoch, uint8_t code, uint16_t value) {
    uint8_t request[QuillaneDDCSetVCPRequestLength];
    QuillaneDDCBuildSetVCPRequest(code, value, request);

    /* The bus identity was looked up under this epoch; once the epoch is stale, nothing may be
       sent to it. */
    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    /* The host address travels as the data address, not in the bytes. */
    const int32_t written = ulvo_i2c_service_write(busIdentity, QuillaneDDCChipAddress, QuillaneDDCHostAddress,
                                                   request + 1, sizeof request - 1);
    /* Checked before the write's own result, so a reconfiguration is reported as such even when
       the write failed too. */
    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    if (written != ULVO_I2C_SUCCESS) return QuillaneDDCResultSendFailed;
    return QuillaneDDCSettleAfterWrite(epoch);
}

int32_t QuillaneDDCWriteVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                         uint8_t code, uint16_t value) {
    QuillaneDDCEnsureDisplayCallback();
    ulvo_i2c_framebuffer framebuffer;
    const int32_t found = QuillaneDDCCopyFramebuffer(displayID, connectorIdentity, hotplugEpoch, &framebuffer);
    /* Only a built-in display stops here; any other failed lookup goes on to the service route. */
    if (found == QuillaneDDCResultBuiltInDisplay) return found;
    if (found == QuillaneDDCResultSuccess)
        return QuillaneDDCWriteOverFramebuffer(&framebuffer, hotplugEpoch, code, value);

    uint64_t busIdentity = 0;
    const int32_t matched = QuillaneDDCCopyAVService(displayID, connectorIdentity, hotplugEpoch, &busIdentity);
    if (matched != QuillaneDDCResultSuccess) return matched;
    return QuillaneDDCWriteOverService(busIdentity, hotplugEpoch, code, value);
}

/* Resolves the connection first and writes with its identity and epoch, so a reconfiguration
   between the two steps is noticed. */
int32_t QuillaneDDCWriteVCP(uint32_t displayID, uint8_t code, uint16_t value) {
    QuillaneDDCEnsureDisplayCallback();
    QuillaneDDCConnection connection;
    const int32_t resolved = QuillaneDDCResolveConnection(displayID, &connection);
    if (resolved != QuillaneDDCResultSuccess) return resolved;
    return QuillaneDDCWriteVCPForConnection(displayID, connection.connectorIdentity, connection.hotplugEpoch, code,
                                            value);
}
