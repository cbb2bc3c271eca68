/*
 * The hot-plug epoch (internal to the library).
 *
 * One 64-bit word per process, read and written only atomically: bit 63 says
 * a display reconfiguration is in progress, bits 0-62 hold the epoch. It
 * starts at 1 and is never 0 once written; every advance past 2^63 - 1 wraps
 * to 1.
 */
#ifndef DDCCI_HOTPLUG_H
#define DDCCI_HOTPLUG_H

#include <stdatomic.h>
#include <stdbool.h>
#include <stdint.h>

#define DDCCIReconfigurationInProgress (UINT64_C(1) << 63)
#define DDCCIEpochMask (DDCCIReconfigurationInProgress - 1)

extern _Atomic uint64_t DDCCIHotplugState;

/* True once the reconfiguration callback has been registered successfully. */
extern atomic_bool DDCCIDisplayCallbackRegistered;

/* Registers the reconfiguration callback the first time it is called in the
 * process and never again. Every operation calls this first. */
void DDCCIEnsureDisplayCallback(void);

/* The epoch that follows `epoch`. */
uint64_t DDCCINextHotplugEpoch(uint64_t epoch);

/* Passes when the callback is registered, `epoch` is not 0, no
 * reconfiguration is in progress and `epoch` is the current epoch. */
bool DDCCIHotplugEpochIsValid(uint64_t epoch);

/* The current epoch when it can be used to start a transaction: the callback
 * is registered, the epoch is not 0, and a second look finds the same epoch
 * with no reconfiguration in progress. False otherwise. */
bool DDCCISettledHotplugEpoch(uint64_t* epoch);

#endif
