#include "Services/DDC/Controller/DDCController.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "Models/DDC/DDCResultCodeMessage.h"
#include "Models/HardwareAccessMessage.h"
#include "Foundation/BackgroundExecutor.h"

namespace ulvo {

namespace {

constexpr std::int32_t statusSuccess = 0;
constexpr std::int32_t statusNoConnection = -2;
constexpr std::int32_t statusHelperTimedOut = -1000;
// The codes of a monitor that cannot be reached at all (no service, no bus, a bus that would not
// open): where this user's access to the buses may be the reason.
constexpr std::int32_t statusNoBus = -3;
constexpr std::int32_t statusOpenFailed = -4;

template <typename T>
PendingResult<T> resolved(T value) {
    const PendingResult<T> result;
    result.resolve(std::move(value));
    return result;
}

// The answer to `source`, turned into another type once it arrives.
template <typename Source, typename Target>
PendingResult<Target> then(const PendingResult<Source>& source, std::function<Target(const Source&)> transform) {
    const PendingResult<Target> target;
    source.onResolved(
        [target, transform = std::move(transform)](const Source& value) { target.resolve(transform(value)); });
    return target;
}

// The value read back, or the error of a failed read: a helper that ran out of time is told apart
// from every other code, which travels as its text.
DDCControlResult readResult(const DDCTransportReadResult& read, DDCVCPCode code,
                            const std::function<std::string(std::int32_t)>& describe) {
    if (read.status == statusSuccess) {
        return DDCControlValue{code, read.current, read.maximum};
    }
    if (read.status == statusHelperTimedOut) {
        return DDCControllerError::operationTimedOut();
    }
    return DDCControllerError::transport(describe(read.status));
}

// The snapshot of a probe that failed as a whole: nothing counted, only why.
DDCSnapshot failedProbeSnapshot(DisplayID displayID, std::string reason) {
    DDCSnapshot snapshot;
    snapshot.displayID = displayID;
    snapshot.lastError = std::move(reason);
    return snapshot;
}

// The controllers whose operations this thread is answering right now (their callers' handlers run
// here): a shutdown from one of those handlers cannot wait for the operation that called it.
thread_local std::vector<const void*> ddcControllersAnsweringOnThisThread;

DDCSnapshot probeSnapshotOrFailure(const DDCOperationResult<DDCSnapshot>& result, DisplayID displayID) {
    if (const auto* snapshot = std::get_if<DDCSnapshot>(&result)) {
        return *snapshot;
    }
    // The error's own text: a connection that changed under the probe says so, a cancelled
    // probe says that.
    return failedProbeSnapshot(displayID, failureDescription(result).value_or(std::string()));
}

} // namespace

struct DDCController::Core : std::enable_shared_from_this<DDCController::Core> {
    std::shared_ptr<DDCTransporting> transport;
    AccessDiagnosis accessDiagnosis;
    std::shared_ptr<DDCConnectionLaneRegistry> laneRegistry;
    std::shared_ptr<Executor> taskPool;
    // Set when the pool is the controller's own, so that it can be shut down with it.
    std::shared_ptr<BackgroundExecutor> ownPool;

    // The operations under way (from their start until their callers have heard the answer) and
    // the calls that touch the transport, so that a shutdown can wait for them.
    mutable std::mutex activityMutex;
    mutable std::condition_variable activityEnded;
    mutable std::size_t activeOperations = 0;
    mutable bool shutDown = false;
    // Cancelled by the shutdown: every operation stops at its next check.
    const CancellationToken stopping;

    // Counts one more operation under way; false, counting nothing, once the shutdown has begun.
    bool enterActivity() const {
        std::lock_guard lock(activityMutex);
        if (shutDown) return false;
        ++activeOperations;
        return true;
    }
    void leaveActivity() const {
        {
            std::lock_guard lock(activityMutex);
            --activeOperations;
        }
        activityEnded.notify_all();
    }

