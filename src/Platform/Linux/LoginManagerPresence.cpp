/*
 * Puts one NameHasOwner call to the bus daemon and turns the reply, or the lack of one, into a yes
 * or no.
 */
#include "Platform/Linux/LoginManagerPresence.h"

#include "Platform/Linux/SdBusLibrary.h"

namespace ulvo::platform {

namespace {
// The question is one round trip to the bus daemon itself.
constexpr std::uint64_t loginManagerPresenceTimeoutMicroseconds = 2'000'000;
} // namespace

bool loginManagerAnswers(const std::optional<std::string>& busAddress) {
    const auto library = SdBusLibrary::shared();
    if (!library) return false;
    const auto& bus = *library;
    int result = 0;
    sd_bus* connection = bus.openSystemBus(busAddress, loginManagerPresenceTimeoutMicroseconds, &result);
    if (!connection) return false;

    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    sd_bus_message* reply = nullptr;
    // Starts as yes, so a failed call leaves that answer standing. It is an int because sd-bus
    // stores a boolean of type "b" as an int, which would overrun a C++ bool.
    int owned = 1;
    result = bus.sd_bus_call_method(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", &error, &reply, "s", "org.freedesktop.login1");
    if (result >= 0 && bus.sd_bus_message_read(reply, "b", &owned) < 0) owned = 1;
    // A failed call may leave no reply to release.
    if (reply) bus.sd_bus_message_unref(reply);
    bus.sd_bus_error_free(&error);
    bus.sd_bus_flush_close_unref(connection);
    return owned != 0;
}

} // namespace ulvo::platform
