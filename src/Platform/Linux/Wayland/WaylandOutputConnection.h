#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Linux/Wayland/WaylandOutputState.h"

namespace ulvo::platform {

class WaylandClientConnection;
struct WaylandClientLibrary;
// Gives the client library's table, or nothing with the reason in `error` (WaylandClientLibrary.h).
using WaylandClientLibraryLoader = std::function<std::shared_ptr<const WaylandClientLibrary>(std::string* error)>;

// One connection to a Wayland compositor that follows its outputs: the output manager's heads and
// modes (zwlr_output_manager_v1) where the compositor offers it, and wl_output with xdg-output for
// every output it shows. Where the output manager says a head is off but the compositor shows an
// output of that name (some compositors leave heads whose size is set freely, such as headless
// ones, out of the manager's report), the shown output's mode and position are taken.
//
// Not thread-safe: one thread at a time (the display stand-in holds a lock around it). Events are
// read only inside the calls below, never behind the caller's back.
class WaylandOutputConnection {
public:
    // Connects to the compositor listening at `socketPath` and reads its outputs. Nothing, with
    // the reason in `error`, when the client library cannot be loaded (WaylandClientLibrary::shared,
    // or `loadLibrary` where given), no compositor answers there or the connection breaks at once.
    static std::unique_ptr<WaylandOutputConnection> open(const std::string& socketPath, std::string* error,
                                                         const WaylandClientLibraryLoader& loadLibrary = {});
    // As open(), over `client`, a connection already made (to choose the desktop), whose globals
    // it takes as they were announced. Nothing, with the reason in `error`, when it breaks.
    static std::unique_ptr<WaylandOutputConnection> adopt(std::unique_ptr<WaylandClientConnection> client,
                                                          std::string* error);
    ~WaylandOutputConnection();
    WaylandOutputConnection(const WaylandOutputConnection&) = delete;
    WaylandOutputConnection& operator=(const WaylandOutputConnection&) = delete;

    // Reads every event the compositor sent until now (one round trip) and gives the outputs as
    // they are. Nothing once the connection is lost. The first read after opening makes no round
    // trip of its own: opening has just read the outputs, and what changed since has been sent
    // (the compositor tells its clients of every change), so only what arrived is handled.
    std::optional<WaylandOutputSnapshot> read();

    // Sends `settings` (one for every head, as currentWaylandSettings makes them) as one
    // configuration, asks the compositor to test it, and, when that succeeds and `testOnly` is
    // false, sends it again to apply. Waits for the compositor's answers.
    WaylandConfigurationOutcome configure(const std::vector<WaylandHeadSetting>& settings, bool testOnly);

    // For a thread that waits for changes: the connection's descriptor; dispatch() reads what
    // arrived (false once the connection is lost); hasQueuedEvents() says whether events already
    // wait to be handled; changeCount() grows with every set of changes the compositor finished.
    int descriptor() const;
    bool dispatch();
    bool hasQueuedEvents();
    std::uint64_t changeCount() const;

    // Whether the compositor offers the output manager.
    bool offersOutputManagement() const;

    // Colour tables (zwlr_gamma_control_manager_v1), for the output shown under `headName` (a
    // head's name as read() gives it). A control object holds an output's tables exclusively, and
    // the compositor gives the output its own tables back when the object is destroyed: the
    // connection keeps a control only for an output it set tables on, until
    // releaseGammaControls() or its end.
    //
    // The output's table size and what this connection set on it. Without a control of its own,
    // one is made to learn the size and destroyed at once (no table is sent, so nothing changes
    // on screen, and other programs are not kept from the output).
    WaylandGammaState gamma(const std::string& headName);
    // Sets the tables `makeRamps` gives for the output's size (red, green and blue ramps of `size`
    // entries each, in that order), through a control made when there is none. The state after:
    // available with the tables in `loaded`, or why not. A compositor that refuses the tables ends
    // the control, which gives the output its own tables back.
    WaylandGammaState setGamma(const std::string& headName,
                               const std::function<std::vector<std::uint16_t>(std::uint32_t size)>& makeRamps);
    // Destroys every control, so that the compositor gives those outputs their own tables back;
    // the names of those outputs. A later setGamma makes a new control.
    std::vector<std::string> releaseGammaControls();

    struct State;

private:
    explicit WaylandOutputConnection(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace ulvo::platform
