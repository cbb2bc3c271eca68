/*
 * Holds one compositor connection and the list of globals announced on it. open() connects and the
 * constructor asks for the registry, but globals arrive only when events are dispatched, so
 * listGlobals() has to succeed before offers() means anything. Registry events update globals_ and
 * then go to the one follower, if set. dispatch() and roundtrip() wait for the compositor;
 * dispatchArrived() does not.
 */
#include "Platform/Linux/Wayland/WaylandClientConnection.h"

#include <algorithm>
#include <utility>
#include <poll.h>
#include <unistd.h>

#include <wayland-client.h>

#include "Platform/Linux/Wayland/WaylandSocket.h"

namespace ulvo::platform {

std::unique_ptr<WaylandClientConnection> WaylandClientConnection::open(
    const std::string& socketPath, std::string* error,
    const std::function<std::shared_ptr<const WaylandClientLibrary>(std::string* error)>& loadLibrary) {
    auto library = loadLibrary ? loadLibrary(error) : WaylandClientLibrary::shared(error);
    if (!library) return nullptr;
    const int fd = connectWaylandSocket(socketPath, error);
    if (fd < 0) return nullptr;
    auto* display = library->wl_display_connect_to_fd(fd);
    if (!display) {
        ::close(fd);
        if (error) *error = "the compositor at " + socketPath + " did not take the connection";
        return nullptr;
    }
    return std::unique_ptr<WaylandClientConnection>(new WaylandClientConnection(std::move(library), display));
}

WaylandClientConnection::WaylandClientConnection(std::shared_ptr<const WaylandClientLibrary> library,
                                                 wl_display* display)
    : library_(std::move(library)), display_(display) {
    auto* proxy = reinterpret_cast<wl_proxy*>(display_);
    registry_ =
        reinterpret_cast<wl_registry*>(library_->make(proxy, WL_DISPLAY_GET_REGISTRY, &wl_registry_interface,
                                                      library_->wl_proxy_get_version(proxy), {waylandNewObject()}));
    // libwayland keeps the pointer to the listener, not a copy, hence static. It also keeps
    // `this`, so the object must stay at its address.
    static const wl_registry_listener keeper = {announced, removed};
    library_->listen(registry_, &keeper, this);
}

void WaylandClientConnection::announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                        std::uint32_t version) {
    auto* connection = static_cast<WaylandClientConnection*>(data);
    connection->globals_.push_back({name, interface ? interface : "", version});
    // Told after globals_ has changed, so a handler that calls offers() already sees the new
    // global.
    if (connection->follower_)
        connection->follower_->global(connection->followerData_, registry, name, interface, version);
}

void WaylandClientConnection::removed(void* data, wl_registry* registry, std::uint32_t name) {
    auto* connection = static_cast<WaylandClientConnection*>(data);
    std::erase_if(connection->globals_, [name](const Global& global) { return global.name == name; });
    if (connection->follower_) connection->follower_->global_remove(connection->followerData_, registry, name);
}

// One roundtrip is enough, as the compositor handles the registry request before it answers the
// later sync. Only success is remembered; after a failure the next call tries again.
bool WaylandClientConnection::listGlobals() {
    if (globalsListed_) return true;
    if (!roundtrip()) return false;
    globalsListed_ = true;
    return true;
}

bool WaylandClientConnection::offers(std::string_view interface) const {
    return std::any_of(globals_.begin(), globals_.end(),
                       [interface](const Global& global) { return global.interface == interface; });
}

// Replays the known globals, then passes on later ones. There is one follower: a second call
// replaces the first, and `listener` and `data` must stay valid as long as events are dispatched.
void WaylandClientConnection::followGlobals(const wl_registry_listener* listener, void* data) {
    follower_ = listener;
    followerData_ = data;
    // A copy: binding may not announce anything, but the follower's handler must not see the list
    // change under it either.
    const auto known = globals_;
    for (const auto& global : known)
        listener->global(data, registry_, global.name, global.interface.c_str(), global.version);
}

WaylandClientConnection::~WaylandClientConnection() {
    // The registry goes before the display it belongs to. library_ is released only after this
    // body, so its functions can still be called here.
    if (registry_) library_->forget(registry_);
    // The destroy and release requests the backend queued reach the compositor before the
    // connection closes.
    library_->wl_display_flush(display_);
    library_->wl_display_disconnect(display_);
}

// The bind request names the interface and version itself, because its new object has no fixed
// type. `version` must not exceed what the compositor announced.
wl_proxy* WaylandClientConnection::bindGlobal(std::uint32_t name, const wl_interface& interface,
                                              std::uint32_t version) const {
    return library_->make(reinterpret_cast<wl_proxy*>(registry_), WL_REGISTRY_BIND, &interface, version,
                          {waylandUint(name), waylandString(interface.name), waylandUint(version), waylandNewObject()});
}

// Waits until the compositor has handled all requests sent so far, running the handlers of the
// events that come in meanwhile.
bool WaylandClientConnection::roundtrip() {
    return library_->wl_display_roundtrip(display_) >= 0;
}

int WaylandClientConnection::descriptor() const {
    return library_->wl_display_get_fd(display_);
}

bool WaylandClientConnection::dispatch() {
    return library_->wl_display_dispatch(display_) >= 0;
}

bool WaylandClientConnection::hasQueuedEvents() {
    // A non-zero result means events are still queued. Otherwise a read is now announced and must
    // be cancelled, or another thread's read would wait for it.
    if (library_->wl_display_prepare_read(display_) != 0) return true;
    library_->wl_display_cancel_read(display_);
    // Sends waiting requests before the caller goes to sleep on the descriptor; unsent, their
    // answers would never wake it.
    library_->wl_display_flush(display_);
    return false;
}

void WaylandClientConnection::flush() {
    library_->wl_display_flush(display_);
}

bool WaylandClientConnection::dispatchArrived() {
    // What was read already is handled first: a read may be prepared only on an empty queue.
    while (library_->wl_display_prepare_read(display_) != 0)
        if (library_->wl_display_dispatch_pending(display_) < 0) return false;
    library_->wl_display_flush(display_);
    pollfd arrived{library_->wl_display_get_fd(display_), POLLIN, 0};
    // The zero time-out only looks, without waiting. The prepared read must end in either a read
    // or a cancel, so both branches settle it.
    if (::poll(&arrived, 1, 0) > 0) {
        if (library_->wl_display_read_events(display_) < 0) return false;
    } else {
        library_->wl_display_cancel_read(display_);
    }
    // Reading only queues the events; their handlers run here.
    return library_->wl_display_dispatch_pending(display_) >= 0;
}

// Right after opening it takes just what has arrived and clears the flag; later calls make at
// least one roundtrip.
bool WaylandClientConnection::readSettled(bool& justOpened, bool& madeObjects) {
    if (std::exchange(justOpened, false)) return dispatchArrived();
    // Objects made by handlers in one round send their details in the next. If round 0 makes some
    // and round 1 none, round 2 stops after two roundtrips; the limit of four ends a chain that
    // keeps growing.
    for (int round = 0; round < 4; ++round) {
        const bool made = std::exchange(madeObjects, false);
        if (round > 0 && !made) break;
        if (!roundtrip()) return false;
    }
    return true;
}

} // namespace ulvo::platform
