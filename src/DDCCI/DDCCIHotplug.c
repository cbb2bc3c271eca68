/*
 * Keeps the epoch word that the other operations check their connections against. Platform notices
 * and explicit advances both change it through compare-and-swap loops, so neither needs a lock and
 * no advance is lost. Readers get either the bare epoch or a verdict on whether it is settled. All
 * of it depends on the callback being registered: without it the epoch reads as 0 and no epoch is
 * valid.
 */
#include "DDCCI/DDCCIHotplug.h"

#include <pthread.h>

#include "Platform/ulvo_i2c.h"
#include "DDCCI/DDCCI.h"

_Atomic uint64_t DDCCIHotplugState = 1;
atomic_bool DDCCIDisplayCallbackRegistered = false;

/* Threads that arrive during the first registration wait for it to finish, so the registered flag
   is final for each caller of DDCCIEnsureDisplayCallback. */
static pthread_once_t DDCCIDisplayCallbackOnce = PTHREAD_ONCE_INIT;

uint64_t DDCCINextHotplugEpoch(uint64_t epoch) {
    epoch &= DDCCIEpochMask;
    return epoch == DDCCIEpochMask ? 1 : epoch + 1;
}

/*
 * A reconfiguration arrives as one opening notice per display followed by one
 * closing notice per display. Only the first opening notice and the first
 * closing notice count, so one reconfiguration advances the epoch exactly
 * twice however many displays it touches.
 */
static void DDCCIDisplayReconfigurationCallback(uint32_t displayID, uint32_t flags, void* userInfo) {
    (void)displayID;
    (void)userInfo;
    const bool opening = (flags & ULVO_I2C_BEGIN_CONFIGURATION_FLAG) != 0;
    uint64_t state = atomic_load(&DDCCIHotplugState);
    for (;;) {
        const bool inProgress = (state & DDCCIReconfigurationInProgress) != 0;
        /* From epoch 1 with two displays, the first opening notice gives 2 with the progress bit
           set and the second returns here; the first closing notice gives 3 and the second returns
           here. */
        if (opening == inProgress) return;
        const uint64_t epoch = DDCCINextHotplugEpoch(state);
        const uint64_t next = opening ? (epoch | DDCCIReconfigurationInProgress) : epoch;
        /* A failed exchange reloads state, so the next pass judges anew whether this notice still
           counts. */
        if (atomic_compare_exchange_weak(&DDCCIHotplugState, &state, next)) return;
    }
}

static void DDCCIRegisterDisplayCallback(void) {
    const int32_t result = ulvo_i2c_register_reconfiguration_callback(DDCCIDisplayReconfigurationCallback, NULL);
    atomic_store(&DDCCIDisplayCallbackRegistered, result == ULVO_I2C_SUCCESS);
}

void DDCCIEnsureDisplayCallback(void) {
    (void)pthread_once(&DDCCIDisplayCallbackOnce, DDCCIRegisterDisplayCallback);
}

bool DDCCIHotplugEpochIsValid(uint64_t epoch) {
    if (!atomic_load(&DDCCIDisplayCallbackRegistered) || epoch == 0) return false;
    const uint64_t state = atomic_load(&DDCCIHotplugState);
    /* The whole word is compared, so an epoch passed in with bit 63 set never matches. */
    return (state & DDCCIReconfigurationInProgress) == 0 && state == epoch;
}

bool DDCCISettledHotplugEpoch(uint64_t* epoch) {
    const uint64_t first = atomic_load(&DDCCIHotplugState) & DDCCIEpochMask;
    if (!atomic_load(&DDCCIDisplayCallbackRegistered) || first == 0) return false;
    const uint64_t second = atomic_load(&DDCCIHotplugState);
    if ((second & DDCCIReconfigurationInProgress) != 0 || second != first) return false;
    *epoch = first;
    return true;
}

uint64_t DDCCICurrentHotplugEpoch(void) {
    DDCCIEnsureDisplayCallback();
    if (!atomic_load(&DDCCIDisplayCallbackRegistered)) return 0;
    return atomic_load(&DDCCIHotplugState) & DDCCIEpochMask;
}

uint64_t DDCCIAdvanceHotplugEpoch(void) {
    DDCCIEnsureDisplayCallback();
    if (!atomic_load(&DDCCIDisplayCallbackRegistered)) return 0;
    uint64_t state = atomic_load(&DDCCIHotplugState);
    for (;;) {
        const uint64_t epoch = DDCCINextHotplugEpoch(state);
        /* The progress bit is carried over, otherwise the closing notice still to come would be
           ignored. Advancing during a reconfiguration at 2 gives 3, and closing then gives 4. */
        const uint64_t next = (state & DDCCIReconfigurationInProgress) | epoch;
        if (atomic_compare_exchange_weak(&DDCCIHotplugState, &state, next)) return epoch;
    }
}
