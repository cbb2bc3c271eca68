#include <stdlib.h>
#include <string.h>

#include "DDCCI/DDCCI.h"
#include "DDCCI/DDCCIHotplug.h"
#include "DDCCI/DDCCIRoutes.h"

bool DDCCIEDIDMatchesDisplay(const uint8_t* edid, uint32_t edidLength, uint32_t vendorNumber,
                                   uint32_t modelNumber, uint32_t serialNumber) {
    static const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (edidLength < 16 || memcmp(edid, header, sizeof header) != 0) return false;
    /* No EDID packs manufacturer 0, so a display without a vendor number is
     * one the display list does not know. A product code of 0 is a real one. */
    if (vendorNumber == 0) return false;
    /* The packed manufacturer identifier is stored high byte first, the
     * product code low byte first. The serial number is compared as the
     * display list reports it: placeholders are none, and a serial text may
     * stand in for them. */
    const uint32_t vendor = ((uint32_t)edid[8] << 8) | edid[9];
    const uint32_t model = (uint32_t)edid[10] | ((uint32_t)edid[11] << 8);
    const uint32_t serial = ulvo_edid_identity_serial_number(edid, edidLength);
    return vendor == vendorNumber && model == modelNumber && (serialNumber == 0 || serial == serialNumber);
}

/* Room for this many monitor buses on the first look: more than a desk has
 * monitors. */
enum { DDCCIUsualMonitorBusCount = 8 };

/* Every monitor bus listed now. Each look at the list opens every bus and reads
 * its EDID, so the list is not first asked for its length: the first look
 * has room for the usual number, and only a list longer than that (or one
 * that grew between two looks) is asked for again, with room for what it
 * held. Null on failure; the caller frees the list. */
static ulvo_i2c_monitor_bus* DDCCICopyMonitorBusList(uint32_t* count) {
    *count = 0;
    uint32_t capacity = DDCCIUsualMonitorBusCount;
    for (int tries = 0; tries < 5; ++tries) {
        ulvo_i2c_monitor_bus* monitorBuses = calloc((size_t)capacity, sizeof *monitorBuses);
        if (!monitorBuses) return NULL;
        uint32_t listed = 0;
        if (ulvo_i2c_copy_monitor_buses(monitorBuses, capacity, &listed) != ULVO_I2C_SUCCESS) {
            free(monitorBuses);
            return NULL;
        }
        if (listed <= capacity) {
            *count = listed;
            return monitorBuses;
        }
        free(monitorBuses);
        capacity = listed;
    }
    return NULL;
}

int32_t DDCCICopyMonitorBus(uint32_t displayID, uint64_t expectedIdentity, uint64_t epoch, uint64_t* busIdentity) {
    *busIdentity = 0;
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;

    uint32_t count = 0;
    ulvo_i2c_monitor_bus* monitorBuses = DDCCICopyMonitorBusList(&count);
    if (!monitorBuses) return DDCCIResultNoRoute;

    /* A display the list does not know has no numbers and matches nothing. */
    ulvo_i2c_display_identity identity;
    (void)ulvo_i2c_copy_display_identity(displayID, &identity);

    uint64_t matched = 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (!DDCCIHotplugEpochIsValid(epoch)) {
            free(monitorBuses);
            return DDCCIResultConnectionChanged;
        }
        const ulvo_i2c_monitor_bus* monitorBus = &monitorBuses[index];
        if (monitorBus->hardware_identity == 0) continue;
        if (expectedIdentity != 0 && monitorBus->hardware_identity != expectedIdentity) continue;
        if (!DDCCIEDIDMatchesDisplay(monitorBus->edid, monitorBus->edid_length, identity.vendor_number,
                                           identity.model_number, identity.serial_number))
            continue;
        if (matched != 0) {
            /* Two monitors the display could be: talking to either might
             * reach the wrong one. */
            free(monitorBuses);
            return DDCCIResultNoRoute;
        }
        matched = monitorBus->hardware_identity;
    }
    free(monitorBuses);

    if (matched == 0) return expectedIdentity != 0 ? DDCCIResultConnectionChanged : DDCCIResultNoRoute;
    if (!DDCCIHotplugEpochIsValid(epoch)) return DDCCIResultConnectionChanged;
    *busIdentity = matched;
    return DDCCIResultSuccess;
}
