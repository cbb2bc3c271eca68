#pragma once

// Only the Linux backends that speak to the system or session bus include this header: it carries
// sd-bus's types.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <systemd/sd-bus.h>

// Every sd-bus function the backends call.
#define ULVO_SD_BUS_LIBRARY_FUNCTIONS(F)                                                                               \
    F(sd_bus_open_system)                                                                                              \
    F(sd_bus_open_user)                                                                                                \
    F(sd_bus_new)                                                                                                      \
    F(sd_bus_set_address)                                                                                              \
    F(sd_bus_set_bus_client)                                                                                           \
    F(sd_bus_start)                                                                                                    \
    F(sd_bus_set_method_call_timeout)                                                                                  \
    F(sd_bus_flush_close_unref)                                                                                        \
    F(sd_bus_is_open)                                                                                                  \
    F(sd_bus_get_fd)                                                                                                   \
    F(sd_bus_get_events)                                                                                               \
    F(sd_bus_get_unique_name)                                                                                          \
    F(sd_bus_wait)                                                                                                     \
    F(sd_bus_get_timeout)                                                                                              \
    F(sd_bus_process)                                                                                                  \
    F(sd_bus_add_match)                                                                                                \
    F(sd_bus_slot_unref)                                                                                               \
    F(sd_bus_call_method)                                                                                              \
    F(sd_bus_message_read)                                                                                             \
    F(sd_bus_message_read_basic)                                                                                       \
    F(sd_bus_message_enter_container)                                                                                  \
    F(sd_bus_message_exit_container)                                                                                   \
    F(sd_bus_message_peek_type)                                                                                        \
    F(sd_bus_message_skip)                                                                                             \
    F(sd_bus_message_new_method_call)                                                                                  \
    F(sd_bus_message_append)                                                                                           \
    F(sd_bus_message_append_basic)                                                                                     \
    F(sd_bus_message_open_container)                                                                                   \
    F(sd_bus_message_close_container)                                                                                  \
    F(sd_bus_call)                                                                                                     \
    F(sd_bus_get_property_trivial)                                                                                     \
    F(sd_bus_message_unref)                                                                                            \
    F(sd_bus_error_free)

namespace ulvo::platform {

// libsystemd's sd-bus, opened with dlopen on first use, so that a process that never listens to
// the system bus (the command line, the DDC helper, the simulated world) does not map it.
//
// Every function the backends call is a member of this table, named and typed like the function
// itself (the types come from the header, so a mismatch does not compile).
struct SdBusLibrary {
#define ULVO_SD_BUS_MEMBER(name) decltype(&::name) name = nullptr;
    ULVO_SD_BUS_LIBRARY_FUNCTIONS(ULVO_SD_BUS_MEMBER)
#undef ULVO_SD_BUS_MEMBER

    // The process's one table, loaded on the first call (thread-safe; a library that is missing
    // stays missing for the process). Nothing, with the reason in `error`, when the library or
    // one of its functions cannot be found.
    static std::shared_ptr<const SdBusLibrary> shared(std::string* error = nullptr);

    // A connection to the system bus, or to the bus at `address` when one is given (tests run a
    // private bus), with method calls bounded by `callTimeoutMicroseconds`. Nothing, with the
    // negative errno in `result`, when it cannot be made.
    sd_bus* openSystemBus(const std::optional<std::string>& address, std::uint64_t callTimeoutMicroseconds,
                          int* result) const;
    // The same for the user's session bus (the desktop's services), or the bus at `address`.
    sd_bus* openSessionBus(const std::optional<std::string>& address, std::uint64_t callTimeoutMicroseconds,
                           int* result) const;
};

// Milliseconds until sd-bus's next deadline (sd_bus_get_timeout: CLOCK_MONOTONIC, microseconds;
// UINT64_MAX for none), for poll: -1 without a deadline, at most a minute.
int sdBusPollTimeout(std::uint64_t deadlineMicroseconds);

} // namespace ulvo::platform
