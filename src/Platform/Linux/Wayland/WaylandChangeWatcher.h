#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Platform/Shared/DescriptorWatchThread.h"

namespace ulvo::platform {

// A thread with a compositor connection of its own that calls `onChange` after every set of
// changes the compositor finishes. `Connection` is a backend's connection: descriptor(),
// dispatch() (false once the connection is lost), hasQueuedEvents() and changeCount(), which grows
// with every finished set of changes. The watch ends when the connection is lost.
template <typename Connection>
class WaylandChangeWatcher {
public:
    using Opener = std::function<std::shared_ptr<Connection>()>;

    WaylandChangeWatcher(Opener open, std::function<void()> onChange)
        : open_(std::move(open)), onChange_(std::move(onChange)) {}

    // False when no connection could be made.
    bool start() {
        return thread_.start([this]() -> std::optional<DescriptorWatchThread::Watch> {
            std::shared_ptr<Connection> connection = open_();
            if (!connection) return std::nullopt;
            // The thread keeps copies: it may outlive this watcher when stopped from inside onChange.
            return DescriptorWatchThread::Watch{
                connection->descriptor(),
                [connection, onChange = onChange_, seen = connection->changeCount()](short) mutable {
                    if (!connection->dispatch()) return false;
                    if (connection->changeCount() != seen) {
                        seen = connection->changeCount();
                        onChange();
                    }
                    return true;
                },
                [connection] { return connection->hasQueuedEvents(); }, [connection]() mutable { connection.reset(); }};
        });
    }

    void stop() { thread_.stop(); }

private:
    Opener open_;
    std::function<void()> onChange_;
    DescriptorWatchThread thread_;
};

} // namespace ulvo::platform
