#pragma once

// Only the Wayland backends' sources include this header: it carries libwayland-client's types.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wayland-client-core.h>

#include "Platform/Linux/Wayland/WaylandClientLibrary.h"

struct wl_registry;
struct wl_registry_listener;

namespace ulvo::platform {

// One client connection to a Wayland compositor as every backend on Wayland needs it: the client
// library, the display and its registry, with the calls that read and wait for events. The
// connection keeps the registry's globals, so that whoever chose the backend by what the
// compositor offers can hand this same connection to it: a backend follows the globals
// (followGlobals) and binds its objects; it forgets those before this ends.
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

    // The compositor's globals as the registry announced them (until one is removed).
    struct Global {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };
    // Reads the registry's first announcements with one round trip, the first time it is called
    // (later calls make none); false once the connection is lost.
    bool listGlobals();
    // Whether a global of `interface` was announced (after listGlobals, or whatever a backend's
    // reading brought).
    bool offers(std::string_view interface) const;
    // Gives `listener`'s handlers, with `data`, every global announced so far at once and every
    // later announcement and removal. One follower: the backend this connection is for.
    void followGlobals(const wl_registry_listener* listener, void* data);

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
    // Handles the events that have arrived already, without waiting for more; false once the
    // connection is lost.
    bool dispatchArrived();
    // Reads the compositor's state for a backend. Just after opening (`justOpened`, cleared here),
    // whose reading made the round trips, only what has arrived since. Otherwise round trips until
    // the last made no new objects (`madeObjects`, which the backend's handlers set when they make
    // some: those send their first events after the round trip that made them), four at the most.
    // False once the connection is lost.
    bool readSettled(bool& justOpened, bool& madeObjects);

private:
    WaylandClientConnection(std::shared_ptr<const WaylandClientLibrary> library, wl_display* display);
    wl_proxy* bindGlobal(std::uint32_t name, const wl_interface& interface, std::uint32_t version) const;
    static void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version);
    static void removed(void* data, wl_registry* registry, std::uint32_t name);

    std::shared_ptr<const WaylandClientLibrary> library_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    bool globalsListed_ = false;
    const wl_registry_listener* follower_ = nullptr;
    void* followerData_ = nullptr;
};

} // namespace ulvo::platform
