#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ulvo::platform {

class WaylandClientConnection;

// The one connection a process makes to the Wayland compositor while it chooses its desktop:
// whether a compositor answers, and which output protocols it offers (the registry's globals, read
// with one round trip), are asked over it, and the backend chosen then goes on with it instead of
// connecting again. A command thus connects to its compositor once.
//
// Not thread-safe: the choice is made on one thread.
class WaylandCompositorProbe {
public:
    explicit WaylandCompositorProbe(std::string socketPath);
    ~WaylandCompositorProbe();
    WaylandCompositorProbe(const WaylandCompositorProbe&) = delete;
    WaylandCompositorProbe& operator=(const WaylandCompositorProbe&) = delete;

    const std::string& socketPath() const { return socketPath_; }

    // Whether a compositor takes a connection at the socket. Where the client library loads, the
    // connection is kept for the backend; where it does not, the socket is only tried (no Wayland
    // backend could use a connection then).
    bool answers();
    // Whether the compositor offers a global of `interface` (zwlr_output_manager_v1,
    // kde_output_management_v2...). False when no compositor answers or the library is missing.
    bool offers(std::string_view interface);

    // The connection made so far, for the backend chosen; nothing when none was made. Taken once.
    std::unique_ptr<WaylandClientConnection> take();

private:
    bool connect();

    std::string socketPath_;
    std::unique_ptr<WaylandClientConnection> connection_;
    std::optional<bool> answered_;
};

} // namespace ulvo::platform
