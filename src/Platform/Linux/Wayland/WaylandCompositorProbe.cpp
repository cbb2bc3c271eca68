/*
 * Opens one compositor connection on first need, answers the questions about it from that
 * connection or the remembered answer, and gives it up through take().
 */
#include "Platform/Linux/Wayland/WaylandCompositorProbe.h"

#include "Platform/Linux/Wayland/WaylandClientConnection.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"

namespace ulvo::platform {

WaylandCompositorProbe::WaylandCompositorProbe(std::string socketPath) : socketPath_(std::move(socketPath)) {}

WaylandCompositorProbe::~WaylandCompositorProbe() = default;

bool WaylandCompositorProbe::connect() {
    if (connection_) return true;
    // Only a remembered no stops here. After take(), or after offers() dropped a lost connection,
    // answered_ is still true, so the next offers() connects anew.
    if (answered_ && !*answered_) return false;
    connection_ = WaylandClientConnection::open(socketPath_, nullptr);
    if (connection_) answered_ = true;
    return connection_ != nullptr;
}

bool WaylandCompositorProbe::answers() {
    if (answered_) return *answered_;
    if (connect()) return true;
    // Without the client library only the socket can be tried.
    answered_ = !WaylandClientLibrary::shared(nullptr) && waylandCompositorAnswers(socketPath_);
    // Either answer is kept: a no recorded here also keeps connect() from trying again.
    return *answered_;
}

bool WaylandCompositorProbe::offers(std::string_view interface) {
    if (!connect()) return false;
    if (!connection_->listGlobals()) {
        connection_.reset();
        return false;
    }
    return connection_->offers(interface);
}

std::unique_ptr<WaylandClientConnection> WaylandCompositorProbe::take() {
    return std::move(connection_);
}

} // namespace ulvo::platform
