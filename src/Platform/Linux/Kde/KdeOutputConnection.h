#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Linux/Kde/KdeOutputState.h"

namespace ulvo::platform {

class WaylandClientConnection;
struct WaylandClientLibrary;

// One connection to KDE's compositor that follows its output devices (kde_output_device_v2 and
// their modes), the desktop's order of outputs (kde_output_order_v1) and sends configurations
// through its output management (kde_output_management_v2).
//
// Not thread-safe: one thread at a time (the backend holds a lock around it). Events are read
// only inside the calls below, never behind the caller's back.
class KdeOutputConnection {
public:
    using LibraryLoader = std::function<std::shared_ptr<const WaylandClientLibrary>(std::string* error)>;

    // Connects to the compositor listening at `socketPath` and reads its devices. Nothing, with the
    // reason in `error`, when the client library cannot be loaded, no compositor answers there or
    // the connection breaks at once.
    static std::unique_ptr<KdeOutputConnection> open(const std::string& socketPath, std::string* error,
                                                     const LibraryLoader& loadLibrary = {});
    // As open(), over `client`, a connection already made (to choose the desktop), whose globals
    // it takes as they were announced. Nothing, with the reason in `error`, when it breaks.
    static std::unique_ptr<KdeOutputConnection> adopt(std::unique_ptr<WaylandClientConnection> client,
                                                      std::string* error);
    ~KdeOutputConnection();
    KdeOutputConnection(const KdeOutputConnection&) = delete;
    KdeOutputConnection& operator=(const KdeOutputConnection&) = delete;

    // Reads every event the compositor sent until now and gives the devices as they are. Nothing
    // once the connection is lost. The first read after opening makes no round trip of its own:
    // opening has just read the devices, and what changed since has been sent (KDE tells its
    // clients of every change), so only what arrived is handled.
    std::optional<KdeOutputSnapshot> read();

    // Sends `configuration` (naming every device, by name and mode index as the last read() gave
    // them) as one output configuration, asks KDE to apply it and waits for its answer.
    KdeConfigurationOutcome configure(const KdeConfiguration& configuration);

    // Whether KDE offers its output management.
    bool offersOutputManagement() const;

    // For a thread that waits for changes: the connection's descriptor; dispatch() reads what
    // arrived (false once the connection is lost); hasQueuedEvents() says whether events already
    // wait to be handled; changeCount() grows with every set of changes KDE finished (a device's
    // or the order's `done`, a device gone).
    int descriptor() const;
    bool dispatch();
    bool hasQueuedEvents();
    std::uint64_t changeCount() const;

    struct State;

private:
    explicit KdeOutputConnection(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace ulvo::platform
