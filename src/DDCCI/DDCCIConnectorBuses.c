/*
 * Finds the connector that carries a display's I2C, counts its buses and sends a request over them
 * in turn. The epoch is checked on both sides of the platform calls, so an answer obtained across
 * a reconfiguration is dropped rather than credited to the wrong monitor. No state is kept here;
 * the caller carries identity, bus count and epoch from one step to the next.
 */
#include <string.h>

#include "DDCCI/DDCCI.h"
#include "DDCCI/DDCCIHotplug.h"
#include "DDCCI/DDCCIRoutes.h"

int32_t DDCCICopyConnector(uint32_t displayID, uint64_t expectedIdentity, uint64_t epoch,
                                   ulvo_i2c_connector* connector) {
    memset(connector, 0, sizeof *connector);
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;

    /* A display the list does not know is not the built-in one; it simply has
     * no connector below. */
    ulvo_i2c_display_identity identity;
    if (ulvo_i2c_copy_display_identity(displayID, &identity) == ULVO_I2C_SUCCESS && identity.builtin)
        return DDCCIResultBuiltInDisplay;

    ulvo_i2c_connector found;
    if (ulvo_i2c_display_connector(displayID, &found) != ULVO_I2C_SUCCESS) return DDCCIResultNoRoute;

    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    /* Identity 0 means "any" in expectedIdentity, so a connector reporting 0 could not be named
       later and counts as no route. */
    if (found.hardware_identity == 0) return DDCCIResultNoRoute;
    /* With 7 expected and 9 found, the display now hangs on another connector, and the result is
       -10. */
    if (expectedIdentity != 0 && found.hardware_identity != expectedIdentity) return DDCCIResultConnectionChanged;

    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    *connector = found;
    return DDCCIResultSuccess;
}

int32_t DDCCIAvailabilityForConnector(const ulvo_i2c_connector* connector, uint64_t epoch,
                                              uint32_t* busCount) {
    *busCount = 0;
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    const uint32_t count = connector->bus_count;
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    if (count == 0) return DDCCIResultNoBus;
    *busCount = count;
    return DDCCIResultSuccess;
}

/* What one bus's attempt amounts to. Reaching the bus, opening it and the
 * write are one call of the I2C interface; its code tells them apart. */
static int32_t DDCCIBusResult(int32_t sendCode, int32_t requestResult) {
    switch (sendCode) {
    case ULVO_I2C_SUCCESS:
        /* The reply's own result matters only once the send has succeeded. */
        return requestResult == ULVO_I2C_SUCCESS ? DDCCIResultSuccess : DDCCIResultReplyFailed;
    case ULVO_I2C_NO_DEVICE: return DDCCIResultNoBus;
    case ULVO_I2C_PLATFORM_FAILURE: return DDCCIResultOpenFailed;
    default: return DDCCIResultSendFailed;
    }
}

int32_t DDCCISendRequest(uint64_t connectorIdentity, uint32_t busCount, uint64_t epoch,
                               ulvo_i2c_request* request) {
    int32_t result = DDCCIResultNoBus;
    for (uint32_t bus = 0; bus < busCount; ++bus) {
        if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        const int32_t sendCode = ulvo_i2c_send_request(connectorIdentity, bus, request);
        /* Checked before the result is looked at, so even a successful exchange is discarded if
           the epoch moved meanwhile. */
        if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
        result = DDCCIBusResult(sendCode, request->result);
        if (result == DDCCIResultSuccess) return result;
    }
    /* The last bus decides the code: if bus 0 fails to open (-4) and bus 1 fails to send (-5), the
       caller gets -5. With no buses it is -3. */
    return result;
}
