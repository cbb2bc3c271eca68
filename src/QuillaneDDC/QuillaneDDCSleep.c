#define _POSIX_C_SOURCE 200809L

#include "QuillaneDDC/QuillaneDDCSleep.h"

#include <errno.h>
#include <stdatomic.h>
#include <time.h>

#include "QuillaneDDC/QuillaneDDC.h"

/* Null (the zero a static starts with) means the default. */
static _Atomic(QuillaneDDCSleepFunction) QuillaneDDCInstalledSleepFunction;

/* Blocks for the whole time, also when a signal interrupts the wait. */
static void QuillaneDDCBlockingSleep(uint32_t microseconds) {
    struct timespec remaining = {
        .tv_sec = (time_t)(microseconds / 1000000u),
        .tv_nsec = (long)(microseconds % 1000000u) * 1000L,
    };
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

void QuillaneDDCSetSleepFunction(QuillaneDDCSleepFunction sleepFunction) {
    atomic_store(&QuillaneDDCInstalledSleepFunction, sleepFunction);
}

void QuillaneDDCSleepMicroseconds(uint32_t microseconds) {
    const QuillaneDDCSleepFunction installed = atomic_load(&QuillaneDDCInstalledSleepFunction);
    (installed ? installed : QuillaneDDCBlockingSleep)(microseconds);
}
