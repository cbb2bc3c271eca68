/*
 * DDC/CI to external monitors: turns a display number into an I2C path to its
 * monitor, reports whether that path is usable, and exchanges one Get VCP
 * Feature or Set VCP Feature transaction with the monitor.
 *
 * A monitor is reached one of two ways, tried in this order: through the
 * display's connector and its buses, or through the one I2C bus whose
 * EDID identifies the display (vendor, product code and, when the display
 * reports one, serial number).
 *
 * Every step is guarded by a hot-plug epoch: a process-wide counter that
 * advances when a display reconfiguration begins and again when it ends. A
 * connection is named by (connectorIdentity, hotplugEpoch); an operation
 * on a connection whose epoch is no longer current, or that straddles a
 * reconfiguration, fails with DDCCIResultConnectionChanged instead of
 * talking to whatever monitor is now behind the path. Epochs mean something
 * only inside the process that read them.
 *
 * The operations may be called from any thread, hold no lock and keep nothing
 * between calls; they block for the bus traffic and the 40 ms waits DDC/CI
 * needs. Nothing here serialises two transactions to the same monitor: that
 * is the callers' business.
 */
#ifndef DDCCI_H
#define DDCCI_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of every operation except the two epoch operations. */
enum {
    DDCCIResultSuccess = 0,
    /* The display is the built-in display; DDC is not used for it. */
    DDCCIResultBuiltInDisplay = -1,
    /* No I2C bus for the display: no connector and no single monitor bus
     * whose EDID matches it, or its identity is unusable. */
    DDCCIResultNoRoute = -2,
    /* The connector has no I2C bus, or no bus could be obtained. */
    DDCCIResultNoBus = -3,
    /* An I2C bus failed to open. */
    DDCCIResultOpenFailed = -4,
    /* Sending the request over I2C failed. */
    DDCCIResultSendFailed = -5,
    /* Reading the reply failed. */
    DDCCIResultReplyFailed = -6,
    /* The reply was malformed: wrong source byte, opcode or VCP code, or a
     * bad checksum. */
    DDCCIResultMalformedReply = -7,
    /* The monitor answered that it does not support the VCP code. */
    DDCCIResultUnsupportedCode = -8,
    /* A required output argument is missing. */
    DDCCIResultMissingOutput = -9,
    /* The connection changed: the epoch is not current, a reconfiguration is
     * in progress or happened during the transaction, the expected connector
     * or bus is gone, or reconfiguration notices could not be subscribed to. */
    DDCCIResultConnectionChanged = -10
};

/* A resolved path to a display's monitor. The caller owns it. */
typedef struct DDCCIConnection {
    /* The display number asked for. */
    uint32_t displayID;
    /* The identity of the connector or monitor bus that
     * carries the monitor's I2C; never 0 on success. */
    uint64_t connectorIdentity;
    /* The epoch at which the connection was resolved. */
    uint64_t hotplugEpoch;
    /* As the display list reports them. */
    uint32_t vendorNumber;
    uint32_t modelNumber;
    uint32_t serialNumber;
    /* True when all three numbers are non-zero. */
    bool hasCompleteIdentity;
} DDCCIConnection;

/* The current epoch, also while a reconfiguration is in progress; 0 when
 * reconfiguration notices could not be subscribed to. */
uint64_t DDCCICurrentHotplugEpoch(void);

/* Advances the epoch by one and returns the new epoch; a reconfiguration in
 * progress stays in progress. 0, and no change, when reconfiguration notices
 * could not be subscribed to. */
uint64_t DDCCIAdvanceHotplugEpoch(void);

/* Resolves the display's monitor at the current epoch. The record is zeroed
 * first. 0, -1, -2, -9 or -10. */
int32_t DDCCIResolveConnection(uint32_t displayID, DDCCIConnection* connection);

/* Resolves the display, then as DDCCIAvailabilityForConnection. On a
 * resolve failure the bus count is 0 and the resolve code is returned.
 * `busCount` may be null. */
int32_t DDCCIAvailability(uint32_t displayID, uint32_t* busCount);

/* Whether the connection can be used: on success `busCount` (which may be
 * null) is the number of I2C buses, greater than 0; it is 0 on failure.
 * `connectorIdentity` 0 accepts whatever carries the display's I2C. */
int32_t DDCCIAvailabilityForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                             uint32_t* busCount);

/* Resolves the display, then as DDCCIReadVCPForConnection. */
int32_t DDCCIReadVCP(uint32_t displayID, uint8_t code, uint16_t* currentValue, uint16_t* maximumValue);

/* Reads a VCP code. Both outputs are required (-9 otherwise, without touching
 * the bus), are set to 0 first, and hold the monitor's values on success.
 * Transfer failures and malformed replies are retried; an unsupported code
 * or a changed connection ends the read at once. */
int32_t DDCCIReadVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                        uint8_t code, uint16_t* currentValue, uint16_t* maximumValue);

/* Resolves the display, then as DDCCIWriteVCPForConnection. */
int32_t DDCCIWriteVCP(uint32_t displayID, uint8_t code, uint16_t value);

/* Writes a VCP code once; retrying is the caller's decision. Success means
 * the monitor took the message, not that it applied the value. */
int32_t DDCCIWriteVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                         uint8_t code, uint16_t value);

/* How the library waits between DDC/CI messages. */
typedef void (*DDCCISleepFunction)(uint32_t microseconds);

/* Replaces the way the library waits, for every thread; null goes back to
 * the default, which blocks the calling thread. */
void DDCCISetSleepFunction(DDCCISleepFunction sleepFunction);

#ifdef __cplusplus
}
#endif

#endif
