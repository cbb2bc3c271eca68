/*
 * Finds a display's framebuffer and runs one request over its buses, turning the interface's codes
 * into the library's own. A caller looks the framebuffer up first, takes its bus count, then
 * passes identity and count to the send loop. The epoch is checked before and after the platform
 * calls, so a success obtained across a reconfiguration is not reported as one.
 */
#include <string.h>

#include "QuillaneDDC/QuillaneDDC.h"
#include "QuillaneDDC/QuillaneDDCHotplug.h"
#include "QuillaneDDC/QuillaneDDCServices.h"

int32_t QuillaneDDCCopyFramebuffer(uint32_t displayID, uint64_t expectedIdentity, uint64_t epoch,
                                   ulvo_i2c_framebuffer* framebuffer) {
    memset(framebuffer, 0, sizeof *framebuffer);
    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;

    /* A display the list does not know is not the built-in one; it simply has
     * no framebuffer below. */
    ulvo_i2c_display_identity identity;
    if (ulvo_i2c_copy_display_identity(displayID, &identity) == ULVO_I2C_SUCCESS && identity.builtin)
        return QuillaneDDCResultBuiltInDisplay;

    ulvo_i2c_framebuffer found;
    if (ulvo_i2c_display_framebuffer(displayID, &found) != ULVO_I2C_SUCCESS) return QuillaneDDCResultNoService;

    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    /* Identity 0 would read as "any" when passed back as an expected identity, so it cannot name a
       connection. */
    if (found.hardware_identity == 0) return QuillaneDDCResultNoService;
    if (expectedIdentity != 0 && found.hardware_identity != expectedIdentity) return QuillaneDDCResultConnectionChanged;

    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    *framebuffer = found;
    return QuillaneDDCResultSuccess;
}

int32_t QuillaneDDCAvailabilityForFramebuffer(const ulvo_i2c_framebuffer* framebuffer, uint64_t epoch,
                                              uint32_t* busCount) {
    *busCount = 0;
    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    const uint32_t count = framebuffer->bus_count;
    if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
    if (count == 0) return QuillaneDDCResultNoBus;
    *busCount = count;
    return QuillaneDDCResultSuccess;
}

/* What one bus's attempt amounts to. Reaching the bus, opening it and the
 * write are one call of the I2C interface; its code tells them apart. */
static int32_t QuillaneDDCBusResult(int32_t sendCode, int32_t requestResult) {
    switch (sendCode) {
    case ULVO_I2C_SUCCESS:
        /* The reply's outcome counts only after a successful send; with any other send code
           request->result is not consulted. */
        return requestResult == ULVO_I2C_SUCCESS ? QuillaneDDCResultSuccess : QuillaneDDCResultReplyFailed;
    case ULVO_I2C_NO_DEVICE: return QuillaneDDCResultNoBus;
    case ULVO_I2C_PLATFORM_FAILURE: return QuillaneDDCResultOpenFailed;
    default: return QuillaneDDCResultSendFailed;
    }
}

int32_t QuillaneDDCSendRequest(uint64_t connectorIdentity, uint32_t busCount, uint64_t epoch,
                               ulvo_i2c_request* request) {
    int32_t result = QuillaneDDCResultNoBus;
    /* Buses are tried in order until one completes the request; the bytes of the reply are not
       judged here. With two buses, a failed write on bus 0 and a failed reply on bus 1 give
       QuillaneDDCResultReplyFailed, the last bus's result. A count of 0 gives
       QuillaneDDCResultNoBus without any traffic. */
    for (uint32_t bus = 0; bus < busCount; ++bus) {
        if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        const int32_t sendCode = ulvo_i2c_send_request(connectorIdentity, bus, request);
        if (!QuillaneDDCHotplugEpochIsValid(epoch)) return QuillaneDDCResultConnectionChanged;
        result = QuillaneDDCBusResult(sendCode, request->result);
        if (result == QuillaneDDCResultSuccess) return result;
    }
    return result;
}