    // A call that touches the transport on the caller's thread, counted while it runs.
    class Activity {
    public:
        explicit Activity(const Core& core) : core_(core), entered_(core.enterActivity()) {}
        ~Activity() {
            if (entered_) core_.leaveActivity();
        }
        Activity(const Activity&) = delete;
        Activity& operator=(const Activity&) = delete;
        // False once the controller has shut down: the call must leave the transport alone.
        explicit operator bool() const { return entered_; }

    private:
        const Core& core_;
        const bool entered_;
    };

    // Runs `answer` (which resolves an operation's answer, and so its callers' handlers) as the
    // last step of that operation, which then ends.
    void answerThenLeave(const std::function<void()>& answer) const {
        struct Answering {
            const void* core;
            explicit Answering(const void* answering) : core(answering) {
                ddcControllersAnsweringOnThisThread.push_back(core);
            }
            ~Answering() {
                auto& answering = ddcControllersAnsweringOnThisThread;
                answering.erase(std::find(answering.begin(), answering.end(), core));
            }
            Answering(const Answering&) = delete;
            Answering& operator=(const Answering&) = delete;
        };
        {
            const Answering answering(this);
            answer();
        }
        leaveActivity();
    }

    // The text of a result code; a monitor that cannot be reached because this user may not use
    // its bus is told which file, why and what to do instead of being sent to check the cable.
    std::string describe(std::int32_t status) const {
        if (const auto problem = accessProblem(status)) return hardwareAccessMessage(*problem);
        return message(status);
    }

    // The access problem behind a code that may mean this user cannot reach the monitor, when
    // the platform finds one; nothing otherwise.
    std::optional<platform::AccessProblem> accessProblem(std::int32_t status) const {
        if ((status == statusNoConnection || status == statusNoBus || status == statusOpenFailed) && accessDiagnosis) {
            return accessDiagnosis();
        }
        return std::nullopt;
    }

    // The availability of a transport answer, its failure marked when it is about access.
    DDCAvailability availabilityOf(std::int32_t status, std::uint32_t busCount) const {
        if (auto problem = accessProblem(status)) {
            auto words = hardwareAccessMessage(*problem);
            return DDCAvailability{false, busCount, std::move(words), std::move(problem)};
        }
        return DDCAvailability{status == statusSuccess, busCount, message(status)};
    }

    // A check in which no code answered and the bus itself would not open or was not there (the
    // transport found the display's bus, but every transaction failed before reaching the monitor):
    // when access is why, the check failed as a whole for that reason, and no code was refused
    // by the monitor.
    void markAccessFailure(DDCSnapshot& snapshot, const std::optional<std::int32_t>& unreachedStatus) const {
        if (!snapshot.values.empty() || !unreachedStatus) return;
        if (auto problem = accessProblem(*unreachedStatus)) {
            snapshot.unsupported.clear();
            snapshot.lastError = hardwareAccessMessage(*problem);
            snapshot.hardwareAccessProblem = std::move(problem);
        }
    }

    std::function<std::string(std::int32_t)> describer() const {
        return [core = shared_from_this()](std::int32_t status) { return core->describe(status); };
    }

    // Refuses every later operation, cancels those under way and returns once none of them runs
    // any more (each stops at its next check; a transaction already on the wire runs to its own
    // limit). From a handler that hears one of this controller's answers it returns at once
    // instead: the thread it runs on is one of those it would wait for.
    void shutdown() const {
        // Cancelled first, so that whoever finds the controller refusing knows that nothing under
        // way goes on past its next check.
        stopping.cancel();
        {
            std::lock_guard lock(activityMutex);
            shutDown = true;
        }
        const auto& answering = ddcControllersAnsweringOnThisThread;
        if (std::find(answering.begin(), answering.end(), static_cast<const void*>(this)) != answering.end()) return;
        // The starts still queued see the shutdown and answer at once.
        if (ownPool) ownPool->shutdown();
        {
            std::unique_lock lock(activityMutex);
            activityEnded.wait(lock, [&] { return activeOperations == 0; });
        }
        // The lanes' threads end too, so that none outlives what its operations used.
        laneRegistry->shutdown();
    }

