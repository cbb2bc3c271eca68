#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Platform/Linux/Wayland/WaylandOutputConnection.h"

namespace ulvo::platform {

// The one connection to the compositor that a process's displays and colour tables go over, so
// that a command reaching both connects once. Opened when first used where none was handed in,
// and opened again by the use after one that found it lost.
//
// Thread-safe: one use at a time holds the connection (the lock is the use's).
class WaylandSharedConnection {
public:
    // `opened`, where given, is a connection to `socketPath` already made (the desktop's choice
    // made it); `loadLibrary` as for WaylandOutputConnection::open.
    explicit WaylandSharedConnection(std::string socketPath, std::unique_ptr<WaylandOutputConnection> opened = nullptr,
                                     WaylandClientLibraryLoader loadLibrary = {});
    ~WaylandSharedConnection();
    WaylandSharedConnection(const WaylandSharedConnection&) = delete;
    WaylandSharedConnection& operator=(const WaylandSharedConnection&) = delete;

    const std::string& socketPath() const { return socketPath_; }

    // The connection, held by one caller while this lives.
    class Use {
    public:
        // The connection, opened when none is open; nothing when no compositor answers.
        WaylandOutputConnection* connection();
        // The connection when one is open; never opens one.
        WaylandOutputConnection* ifOpen() const { return shared_.connection_.get(); }
        // Lets go of a connection the compositor closed (a call on it said so): the next use opens
        // a new one. Whatever it held with the compositor went with it.
        void dropLost() { shared_.connection_.reset(); }

    private:
        friend class WaylandSharedConnection;
        explicit Use(WaylandSharedConnection& shared) : shared_(shared), lock_(shared.mutex_) {}
        WaylandSharedConnection& shared_;
        std::unique_lock<std::mutex> lock_;
    };
    Use use() { return Use(*this); }

private:
    const std::string socketPath_;
    const WaylandClientLibraryLoader loadLibrary_;
    std::mutex mutex_;
    std::unique_ptr<WaylandOutputConnection> connection_;
};

} // namespace ulvo::platform
