#pragma once

#include <mutex>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Linux/Gnome/MutterDisplayState.h"

namespace ulvo::platform {

// How ApplyMonitorsConfig applies a configuration: check it only, apply it until GNOME's own
// confirmation runs out or the next change (while a confirm-or-revert countdown runs), or apply
// it and keep it for the next session.
enum class MutterApplyMethod : std::uint32_t { verify = 0, temporary = 1, persistent = 2 };

enum class MutterCallOutcome {
    done,
    // GNOME does not let other programs change the displays (ApplyMonitorsConfigAllowed).
    notAllowed,
    // The configuration quoted a serial GNOME has moved past: the displays changed meanwhile.
    staleConfiguration,
    notAdjacent,
    invalidMode,
    // Any other configuration GNOME refused.
    refused,
    // Nobody owns org.gnome.Mutter.DisplayConfig on the session bus.
    serviceMissing,
    // The service left the bus before it answered.
    serviceGone,
    // No answer within the call's deadline.
    noAnswer,
    // The session bus itself cannot be reached (or sd-bus cannot be loaded).
    busUnreachable,
    // An answer of another shape than GNOME's.
    unreadableAnswer,
};

// A D-Bus failure in words that say what to do. `errorName` and `errorMessage` are the bus
// error's (empty when there was none), `result` the negative errno sd-bus returned.
struct MutterCallProblem {
    MutterCallOutcome outcome = MutterCallOutcome::done;
    std::string problem;
    bool operator==(const MutterCallProblem&) const = default;
};
MutterCallProblem mutterCallProblem(const std::string& errorName, const std::string& errorMessage, int result);

struct MutterStateRead {
    std::optional<MutterDisplayState> state;
    MutterCallOutcome outcome = MutterCallOutcome::done;
    std::string problem;
};

struct MutterAllowedRead {
    // Absent when it could not be read; true when GNOME does not have the property (older GNOME
    // let every program apply).
    std::optional<bool> allowed;
    MutterCallOutcome outcome = MutterCallOutcome::done;
    std::string problem;
};

struct MutterApplyResult {
    MutterCallOutcome outcome = MutterCallOutcome::done;
    std::string problem;
    // After a stale serial: the state read again, so that the caller can show what is there now
    // and build its change on it. Nothing when it could not be read.
    std::optional<MutterDisplayState> stateReadAgain;
    bool applied() const { return outcome == MutterCallOutcome::done; }
};

class MutterMonitorsChangedWatch;

// A client of GNOME's display service, org.gnome.Mutter.DisplayConfig on the session bus, through
// sd-bus (opened with dlopen on first use). The calls of every client in the process share one
// connection per bus (a watch has one of its own, read on its thread), made on the first call and
// made again after the bus closed it; each call is bounded by the call deadline, so no call hangs
// on a service that does not answer. The calls may be made from any thread, and take turns. It never calls GetCrtcGamma or SetCrtcGamma: GNOME's night light writes the
// same tables, nothing gives them back when Ulvo ends, and a compositor that ends itself on them
// takes a Wayland session with it.
class MutterDisplayConfigClient {
public:
    static constexpr std::uint64_t defaultCallTimeoutMicroseconds = 5'000'000;

    // `busAddress`: the bus to use instead of the user's session bus (tests run a private one).
    explicit MutterDisplayConfigClient(std::optional<std::string> busAddress = std::nullopt,
                                       std::uint64_t callTimeoutMicroseconds = defaultCallTimeoutMicroseconds);

    // Whether the service is on the bus; `problem` says why not.
    MutterCallProblem servicePresence() const;
    MutterStateRead readState() const;
    MutterAllowedRead applyAllowed() const;
    // Applies `config` with `method`. Asks first whether GNOME allows it (an answer of false
    // refuses without applying). `basedOn` is the state the configuration was made from: when
    // given, the state is read again first and a configuration that changed meanwhile (another
    // program applied one, which GNOME's serial does not show) is not overwritten. On a stale
    // configuration, by either check, nothing is changed and the state read again is returned.
    MutterApplyResult apply(const MutterMonitorsConfig& config, MutterApplyMethod method,
                            const MutterDisplayState* basedOn = nullptr) const;

    // Calls `onChanged` on a thread of the watch's own whenever GNOME says its monitors changed
    // (MonitorsChanged), when the service appears on or leaves the bus, and once when the watch
    // loses the bus itself. The watch is listening when this returns (a change made after it is
    // never missed); it stops when destroyed, and calls nothing after that.
    std::unique_ptr<MutterMonitorsChangedWatch> watchMonitorsChanged(std::function<void()> onChanged) const;

private:
    std::optional<std::string> busAddress_;
    std::uint64_t callTimeoutMicroseconds_;
};

class MutterMonitorsChangedWatch {
public:
    ~MutterMonitorsChangedWatch();
    MutterMonitorsChangedWatch(const MutterMonitorsChangedWatch&) = delete;
    MutterMonitorsChangedWatch& operator=(const MutterMonitorsChangedWatch&) = delete;

    // Empty while it listens; why it does not (it could not subscribe, or lost the bus).
    std::string problem() const;

private:
    friend class MutterDisplayConfigClient;
    struct Connection;
    MutterMonitorsChangedWatch() = default;
    void run();

    std::unique_ptr<Connection> connection_;
    std::function<void()> onChanged_;
    int stopFd_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string problem_;
};

} // namespace ulvo::platform