    // Starts `body` on the task pool; answers `refused` when the pool no longer takes work or the
    // controller has shut down. The operation counts as under way until its callers have heard
    // the answer.
    template <typename T>
    PendingResult<T> start(T refused, std::function<void(const PendingResult<T>&)> body) const {
        const PendingResult<T> answer;
        if (!enterActivity()) {
            answer.resolve(std::move(refused));
            return answer;
        }
        const PendingResult<T> reached;
        reached.onResolved([answer, core = shared_from_this()](const T& value) {
            core->answerThenLeave([&] { answer.resolve(value); });
        });
        if (!taskPool->execute([reached, refused, core = shared_from_this(), body = std::move(body)] {
                if (core->stopping.isCancelled()) {
                    reached.resolve(refused);
                    return;
                }
                body(reached);
            })) {
            reached.resolve(std::move(refused));
        }
        return answer;
    }

    // Runs `operation` on the lane of the context's physical connection and gives the lane back
    // once it has ended, before anyone hears the result.
    template <typename T>
    PendingResult<DDCOperationResult<T>> perform(
        const DDCConnectionContext& context, const CancellationToken& cancellation,
        std::function<DDCOperationResult<T>(const DDCCancellationFlag&)> operation) const {
        if (cancellation.isCancelled() || stopping.isCancelled()) {
            return resolved<DDCOperationResult<T>>(DDCCancellationError{});
        }
        if (context.token.hotplugEpoch == 0) {
            return resolved<DDCOperationResult<T>>(DDCControllerError::connectionChanged());
        }
        // The caller's cancellation or the controller's shutdown, whichever comes first.
        const CancellationToken either;
        auto forwarding = std::make_shared<std::vector<CancellationRegistration>>();
        forwarding->push_back(cancellation.onCancel([either] { either.cancel(); }));
        forwarding->push_back(stopping.onCancel([either] { either.cancel(); }));
        const auto lane = laneRegistry->borrowSynchronously(context.exclusionKey);
        const PendingResult<DDCOperationResult<T>> answer;
        lane->template perform<T>(either, std::move(operation))
            .onResolved([answer, registry = laneRegistry, lane, key = context.exclusionKey,
                         forwarding](const DDCOperationResult<T>& result) {
                for (auto& registration : *forwarding) registration.remove();
                registry->returnLane(lane, key);
                answer.resolve(result);
            });
        return answer;
    }

    // Availability of a display whose connection could not be resolved. It still goes through a
    // lane, one of its own that never meets a real registry identifier, so that the question is
    // asked no more than once at a time per display.
    PendingResult<DDCAvailability> unavailableDisplay(DisplayID displayID,
                                                      const CancellationToken& cancellation) const {
        const auto epoch = transport->currentHotplugEpoch();
        const auto unresolved = ~static_cast<std::uint64_t>(displayID);
        const auto context = DDCConnectionContext::make(displayID, DDCConnectionToken{unresolved, epoch});
        auto availability =
            perform<DDCAvailability>(context, cancellation,
                                     [core = shared_from_this(), displayID](
                                         const DDCCancellationFlag& flag) -> DDCOperationResult<DDCAvailability> {
                                         if (flag.isSet()) {
                                             return DDCCancellationError{};
                                         }
                                         const auto answer = core->transport->availability(displayID);
                                         return core->availabilityOf(answer.status, answer.busCount);
                                     });
        return then<DDCOperationResult<DDCAvailability>, DDCAvailability>(
            availability, [](const DDCOperationResult<DDCAvailability>& result) {
                if (const auto* value = std::get_if<DDCAvailability>(&result)) {
                    return *value;
                }
                return DDCAvailability{false, 0, failureDescription(result).value_or(std::string())};
            });
    }

