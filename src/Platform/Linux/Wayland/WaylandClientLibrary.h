#pragma once

// Only the Wayland backend's sources include this header: it carries libwayland-client's types.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include <wayland-client-core.h>

// Every libwayland-client function the backend calls.
#define ULVO_WAYLAND_CLIENT_FUNCTIONS(F)                                                                               \
    F(wl_display_connect_to_fd)                                                                                        \
    F(wl_display_disconnect)                                                                                           \
    F(wl_display_roundtrip)                                                                                            \
    F(wl_display_dispatch)                                                                                             \
    F(wl_display_dispatch_pending)                                                                                     \
    F(wl_display_read_events)                                                                                          \
    F(wl_display_get_fd)                                                                                               \
    F(wl_display_prepare_read)                                                                                         \
    F(wl_display_cancel_read)                                                                                          \
    F(wl_display_flush)                                                                                                \
    F(wl_proxy_marshal_array_flags)                                                                                    \
    F(wl_proxy_add_listener)                                                                                           \
    F(wl_proxy_destroy)                                                                                                \
    F(wl_proxy_get_version)

namespace ulvo::platform {

// libwayland-client, opened with dlopen when the Wayland backend is chosen, so that a process on
// another backend (and every command-line run and DDC helper) neither maps it nor libffi behind it.
//
// The library is reached only through this table: the functions are named and typed like the
// library's own (the types come from its header, so a mismatch does not compile). The protocols'
// interface descriptions, wl_output's and wl_registry's included, are generated into our own code,
// so no data of the library is needed either. The generated headers' inline request functions call
// the library by name and must not be used (the executable does not link the library, so a call
// to one fails to link); requests go through send() and make() instead, with the opcodes and
// argument order of the generated headers.
struct WaylandClientLibrary {
#define ULVO_WAYLAND_CLIENT_MEMBER(name) decltype(&::name) name = nullptr;
    ULVO_WAYLAND_CLIENT_FUNCTIONS(ULVO_WAYLAND_CLIENT_MEMBER)
#undef ULVO_WAYLAND_CLIENT_MEMBER

    // The library's run-time name, so that only the run-time package is needed.
    static constexpr const char* fileName = "libwayland-client.so.0";

    // The process's one table, loaded on the first call (thread-safe; later calls give the same
    // answer, so a missing library stays missing for the process). Nothing, with what is missing
    // and what to install in `error`, when the library or one of its functions cannot be found.
    static std::shared_ptr<const WaylandClientLibrary> shared(std::string* error = nullptr);

    // Loads a table of its own from the library file `name`, for tests. The library stays loaded
    // for the rest of the process: proxies made through it may outlive the table's last owner.
    static std::shared_ptr<const WaylandClientLibrary> load(const std::string& name, std::string* error);

    // Sends request `opcode` on `proxy`, which makes no object, with `arguments` in the request's
    // order. `flags` is 0 or WL_MARSHAL_FLAG_DESTROY (a destructor request: the proxy is gone after).
    void send(wl_proxy* proxy, std::uint32_t opcode, std::initializer_list<wl_argument> arguments,
              std::uint32_t flags = 0) const;
    // Sends request `opcode`, which makes an object of `interface` at `version`, and gives the new
    // proxy (nothing when the request could not be sent). The new object's slot in `arguments` is
    // newObject().
    wl_proxy* make(wl_proxy* proxy, std::uint32_t opcode, const wl_interface* interface, std::uint32_t version,
                   std::initializer_list<wl_argument> arguments) const;

    // Adds `listener` (a generated *_listener struct) for `proxy`'s events, with `data` given to
    // every handler.
    template <typename Proxy, typename Listener>
    void listen(Proxy* proxy, const Listener* listener, void* data) const {
        wl_proxy_add_listener(reinterpret_cast<wl_proxy*>(proxy),
                              reinterpret_cast<void (**)(void)>(const_cast<Listener*>(listener)), data);
    }

    // Forgets a proxy without a request (for interfaces whose destructor sends nothing).
    template <typename Proxy>
    void forget(Proxy* proxy) const {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(proxy));
    }
};

// Request arguments, by the signature letter they fill.
inline wl_argument waylandInt(std::int32_t value) {
    wl_argument argument{};
    argument.i = value;
    return argument;
}
inline wl_argument waylandUint(std::uint32_t value) {
    wl_argument argument{};
    argument.u = value;
    return argument;
}
inline wl_argument waylandFixed(wl_fixed_t value) {
    wl_argument argument{};
    argument.f = value;
    return argument;
}
inline wl_argument waylandString(const char* value) {
    wl_argument argument{};
    argument.s = value;
    return argument;
}
// A file descriptor; the library sends a duplicate, so the caller still closes its own.
inline wl_argument waylandFd(std::int32_t value) {
    wl_argument argument{};
    argument.h = value;
    return argument;
}
template <typename Proxy>
wl_argument waylandObject(Proxy* value) {
    wl_argument argument{};
    argument.o = reinterpret_cast<wl_object*>(value);
    return argument;
}
// The slot of the object a request makes; the library fills it in.
inline wl_argument waylandNewObject() {
    wl_argument argument{};
    argument.o = nullptr;
    return argument;
}

} // namespace ulvo::platform
