#pragma once

#include <optional>
#include <string>

namespace ulvo::platform {

// Whether a login manager answers on the system bus: someone owns org.freedesktop.login1 there.
// `busAddress` as DBUS_SYSTEM_BUS_ADDRESS spells it; nothing or empty: the system's own bus.
// False when the bus cannot be reached, when sd-bus cannot be loaded, or when nobody owns the
// name; true when somebody does, and also when the bus daemon does not answer the question, so
// that words built on a false answer never blame a login manager that may be there. Opens a
// connection of its own and blocks until the answer or the bus's time-out. No Qt, thread-safe.
bool loginManagerAnswers(const std::optional<std::string>& busAddress);

} // namespace ulvo::platform
