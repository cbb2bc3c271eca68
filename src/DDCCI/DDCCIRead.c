/*
 * Reads a VCP value from a display, over its connector or, when no connector can be had, over the
 * monitor bus matched to it. DDCCIReadVCP resolves the connection and hands its identity and epoch
 * to DDCCIReadVCPForConnection, which picks the route. Both routes send the same request, retry
 * with pauses and accept only a reply that passes the packet check. The epoch is checked again
 * around the steps, so a reconfiguration ends the read instead of yielding values from another
 * monitor.
 */
#include <string.h>

#include "DDCCI/DDCCI.h"
#include "DDCCI/DDCCIHotplug.h"
#include "DDCCI/DDCCIPackets.h"
#include "DDCCI/DDCCIRoutes.h"
#include "DDCCI/DDCCISleep.h"

/* Attempts per read over a monitor bus, and per round over a connector. */
enum { DDCCIReadAttempts = 4 };

/* Makes up to four exchanges of write, pause and read. `result` holds the latest failure and is
   returned once the attempts run out; the outputs are written only on success. */
static int32_t DDCCIReadOverMonitorBus(uint64_t busIdentity, uint64_t epoch, uint8_t code, uint16_t* currentValue,
                                          uint16_t* maximumValue) {
    uint8_t request[DDCCIGetVCPRequestLength];
    DDCCIBuildGetVCPRequest(code, request);

    int32_t result = DDCCIResultMalformedReply;
    for (int attempt = 0; attempt < DDCCIReadAttempts; ++attempt) {
        if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        /* The host address travels as the data address, not in the bytes. */
        const int32_t written = ulvo_i2c_monitor_bus_write(busIdentity, DDCCIChipAddress, DDCCIHostAddress,
                                                       request + 1, sizeof request - 1);
        if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        /* The pause comes before the write's result is looked at, so a failed write is followed by
           it as well and the `continue` below can go straight to the next attempt. */
        DDCCISleepMicroseconds(DDCCIMessageDelayMicroseconds);
        if (written != ULVO_I2C_SUCCESS) {
            result = DDCCIResultSendFailed;
            continue;
        }

        if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        /* Cleared for each attempt, so that bytes of an earlier reply cannot pass for this one. */
        uint8_t reply[DDCCIVCPReplyLength] = {0};
        const int32_t read =
            ulvo_i2c_monitor_bus_read(busIdentity, DDCCIChipAddress, DDCCIHostAddress, reply, sizeof reply);
        /* Checked before the read's result, so a reconfiguration is reported as such and not as a
           failed or malformed reply. */
        if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        if (read != ULVO_I2C_SUCCESS) {
            result = DDCCIResultReplyFailed;
        } else if (DDCCIReplyIsValid(reply, code)) {
            /* The monitor has answered clearly that it does not support the code, so there is no
               retry. */
            if (DDCCIReplyResultCode(reply) != 0) return DDCCIResultUnsupportedCode;
            DDCCIDecodeReply(reply, currentValue, maximumValue);
            return DDCCIResultSuccess;
        } else {
            result = DDCCIResultMalformedReply;
        }
        /* Nothing follows the last attempt, so it needs no pause. Four attempts whose writes
           succeed sleep at most 4 + 3 = 7 times, 280 ms in all. */
        if (attempt + 1 < DDCCIReadAttempts) DDCCISleepMicroseconds(DDCCIMessageDelayMicroseconds);
    }
    return result;
}

/* Makes up to eight exchanges: two rounds, one per reply type, of four attempts each. The second
   round is reached only when the first brought no valid reply. */
