/*
 * DDC/CI to external monitors: turns a display number into an I2C path to its
 * monitor, reports whether that path is usable, and exchanges one Get VCP
 * Feature or Set VCP Feature transaction with the monitor.
 *
 * A monitor is reached one of two ways, tried in this order: through the
 * display's framebuffer and its buses, or through the one I2C service whose
 * EDID identifies the display (vendor, product code and, when the display
 * reports one, serial number).
 *
 * Every step is guarded by a hot-plug epoch: a process-wide counter that
 * advances when a display reconfiguration begins and again when it ends. A
 * connection is named by (connectorIdentity, hotplugEpoch); an operation
 * on a connection whose epoch is no longer current, or that straddles a
 * reconfiguration, fails with QuillaneDDCResultConnectionChanged instead of
 * talking to whatever monitor is now behind the path. Epochs mean something
 * only inside the process that read them.
 *
 * The operations may be called from any thread, hold no lock and keep nothing
 * between calls; they block for the bus traffic and the 40 ms waits DDC/CI
 * needs. Nothing here serialises two transactions to the same monitor: that
 * is the callers' business.
 */
#ifndef QUILLANE_DDC_H
#define QUILLANE_DDC_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of every operation except the two epoch operations. */
enum {
    QuillaneDDCResultSuccess = 0,
    /* The display is the built-in display; DDC is not used for it. */
    QuillaneDDCResultBuiltInDisplay = -1,
    /* No I2C service for the display: no framebuffer and no single service
     * whose EDID matches it, or its registry entry identifier is unusable. */
    QuillaneDDCResultNoService = -2,
    /* The framebuffer has no I2C bus, or no bus could be obtained. */
    QuillaneDDCResultNoBus = -3,
    /* An I2C bus failed to open. */
    QuillaneDDCResultOpenFailed = -4,
    /* Sending the request over I2C failed. */
    QuillaneDDCResultSendFailed = -5,
    /* Reading the reply failed. */
    QuillaneDDCResultReplyFailed = -6,
    /* The reply was malformed: wrong source byte, opcode or VCP code, or a
     * bad checksum. */
    QuillaneDDCResultMalformedReply = -7,
    /* The monitor answered that it does not support the VCP code. */
    QuillaneDDCResultUnsupportedCode = -8,
    /* A required output argument is missing. */
    QuillaneDDCResultMissingOutput = -9,
    /* The connection changed: the epoch is not current, a reconfiguration is
     * in progress or happened during the transaction, the expected registry
     * entry is gone, or reconfiguration notices could not be subscribed to. */
    QuillaneDDCResultConnectionChanged = -10
};

/* A resolved path to a display's monitor. The caller owns it. */
typedef struct QuillaneDDCConnection {
    /* The display number asked for. */
    uint32_t displayID;
    /* The registry entry identifier of the framebuffer or service that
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
} QuillaneDDCConnection;

/* The current epoch, also while a reconfiguration is in progress; 0 when
 * reconfiguration notices could not be subscribed to. */
uint64_t QuillaneDDCCurrentHotplugEpoch(void);

/* Advances the epoch by one and returns the new epoch; a reconfiguration in
 * progress stays in progress. 0, and no change, when reconfiguration notices
 * could not be subscribed to. */
uint64_t QuillaneDDCAdvanceHotplugEpoch(void);

/* Resolves the display's monitor at the current epoch. The record is zeroed
 * first. 0, -1, -2, -9 or -10. */
int32_t QuillaneDDCResolveConnection(uint32_t displayID, QuillaneDDCConnection* connection);

/* Resolves the display, then as QuillaneDDCAvailabilityForConnection. On a
 * resolve failure the bus count is 0 and the resolve code is returned.
 * `busCount` may be null. */
int32_t QuillaneDDCAvailability(uint32_t displayID, uint32_t* busCount);

/* Whether the connection can be used: on success `busCount` (which may be
 * null) is the number of I2C buses, greater than 0; it is 0 on failure.
 * `connectorIdentity` 0 accepts whatever carries the display's I2C. */
int32_t QuillaneDDCAvailabilityForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                             uint32_t* busCount);

/* Resolves the display, then as QuillaneDDCReadVCPForConnection. */
int32_t QuillaneDDCReadVCP(uint32_t displayID, uint8_t code, uint16_t* currentValue, uint16_t* maximumValue);

/* Reads a VCP code. Both outputs are required (-9 otherwise, without touching
 * the bus), are set to 0 first, and hold the monitor's values on success.
 * Transfer failures and malformed replies are retried; an unsupported code
 * or a changed connection ends the read at once. */
int32_t QuillaneDDCReadVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                        uint8_t code, uint16_t* currentValue, uint16_t* maximumValue);

/* Resolves the display, then as QuillaneDDCWriteVCPForConnection. */
int32_t QuillaneDDCWriteVCP(uint32_t displayID, uint8_t code, uint16_t value);

/* Writes a VCP code once; retrying is the caller's decision. Success means
 * the monitor took the message, not that it applied the value. */
int32_t QuillaneDDCWriteVCPForConnection(uint32_t displayID, uint64_t connectorIdentity, uint64_t hotplugEpoch,
                                         uint8_t code, uint16_t value);

/* How the library waits between DDC/CI messages. */
typedef void (*QuillaneDDCSleepFunction)(uint32_t microseconds);

/* Replaces the way the library waits, for every thread; null goes back to
 * the default, which blocks the calling thread. */
void QuillaneDDCSetSleepFunction(QuillaneDDCSleepFunction sleepFunction);

#ifdef __cplusplus
}
#endif

#endif
