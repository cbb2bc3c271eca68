#pragma once

#include <cstdint>

// Direct access to the library's process-wide hot-plug state, for tests that
// need an epoch near its wrap or a failed callback registration.
extern "C" {
std::uint64_t ddc_test_hotplug_state(void);
void ddc_test_replace_hotplug_state(std::uint64_t state);
void ddc_test_set_callback_registered(bool registered);
}
