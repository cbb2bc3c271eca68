/*
 * Finding what carries a display's I2C and talking over it (internal to the
 * library). Every function checks the epoch before and after each step it
 * takes and fails with DDCCIResultConnectionChanged when the check
 * fails, having given back whatever it took.
 */
#ifndef DDCCI_ROUTES_H
#define DDCCI_ROUTES_H

#include <stdbool.h>
#include <stdint.h>

#include "Platform/ulvo_i2c.h"

/* The display's connector. A non-zero `expectedIdentity` that differs
 * from the connector's gives -10. -1 for the built-in display, -2 when the
 * display has no usable connector. */
int32_t DDCCICopyConnector(uint32_t displayID, uint64_t expectedIdentity, uint64_t epoch,
                                   ulvo_i2c_connector* connector);

/* The connector's bus count; -3 when it has none. */
int32_t DDCCIAvailabilityForConnector(const ulvo_i2c_connector* connector, uint64_t epoch,
                                              uint32_t* busCount);

/* Carries out `request` on the connector's buses in order from bus 0 until
 * one succeeds; when none does, the result of the last bus. */
int32_t DDCCISendRequest(uint64_t connectorIdentity, uint32_t busCount, uint64_t epoch,
                               ulvo_i2c_request* request);

/* The one monitor bus whose EDID matches the display, skipping monitor buses other
 * than a non-zero `expectedIdentity`. -2 when none matches, or when two do
 * and the monitors cannot be told apart; -10 when an expected monitor bus is not
 * found. */
int32_t DDCCICopyMonitorBus(uint32_t displayID, uint64_t expectedIdentity, uint64_t epoch, uint64_t* busIdentity);

/* Whether an EDID describes the display the display list reports with these
 * numbers: the vendor number (never 0) and the model number (0 included)
 * equal the EDID's, and the serial number is 0 or equals the one the display
 * list derives from the EDID (ulvo_edid_identity_serial_number). A serial
 * number of 0 matches any serial number. */
bool DDCCIEDIDMatchesDisplay(const uint8_t* edid, uint32_t edidLength, uint32_t vendorNumber,
                                   uint32_t modelNumber, uint32_t serialNumber);

#endif