static int32_t DDCCIReadOverConnector(const ulvo_i2c_connector* connector, uint64_t epoch, uint8_t code,
                                              uint16_t* currentValue, uint16_t* maximumValue) {
    uint32_t busCount = 0;
    const int32_t available = DDCCIAvailabilityForConnector(connector, epoch, &busCount);
    if (available != DDCCIResultSuccess) return available;

    uint8_t request[DDCCIGetVCPRequestLength];
    DDCCIBuildGetVCPRequest(code, request);

    /* Some drivers read a DDC/CI reply well only when asked for one, others
     * only as a plain read: the first round asks for the former. */
    static const uint32_t replyTransactionTypes[] = {ULVO_I2C_DDC_CI_REPLY_TRANSACTION, ULVO_I2C_SIMPLE_TRANSACTION};

    int32_t result = DDCCIResultMalformedReply;
    for (size_t round = 0; round < sizeof replyTransactionTypes / sizeof replyTransactionTypes[0]; ++round) {
        for (int attempt = 0; attempt < DDCCIReadAttempts; ++attempt) {
            if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
            uint8_t reply[DDCCIVCPReplyLength] = {0};
            ulvo_i2c_request transaction;
            memset(&transaction, 0, sizeof transaction);
            transaction.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
            transaction.reply_transaction_type = replyTransactionTypes[round];
            transaction.send_address = DDCCIMonitorWriteAddress;
            transaction.reply_address = DDCCIMonitorReadAddress;
            transaction.send_sub_address = 0;
            transaction.reply_sub_address = DDCCIHostAddress;
            /* The wait between request and reply is part of the transaction here, not a sleep of
               our own: 40000 microseconds * 1000 = 40000000 ns, or 40 ms. */
            transaction.min_reply_delay_ns = (uint64_t)DDCCIMessageDelayMicroseconds * 1000u;
            transaction.send_buffer = request;
            /* All five bytes go out, the host address included, unlike on a monitor bus, where it
               is passed separately. */
            transaction.send_bytes = sizeof request;
            transaction.reply_buffer = reply;
            transaction.reply_bytes = sizeof reply;

            const int32_t sent = DDCCISendRequest(connector->hardware_identity, busCount, epoch, &transaction);
            /* Another attempt cannot help in these two cases; other failures are retried. */
            if (sent == DDCCIResultNoBus || sent == DDCCIResultConnectionChanged) return sent;
            if (sent == DDCCIResultSuccess && DDCCIReplyIsValid(reply, code)) {
                if (DDCCIReplyResultCode(reply) != 0) return DDCCIResultUnsupportedCode;
                if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
                DDCCIDecodeReply(reply, currentValue, maximumValue);
                return DDCCIResultSuccess;
            }
            /* A transaction that succeeded but brought an unusable reply counts as malformed;
               otherwise the send's own failure is kept. */
            result = sent == DDCCIResultSuccess ? DDCCIResultMalformedReply : sent;

            /* Unlike on a monitor bus, the pause also follows the last attempt of a round, because
               the next round sends at once. */
            DDCCISleepMicroseconds(DDCCIMessageDelayMicroseconds);
            if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        }
    }
    return result;
}

int32_t DDCCIReadVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                        uint8_t code, uint16_t* currentValue, uint16_t* maximumValue) {
    DDCCIEnsureDisplayCallback();
    /* Both pointers are checked before either is written. From here on a failed read leaves both
       values at 0. */
    if (!currentValue || !maximumValue) return DDCCIResultMissingOutput;
    *currentValue = 0;
    *maximumValue = 0;

    ulvo_i2c_connector connector;
    const int32_t found = DDCCICopyConnector(displayID, connectorIdentity, hotplugEpoch, &connector);
    /* The built-in display ends the search; after any other failure the monitor bus is tried. */
    if (found == DDCCIResultBuiltInDisplay) return found;
    if (found == DDCCIResultSuccess)
        return DDCCIReadOverConnector(&connector, hotplugEpoch, code, currentValue, maximumValue);

    uint64_t busIdentity = 0;
    /* The same identity serves for both routes: here it is the monitor bus expected, where above
       it was the connector. */
    const int32_t matched = DDCCICopyMonitorBus(displayID, connectorIdentity, hotplugEpoch, &busIdentity);
    if (matched != DDCCIResultSuccess) return matched;
    return DDCCIReadOverMonitorBus(busIdentity, hotplugEpoch, code, currentValue, maximumValue);
}

int32_t DDCCIReadVCP(uint32_t displayID, uint8_t code, uint16_t* currentValue, uint16_t* maximumValue) {
    DDCCIEnsureDisplayCallback();
    /* Checked and zeroed here too, because resolving can fail before DDCCIReadVCPForConnection is
       reached. */
    if (!currentValue || !maximumValue) return DDCCIResultMissingOutput;
    *currentValue = 0;
    *maximumValue = 0;
    DDCCIConnection connection;
    const int32_t resolved = DDCCIResolveConnection(displayID, &connection);
    if (resolved != DDCCIResultSuccess) return resolved;
    return DDCCIReadVCPForConnection(displayID, connection.connectorIdentity, connection.hotplugEpoch, code,
                                           currentValue, maximumValue);
}
