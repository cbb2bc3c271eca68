/*
 * Opens the shared compositor connection on demand: a Use holds the mutex for its whole life, and
 * its connection() fills the empty slot that later calls and later Uses find filled.
 */
#include "Platform/Linux/Wayland/WaylandSharedConnection.h"

namespace ulvo::platform {

WaylandSharedConnection::WaylandSharedConnection(std::string socketPath,
                                                 std::unique_ptr<WaylandOutputConnection> opened,
                                                 WaylandClientLibraryLoader loadLibrary)
    : socketPath_(std::move(socketPath)), loadLibrary_(std::move(loadLibrary)), connection_(std::move(opened)) {}

WaylandSharedConnection::~WaylandSharedConnection() = default;

WaylandOutputConnection* WaylandSharedConnection::Use::connection() {
    // A failed open leaves the pointer null, so the next call tries again.
    if (!shared_.connection_)
        shared_.connection_ = WaylandOutputConnection::open(shared_.socketPath_, nullptr, shared_.loadLibrary_);
    return shared_.connection_.get();
}

} // namespace ulvo::platform
