#pragma once

// Only the Wayland backends' sources include this header: it carries libwayland-client's types.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wayland-client-core.h>

#include "Platform/Linux/Wayland/WaylandClientLibrary.h"

struct wl_registry;

namespace ulvo::platform {

// One client connection to a Wayland compositor as every backend on Wayland needs it: the client
// library, the display and its registry, with the calls that read and wait for events. A backend
// adds its own registry listener and the objects it binds; it forgets those before this ends.
//
// Not thread-safe: one thread at a time.
class WaylandClientConnection {
public:
    // Loads the library (WaylandClientLibrary::shared, or `loadLibrary` where given), connects to
    // the compositor listening at `socketPath` and asks for its registry. Nothing, with the reason
    // in `error`, when the library cannot be loaded or no compositor takes the connection there.
    static std::unique_ptr<WaylandClientConnection> open(
        const std::string& socketPath, std::string* error,
        const std::function<std::shared_ptr<const WaylandClientLibrary>(std::string* error)>& loadLibrary = {});
    // Forgets the registry, sends what is still queued (destructor requests of the backend's
    // objects) and disconnects.
    ~WaylandClientConnection();
    WaylandClientConnection(const WaylandClientConnection&) = delete;
    WaylandClientConnection& operator=(const WaylandClientConnection&) = delete;

    const WaylandClientLibrary& library() const { return *library_; }
    wl_display* display() const { return display_; }
    wl_registry* registry() const { return registry_; }

    // Binds the registry's global `name` as `interface` at `version`.
    template <typename Proxy>
    Proxy* bind(std::uint32_t name, const wl_interface& interface, std::uint32_t version) const {
        return reinterpret_cast<Proxy*>(bindGlobal(name, interface, version));
    }

    // Sends what is queued and waits until the compositor has answered it; false once the
    // connection is lost.
    bool roundtrip();
    // For a thread that waits for events: the connection's descriptor; dispatch() reads and handles
    // what arrived (false once the connection is lost); hasQueuedEvents() says whether events
    // already wait to be handled (when not, what is queued to send has been sent).
    int descriptor() const;
    bool dispatch();
    bool hasQueuedEvents();
    void flush();

private:
    WaylandClientConnection(std::shared_ptr<const WaylandClientLibrary> library, wl_display* display);
    wl_proxy* bindGlobal(std::uint32_t name, const wl_interface& interface, std::uint32_t version) const;

    std::shared_ptr<const WaylandClientLibrary> library_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
};

} // namespace ulvo::platform
