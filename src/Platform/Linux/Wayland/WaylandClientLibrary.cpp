#include "Platform/Linux/Wayland/WaylandClientLibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace ulvo::platform {

namespace {
// What to do about a library that is missing or too old, for every error below.
constexpr const char* waylandClientInstallAdvice =
    "install libwayland-client0 (1.20 or later), or choose another ULVO_PLATFORM";

template <typename Function>
bool resolveWaylandClientFunction(void* handle, const char* symbol, const std::string& library, Function& function,
                                  std::string* error) {
    ::dlerror();
    function = reinterpret_cast<Function>(::dlsym(handle, symbol));
    if (function) return true;
    if (error)
        *error = "the Wayland client library " + library + " lacks " + symbol + ": " + waylandClientInstallAdvice;
    return false;
}
} // namespace

std::shared_ptr<const WaylandClientLibrary> WaylandClientLibrary::load(const std::string& name, std::string* error) {
    // Local: the interface process may map the library for Qt as well; our lookups stay in this
    // handle and put nothing of it in the process's global scope.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* reason = ::dlerror();
            *error = "cannot load " + name + (reason ? std::string(" (") + reason + ")" : std::string()) + ": " +
                     waylandClientInstallAdvice;
        }
        return nullptr;
    }
    auto table = std::make_shared<WaylandClientLibrary>();
    bool ok = true;
#define ULVO_RESOLVE_WAYLAND_CLIENT(function)                                                                          \
    ok = ok && resolveWaylandClientFunction(handle, #function, name, table->function, error);
    ULVO_WAYLAND_CLIENT_FUNCTIONS(ULVO_RESOLVE_WAYLAND_CLIENT)
#undef ULVO_RESOLVE_WAYLAND_CLIENT
    if (!ok) return nullptr;
    return table;
}

std::shared_ptr<const WaylandClientLibrary> WaylandClientLibrary::shared(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<const WaylandClientLibrary>* table = nullptr;
    static std::string* failure = nullptr;
    std::call_once(once, [] {
        std::string reason;
        table = new std::shared_ptr<const WaylandClientLibrary>(load(fileName, &reason));
        failure = new std::string(std::move(reason));
    });
    if (!*table && error) *error = *failure;
    return *table;
}

void WaylandClientLibrary::send(wl_proxy* proxy, std::uint32_t opcode, std::initializer_list<wl_argument> arguments,
                                std::uint32_t flags) const {
    // A copy: the library takes the arguments as an array it may write (a new object's slot).
    std::vector<wl_argument> values(arguments);
    wl_proxy_marshal_array_flags(proxy, opcode, nullptr, wl_proxy_get_version(proxy), flags, values.data());
}

wl_proxy* WaylandClientLibrary::make(wl_proxy* proxy, std::uint32_t opcode, const wl_interface* interface,
                                     std::uint32_t version, std::initializer_list<wl_argument> arguments) const {
    std::vector<wl_argument> values(arguments);
    return wl_proxy_marshal_array_flags(proxy, opcode, interface, version, 0, values.data());
}

} // namespace ulvo::platform
