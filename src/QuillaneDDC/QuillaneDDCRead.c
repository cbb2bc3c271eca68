/*
 * Reads one VCP code from a monitor, over the display's framebuffer when it has one and otherwise
 * over its matching service. Both paths send the same request, leave 40 ms before the reply, read
 * 11 bytes and accept them only as a valid reply about that code, retrying otherwise. The epoch is
 * checked around the bus traffic and before values are stored, so an answer obtained across a
 * reconfiguration is dropped. The outputs stay 0 unless the read succeeds.
 */
#include <string.h>

#include "QuillaneDDC/QuillaneDDC.h"
#include "QuillaneDDC/QuillaneDDCHotplug.h"
#include "QuillaneDDC/QuillaneDDCPackets.h"
#include "QuillaneDDC/QuillaneDDCServices.h"
#include "QuillaneDDC/QuillaneDDCSleep.h"

/* Attempts per read over a service, and per round over a framebuffer. */
enum { QuillaneDDCReadAttempts = 4 };

/* Makes up to four write-then-read attempts and returns the last failure if none succeeds. When
   every reply is bad the waits add up to 280 ms: four of 40 ms before the reads and three between
   attempts. When every write fails, only the first four are spent. */
static int32_t QuillaneDDCReadOverService(uint64_t busIdentity, uint64_t epoch, uint8_t code, uint16_t* currentValue,
                                          uint16_t* maximumValue) {
    uint8_t request[QuillaneDDCGetVCPRequestLength];
    QuillaneDDCBuildGetVCPRequest(code, request);

    int32_t result = QuillaneDDCResultMalformedReply;
    for (int attempt = 0; attempt < QuillaneDDCReadAttempts; ++attempt) {
        if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        /* The host address travels as the data address, not in the bytes. */
        const int32_t written = ulvo_i2c_service_write(busIdentity, QuillaneDDCChipAddress, QuillaneDDCHostAddress,
                                                       request + 1, sizeof request - 1);
        if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        /* The wait comes before the write's code is looked at, so it also spaces out the next
           attempt after a failed write, which skips the wait at the end of the loop. */
        QuillaneDDCSleepMicroseconds(QuillaneDDCMessageDelayMicroseconds);
        if (written != ULVO_I2C_SUCCESS) {
            result = QuillaneDDCResultSendFailed;
            continue;
        }

        /* A reconfiguration may have begun during the wait, and reading now could reach another
           monitor. */
        if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        uint8_t reply[QuillaneDDCVCPReplyLength] = {0};
        const int32_t read =
            ulvo_i2c_service_read(busIdentity, QuillaneDDCChipAddress, QuillaneDDCHostAddress, reply, sizeof reply);
        if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        if (read != ULVO_I2C_SUCCESS) {
            result = QuillaneDDCResultReplyFailed;
        } else if (QuillaneDDCReplyIsValid(reply, code)) {
            /* The monitor's answer that it lacks the code is final, so the remaining attempts are
               not spent on it. */
            if (QuillaneDDCReplyResultCode(reply) != 0) return QuillaneDDCResultUnsupportedCode;
            QuillaneDDCDecodeReply(reply, currentValue, maximumValue);
            return QuillaneDDCResultSuccess;
        } else {
            result = QuillaneDDCResultMalformedReply;
        }
        if (attempt + 1 < QuillaneDDCReadAttempts) QuillaneDDCSleepMicroseconds(QuillaneDDCMessageDelayMicroseconds);
    }
    return result;
}

/* Runs two rounds of four attempts, one round per reply type. Each of these up to eight attempts
   may go through all the buses, and the last attempt's code is returned when none succeeds. */
