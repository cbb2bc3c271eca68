/* Waiting between DDC/CI messages (internal to the library). */
#ifndef DDCCI_SLEEP_H
#define DDCCI_SLEEP_H

#include <stdint.h>

/* Waits through the sleep function in use. */
void DDCCISleepMicroseconds(uint32_t microseconds);

#endif
