/*
 * Keeps the process-wide epoch that tells whether a resolved monitor path is still current. One
 * atomic word holds the epoch and the in-progress flag, so a single load sees both at the same
 * moment; notices and explicit advances change it by compare-and-exchange. Until the one-time
 * subscription to notices has succeeded no epoch is valid, so QuillaneDDCEnsureDisplayCallback
 * must run before the checks.
 */
#include "QuillaneDDC/QuillaneDDCHotplug.h"

#include <pthread.h>

#include "Platform/ulvo_i2c.h"
#include "QuillaneDDC/QuillaneDDC.h"

_Atomic uint64_t QuillaneDDCHotplugState = 1;
atomic_bool QuillaneDDCDisplayCallbackRegistered = false;

static pthread_once_t QuillaneDDCDisplayCallbackOnce = PTHREAD_ONCE_INIT;

uint64_t QuillaneDDCNextHotplugEpoch(uint64_t epoch) {
    /* Dropping the flag lets callers pass the whole state word. The epoch wraps to 1, as 0 means
       no epoch. */
    epoch &= QuillaneDDCEpochMask;
    return epoch == QuillaneDDCEpochMask ? 1 : epoch + 1;
}

/*
 * A reconfiguration arrives as one opening notice per display followed by one
 * closing notice per display. Only the first opening notice and the first
 * closing notice count, so one reconfiguration advances the epoch exactly
 * twice however many displays it touches.
 */
static void QuillaneDDCDisplayReconfigurationCallback(uint32_t displayID, uint32_t flags, void* userInfo) {
    (void)displayID;
    (void)userInfo;
    const bool opening = (flags & ULVO_I2C_BEGIN_CONFIGURATION_FLAG) != 0;
    uint64_t state = atomic_load(&QuillaneDDCHotplugState);
    for (;;) {
        const bool inProgress = (state & QuillaneDDCReconfigurationInProgress) != 0;
        /* An opening notice during a reconfiguration, or a closing one outside it, changes
           nothing. From epoch 1, two opening notices give 2 with the flag set and two closing ones
           give 3 without it, so a path resolved at 1 is refused from the first notice on. */
        if (opening == inProgress) return;
        const uint64_t epoch = QuillaneDDCNextHotplugEpoch(state);
        const uint64_t next = opening ? (epoch | QuillaneDDCReconfigurationInProgress) : epoch;
        if (atomic_compare_exchange_weak(&QuillaneDDCHotplugState, &state, next)) return;
    }
}

static void QuillaneDDCRegisterDisplayCallback(void) {
    const int32_t result = ulvo_i2c_register_reconfiguration_callback(QuillaneDDCDisplayReconfigurationCallback, NULL);
    /* A failure lasts for the process, since pthread_once does not run this again. */
    atomic_store(&QuillaneDDCDisplayCallbackRegistered, result == ULVO_I2C_SUCCESS);
}

void QuillaneDDCEnsureDisplayCallback(void) {
    (void)pthread_once(&QuillaneDDCDisplayCallbackOnce, QuillaneDDCRegisterDisplayCallback);
}

bool QuillaneDDCHotplugEpochIsValid(uint64_t epoch) {
    if (!atomic_load(&QuillaneDDCDisplayCallbackRegistered) || epoch == 0) return false;
    const uint64_t state = atomic_load(&QuillaneDDCHotplugState);
    return (state & QuillaneDDCReconfigurationInProgress) == 0 && state == epoch;
}

bool QuillaneDDCSettledHotplugEpoch(uint64_t* epoch) {
    const uint64_t first = atomic_load(&QuillaneDDCHotplugState) & QuillaneDDCEpochMask;
    if (!atomic_load(&QuillaneDDCDisplayCallbackRegistered) || first == 0) return false;
    /* The mask took the flag off the first load; comparing it with a whole second load catches
       both a reconfiguration in progress and an advance in between. */
    const uint64_t second = atomic_load(&QuillaneDDCHotplugState);
    if ((second & QuillaneDDCReconfigurationInProgress) != 0 || second != first) return false;
    *epoch = first;
    return true;
}

uint64_t QuillaneDDCCurrentHotplugEpoch(void) {
    QuillaneDDCEnsureDisplayCallback();
    if (!atomic_load(&QuillaneDDCDisplayCallbackRegistered)) return 0;
    return atomic_load(&QuillaneDDCHotplugState) & QuillaneDDCEpochMask;
}

uint64_t QuillaneDDCAdvanceHotplugEpoch(void) {
    QuillaneDDCEnsureDisplayCallback();
    if (!atomic_load(&QuillaneDDCDisplayCallbackRegistered)) return 0;
    uint64_t state = atomic_load(&QuillaneDDCHotplugState);
    for (;;) {
        const uint64_t epoch = QuillaneDDCNextHotplugEpoch(state);
        /* Keeping the flag lets the coming closing notice still count: 2 in progress becomes 3 in
           progress, then 4 when it ends. */
        const uint64_t next = (state & QuillaneDDCReconfigurationInProgress) | epoch;
        if (atomic_compare_exchange_weak(&QuillaneDDCHotplugState, &state, next)) return epoch;
    }
}
