#define _POSIX_C_SOURCE 200809L

#include "DDCCI/DDCCISleep.h"

#include <errno.h>
#include <stdatomic.h>
#include <time.h>

#include "DDCCI/DDCCI.h"

/* Null (the zero a static starts with) means the default. */
static _Atomic(DDCCISleepFunction) DDCCIInstalledSleepFunction;

/* Blocks for the whole time, also when a signal interrupts the wait. */
static void DDCCIBlockingSleep(uint32_t microseconds) {
    struct timespec remaining = {
        .tv_sec = (time_t)(microseconds / 1000000u),
        .tv_nsec = (long)(microseconds % 1000000u) * 1000L,
    };
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

void DDCCISetSleepFunction(DDCCISleepFunction sleepFunction) {
    atomic_store(&DDCCIInstalledSleepFunction, sleepFunction);
}

void DDCCISleepMicroseconds(uint32_t microseconds) {
    const DDCCISleepFunction installed = atomic_load(&DDCCIInstalledSleepFunction);
    (installed ? installed : DDCCIBlockingSleep)(microseconds);
}
