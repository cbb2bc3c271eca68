/* Waiting between DDC/CI messages (internal to the library). */
#ifndef QUILLANE_DDC_SLEEP_H
#define QUILLANE_DDC_SLEEP_H

#include <stdint.h>

/* Waits through the sleep function in use. */
void QuillaneDDCSleepMicroseconds(uint32_t microseconds);

#endif
