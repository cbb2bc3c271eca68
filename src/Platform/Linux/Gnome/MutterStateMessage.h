#pragma once

#include <optional>

#include "Platform/Linux/Gnome/MutterDisplayState.h"
#include "Platform/Linux/SdBusLibrary.h"

namespace ulvo::platform {

// GetCurrentState's answer in `message`, read from where the message stands (a reply arrives at
// its start) as GNOME's documented layout: the serial, the monitors with their modes, the logical
// monitors and the properties. Properties it does not know, and values of other types under the
// names it knows, are passed over. Nothing when the message is not such an answer; whatever
// GNOME (or what answers in its name) sends is read only as far as the message goes.
std::optional<MutterDisplayState> readMutterStateMessage(const SdBusLibrary& bus, sd_bus_message* message);

} // namespace ulvo::platform
