/* Compiled as C, so it also shows that the public header is plain C. */
#include <stdatomic.h>
#include <stdbool.h>
#include <stdint.h>

#include "DDCCI/DDCCI.h"
#include "DDCCI/DDCCIHotplug.h"

uint64_t ddc_test_hotplug_state(void);
void ddc_test_replace_hotplug_state(uint64_t state);
void ddc_test_set_callback_registered(bool registered);

uint64_t ddc_test_hotplug_state(void) {
    return atomic_load(&DDCCIHotplugState);
}

void ddc_test_replace_hotplug_state(uint64_t state) {
    /* Registration happens on first use; make sure it is behind us. */
    (void)DDCCICurrentHotplugEpoch();
    atomic_store(&DDCCIHotplugState, state);
}

void ddc_test_set_callback_registered(bool registered) {
    (void)DDCCICurrentHotplugEpoch();
    atomic_store(&DDCCIDisplayCallbackRegistered, registered);
}
