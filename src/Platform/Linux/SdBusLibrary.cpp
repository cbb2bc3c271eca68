/*
 * Loads sd-bus from libsystemd at run time into a table of function pointers and opens bus
 * connections through that table. SdBusLibrary::shared() builds the table once per process and
 * hands the same one, or the same failure text, to every caller. openSystemBus() and
 * openSessionBus() differ only in one flag passed to openSdBus(), which counts only when no
 * address is given. sdBusPollTimeout() stands apart: it turns an sd-bus deadline into a poll
 * timeout and needs no table.
 */
#include "Platform/Linux/SdBusLibrary.h"

#include <dlfcn.h>
#include <time.h>
#include <mutex>

namespace ulvo::platform {

namespace {

constexpr const char* sdBusLibraryName = "libsystemd.so.0";

std::shared_ptr<const SdBusLibrary> loadSdBusLibrary(std::string& error) {
    // Never closed: the table is the process's for the rest of its life.
    void* handle = ::dlopen(sdBusLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() may return null, and building a std::string from null is undefined, so the
        // reason is added only when there is one.
        const char* reason = ::dlerror();
        error = std::string("the system bus library ") + sdBusLibraryName + " cannot be loaded" +
                (reason ? std::string(" (") + reason + ")" : std::string());
        return nullptr;
    }
    auto table = std::make_shared<SdBusLibrary>();
    bool complete = true;
// Expands to one lookup per listed function. After the first failure `complete` turns the
// remaining lookups into no-ops, so `error` names the first missing function and is not
// overwritten.
#define ULVO_RESOLVE_SD_BUS(name)                                                                                      \
    if (complete) {                                                                                                    \
        ::dlerror();                                                                                                   \
        table->name = reinterpret_cast<decltype(table->name)>(::dlsym(handle, #name));                                 \
        if (!table->name) {                                                                                            \
            error = std::string("the system bus library ") + sdBusLibraryName + " lacks " + #name;                     \
            complete = false;                                                                                          \
        }                                                                                                              \
    }
    ULVO_SD_BUS_LIBRARY_FUNCTIONS(ULVO_RESOLVE_SD_BUS)
#undef ULVO_RESOLVE_SD_BUS
    if (!complete) return nullptr;
    return table;
}

} // namespace

std::shared_ptr<const SdBusLibrary> SdBusLibrary::shared(std::string* error) {
    static std::once_flag once;
    // Held through raw pointers that are never deleted, so no static destructor frees the table
    // while other code still uses it at exit.
    static std::shared_ptr<const SdBusLibrary>* table = nullptr;
    static std::string* failure = nullptr;
    std::call_once(once, [] {
        std::string reason;
        table = new std::shared_ptr<const SdBusLibrary>(loadSdBusLibrary(reason));
        failure = new std::string(std::move(reason));
    });
    if (!*table && error) *error = *failure;
    return *table;
}

namespace {

sd_bus* openSdBus(const SdBusLibrary& bus, const std::optional<std::string>& address, bool session,
                  std::uint64_t callTimeoutMicroseconds, int* result) {
    sd_bus* connection = nullptr;
    int status = 0;
    if (address && !address->empty()) {
        status = bus.sd_bus_new(&connection);
        if (status >= 0) status = bus.sd_bus_set_address(connection, address->c_str());
        // Makes sd-bus introduce itself with Hello, as a message bus requires; it has to be set
        // before the connection starts.
        if (status >= 0) status = bus.sd_bus_set_bus_client(connection, 1);
        if (status >= 0) status = bus.sd_bus_start(connection);
    } else {
        status = session ? bus.sd_bus_open_user(&connection) : bus.sd_bus_open_system(&connection);
    }
    if (result) *result = status;
    if (status < 0) {
        // A failure after sd_bus_new() leaves a connection object behind, which has to be released
        // here because the caller gets only null.
        if (connection) bus.sd_bus_flush_close_unref(connection);
        return nullptr;
    }
    bus.sd_bus_set_method_call_timeout(connection, callTimeoutMicroseconds);
    return connection;
}

} // namespace

sd_bus* SdBusLibrary::openSystemBus(const std::optional<std::string>& address, std::uint64_t callTimeoutMicroseconds,
                                    int* result) const {
    return openSdBus(*this, address, false, callTimeoutMicroseconds, result);
}

sd_bus* SdBusLibrary::openSessionBus(const std::optional<std::string>& address, std::uint64_t callTimeoutMicroseconds,
                                     int* result) const {
    return openSdBus(*this, address, true, callTimeoutMicroseconds, result);
}

int sdBusPollTimeout(std::uint64_t deadlineMicroseconds) {
    if (deadlineMicroseconds == UINT64_MAX) return -1;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nowMicroseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    if (deadlineMicroseconds <= nowMicroseconds) return 0;
    // Rounds up: 1 microsecond left gives (1 + 999) / 1000 = 1 ms, where plain division would give
    // 0 and make the caller poll in a busy loop until the deadline.
    const auto milliseconds = (deadlineMicroseconds - nowMicroseconds + 999) / 1000;
    // The cap also keeps the value within int; a caller woken after a minute simply asks again.
    return milliseconds > 60'000 ? 60'000 : static_cast<int>(milliseconds);
}

} // namespace ulvo::platform