    // The probe of a display with `body` run on its lane, or, without a connection, the snapshot
    // of the unresolved display's availability.
    PendingResult<DDCSnapshot> probe(
        DisplayID displayID, const CancellationToken& cancellation,
        std::function<DDCOperationResult<DDCSnapshot>(const DDCConnectionContext&, const DDCCancellationFlag&)> body)
        const {
        return start<DDCSnapshot>(
            failedProbeSnapshot(displayID, DDCCancellationError{}.description()),
            [core = shared_from_this(), displayID, cancellation,
             body = std::move(body)](const PendingResult<DDCSnapshot>& answer) {
                const auto context = core->transport->connectionContext(displayID);
                if (!context) {
                    core->unavailableDisplay(displayID, cancellation)
                        .onResolved([answer, displayID](const DDCAvailability& availability) {
                            DDCSnapshot snapshot;
                            snapshot.displayID = displayID;
                            snapshot.busCount = availability.busCount;
                            snapshot.lastError = availability.message;
                            snapshot.hardwareAccessProblem = availability.hardwareAccessProblem;
                            answer.resolve(std::move(snapshot));
                        });
                    return;
                }
                core->perform<DDCSnapshot>(
                        *context, cancellation,
                        [body, context = *context](const DDCCancellationFlag& flag) { return body(context, flag); })
                    .onResolved([answer, displayID](const DDCOperationResult<DDCSnapshot>& result) {
                        answer.resolve(probeSnapshotOrFailure(result, displayID));
                    });
            });
    }

    // Resolves the display's connection (none answers `noConnection`, a context that `accept`
    // refuses answers `refused`) and runs `operation` on its lane.
    PendingResult<DDCControlResult> onConnection(
        DisplayID displayID, const CancellationToken& cancellation, std::function<DDCControllerError()> noConnection,
        std::function<bool(const DDCConnectionContext&)> accept, DDCControllerError refused,
        std::function<DDCControlResult(const DDCConnectionContext&, const DDCCancellationFlag&)> operation) const {
        return start<DDCControlResult>(
            DDCCancellationError{},
            [core = shared_from_this(), displayID, cancellation, noConnection = std::move(noConnection),
             accept = std::move(accept), refused = std::move(refused),
             operation = std::move(operation)](const PendingResult<DDCControlResult>& answer) {
                const auto context = core->transport->connectionContext(displayID);
                if (!context) {
                    answer.resolve(noConnection());
                    return;
                }
                if (accept && !accept(*context)) {
                    answer.resolve(refused);
                    return;
                }
                core->perform<DDCControlValue>(*context, cancellation,
                                               [operation, context = *context](const DDCCancellationFlag& flag) {
                                                   return operation(context, flag);
                                               })
                    .onResolved([answer](const DDCControlResult& result) { answer.resolve(result); });
            });
    }

