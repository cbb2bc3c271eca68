#include "Platform/Linux/SdBusLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace ulvo::platform {

namespace {

constexpr const char* sdBusLibraryName = "libsystemd.so.0";

std::shared_ptr<const SdBusLibrary> loadSdBusLibrary(std::string& error) {
    // Never closed: the table is the process's for the rest of its life.
    void* handle = ::dlopen(sdBusLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error = std::string("the system bus library ") + sdBusLibraryName + " cannot be loaded" +
                (reason ? std::string(" (") + reason + ")" : std::string());
        return nullptr;
    }
    auto table = std::make_shared<SdBusLibrary>();
    bool complete = true;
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

sd_bus* SdBusLibrary::openSystemBus(const std::optional<std::string>& address, std::uint64_t callTimeoutMicroseconds,
                                    int* result) const {
    sd_bus* connection = nullptr;
    int status = 0;
    if (address && !address->empty()) {
        status = sd_bus_new(&connection);
        if (status >= 0) status = sd_bus_set_address(connection, address->c_str());
        if (status >= 0) status = sd_bus_set_bus_client(connection, 1);
        if (status >= 0) status = sd_bus_start(connection);
    } else {
        status = sd_bus_open_system(&connection);
    }
    if (result) *result = status;
    if (status < 0) {
        if (connection) sd_bus_flush_close_unref(connection);
        return nullptr;
    }
    sd_bus_set_method_call_timeout(connection, callTimeoutMicroseconds);
    return connection;
}

} // namespace ulvo::platform