static int32_t QuillaneDDCReadOverFramebuffer(const ulvo_i2c_framebuffer* framebuffer, uint64_t epoch, uint8_t code,
                                              uint16_t* currentValue, uint16_t* maximumValue) {
    uint32_t busCount = 0;
    const int32_t available = QuillaneDDCAvailabilityForFramebuffer(framebuffer, epoch, &busCount);
    if (available != QuillaneDDCResultSuccess) return available;

    uint8_t request[QuillaneDDCGetVCPRequestLength];
    QuillaneDDCBuildGetVCPRequest(code, request);

    /* Some drivers read a DDC/CI reply well only when asked for one, others
     * only as a plain read: the first round asks for the former. */
    static const uint32_t replyTransactionTypes[] = {ULVO_I2C_DDC_CI_REPLY_TRANSACTION, ULVO_I2C_SIMPLE_TRANSACTION};

    int32_t result = QuillaneDDCResultMalformedReply;
    for (size_t round = 0; round < sizeof replyTransactionTypes / sizeof replyTransactionTypes[0]; ++round) {
        for (int attempt = 0; attempt < QuillaneDDCReadAttempts; ++attempt) {
            if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
            /* A fresh zeroed buffer keeps an earlier attempt's bytes from being taken for this
               reply. */
            uint8_t reply[QuillaneDDCVCPReplyLength] = {0};
            ulvo_i2c_request transaction;
            memset(&transaction, 0, sizeof transaction);
            transaction.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
            transaction.reply_transaction_type = replyTransactionTypes[round];
            transaction.send_address = QuillaneDDCMonitorWriteAddress;
            transaction.reply_address = QuillaneDDCMonitorReadAddress;
            transaction.send_sub_address = 0;
            transaction.reply_sub_address = QuillaneDDCHostAddress;
            /* 40000 microseconds times 1000 is 40,000,000 ns. The I2C interface keeps this wait
               itself, because write and read are one call here. */
            transaction.min_reply_delay_ns = (uint64_t)QuillaneDDCMessageDelayMicroseconds * 1000u;
            transaction.send_buffer = request;
            /* All five bytes go out from the buffer, host address included; over a service that
               first byte is passed separately as the data address. */
            transaction.send_bytes = sizeof request;
            transaction.reply_buffer = reply;
            transaction.reply_bytes = sizeof reply;

            const int32_t sent = QuillaneDDCSendRequest(framebuffer->hardware_identity, busCount, epoch, &transaction);
            /* Neither a missing bus nor a changed connection is retried; failed opens, sends and
               replies are. */
            if (sent == QuillaneDDCResultNoBus || sent == QuillaneDDCResultConnectionChanged) return sent;
            if (sent == QuillaneDDCResultSuccess && QuillaneDDCReplyIsValid(reply, code)) {
                if (QuillaneDDCReplyResultCode(reply) != 0) return QuillaneDDCResultUnsupportedCode;
                if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
                QuillaneDDCDecodeReply(reply, currentValue, maximumValue);
                return QuillaneDDCResultSuccess;
            }
            result = sent == QuillaneDDCResultSuccess ? QuillaneDDCResultMalformedReply : sent;

            QuillaneDDCSleepMicroseconds(QuillaneDDCMessageDelayMicroseconds);
            if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        }
    }
    return result;
}

int32_t QuillaneDDCReadVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                        uint8_t code, uint16_t* currentValue, uint16_t* maximumValue) {
    QuillaneDDCEnsureDisplayCallback();
    if (!currentValue || !maximumValue) return QuillaneDDCResultMissingOutput;
    *currentValue = 0;
    *maximumValue = 0;

    ulvo_i2c_framebuffer framebuffer;
    const int32_t found = QuillaneDDCCopyFramebuffer(displayID, connectorIdentity, hotplugEpoch, &framebuffer);
    if (found == QuillaneDDCResultBuiltInDisplay) return found;
    if (found == QuillaneDDCResultSuccess)
        return QuillaneDDCReadOverFramebuffer(&framebuffer, hotplugEpoch, code, currentValue, maximumValue);

    /* A framebuffer that is missing or has another identity leads here, as the expected identity
       may be a service's. A stale epoch still cannot reach the bus: QuillaneDDCReadOverService
       checks it before its first write. */
    uint64_t busIdentity = 0;
    const int32_t matched = QuillaneDDCCopyAVService(displayID, connectorIdentity, hotplugEpoch, &busIdentity);
    if (matched != QuillaneDDCResultSuccess) return matched;
    return QuillaneDDCReadOverService(busIdentity, hotplugEpoch, code, currentValue, maximumValue);
}

int32_t QuillaneDDCReadVCP(uint32_t displayID, uint8_t code, uint16_t* currentValue, uint16_t* maximumValue) {
    QuillaneDDCEnsureDisplayCallback();
    /* Checked and zeroed here as well, because a failed resolve returns before
       QuillaneDDCReadVCPForConnection would do it. */
    if (!currentValue || !maximumValue) return QuillaneDDCResultMissingOutput;
    *currentValue = 0;
    *maximumValue = 0;
    QuillaneDDCConnection connection;
    const int32_t resolved = QuillaneDDCResolveConnection(displayID, &connection);
    if (resolved != QuillaneDDCResultSuccess) return resolved;
    /* A reconfiguration after the resolve makes this epoch stale, so the read then fails with
       QuillaneDDCResultConnectionChanged instead of resolving again. */
    return QuillaneDDCReadVCPForConnection(displayID, connection.connectorIdentity, connection.hotplugEpoch, code,
                                           currentValue, maximumValue);
}