    // One Set VCP Feature transaction followed by a read of the same code.
    DDCControlResult writeWithReadBack(const DDCConnectionContext& context, DDCVCPCode code, std::uint16_t value,
                                       const DDCCancellationFlag& flag) const {
        if (flag.isSet()) {
            return DDCCancellationError{};
        }
        const auto status = transport->write(context, code, value);
        if (status == statusHelperTimedOut) {
            return DDCControllerError::operationTimedOut();
        }
        if (status != statusSuccess) {
            return DDCControllerError::transport(describe(status));
        }
        if (flag.isSet()) {
            return DDCCancellationError{};
        }
        return readResult(transport->read(context, code), code, describer());
    }
};

DDCController::DDCController(std::shared_ptr<DDCTransporting> transport,
                             std::shared_ptr<DDCConnectionLaneRegistry> laneRegistry,
                             std::shared_ptr<Executor> taskPool, AccessDiagnosis accessDiagnosis)
    : core_(std::make_shared<Core>()) {
    core_->transport = std::move(transport);
    core_->accessDiagnosis = std::move(accessDiagnosis);
    core_->laneRegistry = laneRegistry ? std::move(laneRegistry) : std::make_shared<DDCConnectionLaneRegistry>();
    if (taskPool) {
        core_->taskPool = std::move(taskPool);
    } else {
        core_->ownPool = std::make_shared<BackgroundExecutor>("ddc-controller");
        core_->taskPool = core_->ownPool;
    }
}

DDCController::~DDCController() {
    shutdown();
}

void DDCController::shutdown() {
    core_->shutdown();
}

const std::shared_ptr<DDCTransporting>& DDCController::transport() const {
    return core_->transport;
}

const std::shared_ptr<DDCConnectionLaneRegistry>& DDCController::laneRegistry() const {
    return core_->laneRegistry;
}

std::string DDCController::message(std::int32_t status) {
    return ddcResultCodeMessage(status);
}

const std::string& DDCController::noAnsweringControlMessage() {
    static const std::string text = "모니터 설정 연결은 있지만 응답한 항목이 없습니다.";
    return text;
}

DDCSnapshot DDCController::brightnessProbeSnapshot(DisplayID displayID, const DDCAvailability& availability,
                                                   const std::optional<DDCControlValue>& value,
                                                   const std::optional<std::string>& readError) {
    DDCSnapshot snapshot;
    snapshot.displayID = displayID;
    snapshot.busCount = availability.busCount;
    if (!availability.isTransportAvailable) {
        snapshot.lastError = availability.message;
        snapshot.hardwareAccessProblem = availability.hardwareAccessProblem;
    } else if (value) {
        snapshot.values.emplace(DDCVCPCode::brightness, *value);
    } else {
        snapshot.unsupported.emplace(DDCVCPCode::brightness,
                                     readError.value_or("이 모니터는 밝기 항목에 응답하지 않습니다."));
        snapshot.lastError = noAnsweringControlMessage();
    }
    return snapshot;
}

template <typename Probe>
PendingResult<DDCSnapshot> DDCController::probeOnConnection(DisplayID displayID, const CancellationToken& cancellation,
                                                            Probe probe) {
    return core_->probe(displayID, cancellation,
                        [transport = core_->transport, core = core_,
                         probe = std::move(probe)](const DDCConnectionContext& context,
                                                   const DDCCancellationFlag& flag) -> DDCOperationResult<DDCSnapshot> {
                            if (flag.isSet()) {
                                return DDCCancellationError{};
                            }
                            return probe(transport, core, context, flag);
                        });
}

PendingResult<DDCSnapshot> DDCController::probe(DisplayID displayID, const CancellationToken& cancellation) {
    return probeOnConnection(
        displayID, cancellation,
        [displayID](const auto& transport, const auto& core, const DDCConnectionContext& context,
                    const DDCCancellationFlag& flag) -> DDCOperationResult<DDCSnapshot> {
            const auto availability = transport->availability(context);
            DDCSnapshot snapshot;
            snapshot.displayID = displayID;
            snapshot.busCount = availability.busCount;
            if (availability.status != statusSuccess) {
                const auto described = core->availabilityOf(availability.status, availability.busCount);
                snapshot.lastError = described.message;
                snapshot.hardwareAccessProblem = described.hardwareAccessProblem;
                return snapshot;
            }
            // A code that fails, times out or meets a changed connection does not
            // end the probe: every code gets its own answer.
            std::optional<std::int32_t> unreachedStatus;
            for (const auto code : ddcVCPCodeProbeOrder) {
                if (flag.isSet()) {
                    return DDCCancellationError{};
                }
                const auto read = transport->read(context, code);
                if (read.status == statusSuccess) {
                    snapshot.values.emplace(code, DDCControlValue{code, read.current, read.maximum});
                } else {
                    snapshot.unsupported.emplace(code, message(read.status));
                    if (read.status == statusNoBus || read.status == statusOpenFailed) unreachedStatus = read.status;
                }
            }
            if (snapshot.values.empty()) {
                snapshot.lastError = noAnsweringControlMessage();
            }
            core->markAccessFailure(snapshot, unreachedStatus);
            return snapshot;
        });
}

PendingResult<DDCSnapshot> DDCController::probeBrightness(DisplayID displayID, const CancellationToken& cancellation) {
    return probeOnConnection(
        displayID, cancellation,
        [displayID](const auto& transport, const auto& core, const DDCConnectionContext& context,
                    const DDCCancellationFlag& flag) -> DDCOperationResult<DDCSnapshot> {
            const auto answer = transport->availability(context);
            const auto availability = core->availabilityOf(answer.status, answer.busCount);
            if (!availability.isTransportAvailable) {
                return brightnessProbeSnapshot(displayID, availability, std::nullopt, std::nullopt);
            }
            if (flag.isSet()) {
                return DDCCancellationError{};
            }
            const auto read = transport->read(context, DDCVCPCode::brightness);
            if (read.status == statusSuccess) {
                return brightnessProbeSnapshot(displayID, availability,
                                               DDCControlValue{DDCVCPCode::brightness, read.current, read.maximum},
                                               std::nullopt);
            }
            auto snapshot = brightnessProbeSnapshot(displayID, availability, std::nullopt, message(read.status));
            if (read.status == statusNoBus || read.status == statusOpenFailed) {
                core->markAccessFailure(snapshot, read.status);
            }
            return snapshot;
        });
}

PendingResult<DDCControlResult> DDCController::read(DisplayID displayID, DDCVCPCode code,
                                                    const CancellationToken& cancellation) {
    const auto core = core_;
    return core_->onConnection(
        displayID, cancellation, [core] { return DDCControllerError::transport(core->describe(statusNoConnection)); },
        nullptr, DDCControllerError::connectionChanged(),
        [core, code](const DDCConnectionContext& context, const DDCCancellationFlag& flag) -> DDCControlResult {
            if (flag.isSet()) {
                return DDCCancellationError{};
            }
            return readResult(core->transport->read(context, code), code, core->describer());
        });
}

PendingResult<DDCControlResult> DDCController::write(DisplayID displayID, DDCVCPCode code, std::uint16_t value,
                                                     const CancellationToken& cancellation) {
    const auto core = core_;
    return core_->onConnection(
        displayID, cancellation, [core] { return DDCControllerError::transport(core->describe(statusNoConnection)); },
        nullptr, DDCControllerError::connectionChanged(),
        [core, code, value](const DDCConnectionContext& context, const DDCCancellationFlag& flag) {
            return core->writeWithReadBack(context, code, value, flag);
        });
}

PendingResult<DDCControlResult> DDCController::write(DisplayID displayID, const DDCConnectionToken& expectedToken,
                                                     DDCVCPCode code, std::uint16_t value,
                                                     const CancellationToken& cancellation) {
    const auto core = core_;
    return core_->onConnection(
        displayID, cancellation, [] { return DDCControllerError::connectionChanged(); },
        [expectedToken](const DDCConnectionContext& context) { return context.token == expectedToken; },
        DDCControllerError::connectionChanged(),
        [core, code, value](const DDCConnectionContext& context, const DDCCancellationFlag& flag) {
            return core->writeWithReadBack(context, code, value, flag);
        });
}

std::optional<DDCConnectionToken> DDCController::currentConnectionToken(DisplayID displayID) {
    const Core::Activity activity(*core_);
    if (!activity) return std::nullopt;
    if (const auto context = core_->transport->connectionContext(displayID)) {
        return context->token;
    }
    return std::nullopt;
}

bool DDCController::isConnectionTokenCurrent(const DDCConnectionToken& token) {
    const Core::Activity activity(*core_);
    return activity && token.hotplugEpoch != 0 && token.hotplugEpoch == core_->transport->currentHotplugEpoch();
}

std::optional<platform::AccessProblem> DDCController::unreachableAccessProblem() {
    if (!core_->accessDiagnosis) {
        return std::nullopt;
    }
    return core_->accessDiagnosis();
}

void DDCController::invalidateConnectionTokens() {
    const Core::Activity activity(*core_);
    if (activity) core_->transport->advanceHotplugEpoch();
}

} // namespace ulvo
