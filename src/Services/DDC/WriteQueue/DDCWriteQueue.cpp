/*
 * Carries out monitor control writes one at a time per lane, a lane being a display with its
 * optional connection token. A submitted write waits under its lane and control key, where a newer
 * one for the same key replaces it. The lane's worker takes waiting writes in turn, races each
 * against a time limit, checks the value read back and pauses before the next. A time-out blocks
 * the lane, and its waiting and new writes fail until it is free again. The queue's tables are
 * touched only by operations on the main thread, so they need no lock.
 */
#include "Services/DDC/WriteQueue/DDCWriteQueue.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "Models/UUID.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/WriteQueue/DDCWriteQueueError.h"
#include "Services/DDC/WriteQueue/DDCWriteQueueKeys.h"
#include "Services/DDC/WriteQueue/DDCWriteRaceResult.h"

namespace ulvo {

namespace {

// What a timed write hands the worker: the value read back, or why the write failed.
using TimedWriteOutcome = std::variant<DDCControlValue, DDCWriteQueueError>;

// The token is part of the lane, so a block left behind by one connection does not hold up writes
// to the same display under another token.
DDCWriteLaneKey laneOf(const DDCWriteRequest& request) {
    return {request.key.displayID, request.connectionToken};
}

DDCWriteResult resultFor(const DDCWriteRequest& request, DDCWriteResultOutcome outcome,
                         std::optional<DDCWriteFailureCategory> failureCategory) {
    return {request.id,         request.key,    request.rawValue, request.kind, request.connectionToken,
            std::move(outcome), failureCategory};
}

DDCWriteResult failedResult(const DDCWriteRequest& request, const DDCWriteQueueError& error) {
    return resultFor(request, DDCWriteResultOutcome::failed(error.errorDescription()), error.failureCategory());
}

} // namespace

// Holds everything the queue does, apart from the DDCWriteQueue object itself. Timers, running
// writes and posted tasks keep it alive through shared pointers, so writes that are already
// waiting are still carried out and answered after the DDCWriteQueue has been destroyed. The main
// queue is held by reference and has to outlive all of that.
class DDCWriteQueue::State : public std::enable_shared_from_this<State> {
public:
    using Operation = std::function<void(State&)>;

    // An empty `sleep` is replaced by one that runs on the main queue. The cast gives null for a
    // writer that cannot pin a connection, and startWrite then uses the plain write.
    State(std::shared_ptr<DDCWriting> writer, MainQueue& mainQueue, double minimumWriteSpacing,
          double brightnessHotKeyMinimumWriteSpacing, double writeTimeout, double settlingTimeout,
          DDCWriteQueueSleep sleep)
        : writer_(std::move(writer)), connectionAwareWriter_(dynamic_cast<DDCConnectionAwareWriting*>(writer_.get())),
          mainQueue_(mainQueue), minimumWriteSpacing_(minimumWriteSpacing),
          brightnessHotKeyMinimumWriteSpacing_(brightnessHotKeyMinimumWriteSpacing), writeTimeout_(writeTimeout),
          settlingTimeout_(settlingTimeout), sleep_(sleep ? std::move(sleep) : mainQueueSleep(mainQueue)) {}

    // Runs `operation` inside the queue: at once on the main thread, otherwise as a main-queue
    // task.
    void run(Operation operation) {
        if (mainQueue_.isCurrent()) {
            // Here the operation and its answers are finished before run returns, so a caller's
            // result may already be resolved when it gets it.
            perform(operation);
        } else {
            post(std::move(operation));
        }
    }

    // Runs `operation` inside the queue as a task of its own.
    void post(Operation operation) {
        mainQueue_.post([self = shared_from_this(), operation = std::move(operation)] { self->perform(operation); });
    }

    void submit(const DDCWriteRequest& request, const CancellationToken& cancellation,
                const PendingResult<DDCWriteResult>& caller) {
        // A submission from another thread arrives here later than it was made, and its token may
        // have been cancelled in between.
        if (cancellation.isCancelled()) {
            answer(caller, failedResult(request, DDCWriteQueueError::cancelled()));
            return;
        }
        enqueue(request, caller);
    }

    // Withdraws a write only while it is still waiting. One already handed to the writer is no
    // longer in the table and runs to its end. The identifier is compared because the key may
    // belong to a newer request by now: if a write of 40 was replaced by one of 60, cancelling the
    // first finds the second's identifier and leaves it alone.
    void cancelPending(const DDCWriteRequest& request) {
        const auto waiting = pendingWrites_.find({laneOf(request), request.key});
        if (waiting == pendingWrites_.end() || waiting->second.request.id != request.id) {
            return;
        }
        // The lane's order keeps the key; the worker skips keys with nothing waiting.
        const auto write = std::move(waiting->second);
        pendingWrites_.erase(waiting);
        answer(write.caller, failedResult(write.request, DDCWriteQueueError::cancelled()));
    }

    void waitUntilDisplayUnblocked(const DDCWriteLaneKey& lane, const CancellationToken& cancellation,
                                   const PendingResult<DDCDisplayUnblockResult>& caller) {
        // A free lane answers at once, even when the token is already cancelled.
        if (!isBlocked(lane)) {
            answer(caller, DDCDisplayUnblockResult::unblocked);
            return;
        }
        const auto waiterID = UUID::random();
        const std::weak_ptr<State> weakSelf = weak_from_this();
        // The handler holds the state weakly, so a token that lives long does not keep the queue
        // alive. It only posts, since a cancellation may come from any thread.
        const auto registration =
            std::make_shared<CancellationRegistration>(cancellation.onCancel([weakSelf, lane, waiterID] {
                if (const auto self = weakSelf.lock()) {
                    self->post([lane, waiterID](State& state) { state.cancelDisplayUnblockedWaiter(lane, waiterID); });
                }
            }));
        caller.onResolved([registration](DDCDisplayUnblockResult) { registration->remove(); });
        // Covers a token cancelled before the waiter is listed. The task posted by the handler
        // then finds no such waiter and does nothing, so the caller is answered once.
        if (cancellation.isCancelled()) {
            answer(caller, DDCDisplayUnblockResult::unavailable);
            return;
        }
        displayUnblockedWaiters_[lane].push_back({waiterID, caller});
    }

private:
    struct PendingWrite {
        DDCWriteRequest request;
        PendingResult<DDCWriteResult> caller;
    };

    struct UnblockWaiter {
        UUID id;
        PendingResult<DDCDisplayUnblockResult> caller;
    };

    using WriteCompletion = std::function<void(State&, const TimedWriteOutcome&)>;

    // Every operation passes through here, which is what guarantees that the answers it collected
    // are handed out.
    void perform(const Operation& operation) {
        operation(*this);
        deliverAnswers();
    }

    // Callers are answered only once the operation has left the state consistent, so that a
    // caller who submits again from its answer finds the queue as it is now.
    template <typename T>
    void answer(const PendingResult<T>& caller, T value) {
        answers_.push_back([caller, value = std::move(value)] { caller.resolve(value); });
    }

    // Each batch is moved out before it is delivered, because a callback may enter the queue again
    // on this thread. The nested operation then adds to an empty list and delivers its own
    // answers, without disturbing the loop over this batch.
    void deliverAnswers() {
        while (!answers_.empty()) {
            auto batch = std::move(answers_);
            answers_.clear();
            for (const auto& deliver : batch) {
                deliver();
            }
        }
    }

    // A lane can be blocked for two reasons at once, and is free only when neither table lists it:
    // when the settling timer ends first, the abandoned write still holds the lane.
    bool isBlocked(const DDCWriteLaneKey& lane) const {
        return settlingTokenByLane_.contains(lane) || timedOutPhysicalWriteLeaseByLane_.contains(lane);
    }

    void enqueue(const DDCWriteRequest& request, const PendingResult<DDCWriteResult>& caller) {
        const auto lane = laneOf(request);
        if (isBlocked(lane)) {
            answer(caller, failedResult(request, DDCWriteQueueError::settling()));
            return;
        }
        const DDCWritePendingKey key{lane, request.key};
        // Suppose brightness 40 and then contrast 10 wait in a lane, and brightness 60 arrives:
        // the write of 40 is answered as superseded by 60, the order stays as it was, and 60 goes
        // out before contrast.
        if (const auto waiting = pendingWrites_.find(key); waiting != pendingWrites_.end()) {
            // The replacement takes the replaced write's place in the lane's order.
            answer(waiting->second.caller,
                   resultFor(waiting->second.request, DDCWriteResultOutcome::supersededBy(request.rawValue),
                             std::nullopt));
            waiting->second = PendingWrite{request, caller};
        } else {
            // The key may already be in the order from a withdrawn write. The new write is then
            // taken at that earlier place, and the second entry is skipped later.
            pendingOrderByLane_[lane].push_back(key);
            pendingWrites_.emplace(key, PendingWrite{request, caller});
        }
        ensureWorker(lane);
    }

    void ensureWorker(const DDCWriteLaneKey& lane) {
        // The insertion fails when the lane already has a worker, so two workers never drain one
        // lane and its writes never overlap.
        if (activeLaneWorkers_.insert(lane).second) {
            startWorker(lane);
        }
    }

    // Starts a worker when a lane may have been left with keys but nobody to take them: after a
    // block has ended or a worker has stopped.
    void ensureWorkerIfNeeded(const DDCWriteLaneKey& lane) {
        if (isBlocked(lane) || activeLaneWorkers_.contains(lane)) {
            return;
        }
        const auto order = pendingOrderByLane_.find(lane);
        if (order == pendingOrderByLane_.end() || order->second.empty()) {
            return;
        }
        activeLaneWorkers_.insert(lane);
        startWorker(lane);
    }

    void startWorker(const DDCWriteLaneKey& lane) {
        // The first round is a task of its own, so writes submitted in a row from one main-thread
        // task can still replace each other before any is sent.
        post([lane](State& state) { state.drain(lane); });
    }

    void stopWorker(const DDCWriteLaneKey& lane) {
        // The mark has to go first, as ensureWorkerIfNeeded does nothing for a lane that still has
        // a worker.
        activeLaneWorkers_.erase(lane);
        ensureWorkerIfNeeded(lane);
    }

    // One round of the lane's worker: takes the next waiting write unless the lane is blocked. The
    // lane's state is read again every round, since anything may have happened during the write
    // and the pause.
    void drain(const DDCWriteLaneKey& lane) {
        // A worker whose write timed out ends here if the lane is still blocked after the pause.
        // The next accepted write starts a new one.
        if (isBlocked(lane)) {
            stopWorker(lane);
            return;
        }
        auto next = nextPendingWrite(lane);
        if (!next) {
            stopWorker(lane);
            return;
        }
        // Copied, because the write itself is moved into the completion in the same call that
        // takes the request.
        const auto request = next->request;
        writeWithTimeout(request, [lane, write = std::move(*next)](State& state, const TimedWriteOutcome& outcome) {
            state.finishWorkerWrite(lane, write, outcome);
        });
    }

    void finishWorkerWrite(const DDCWriteLaneKey& lane, const PendingWrite& write, const TimedWriteOutcome& outcome) {
        if (const auto* value = std::get_if<DDCControlValue>(&outcome)) {
            answer(write.caller, resultFor(write.request, DDCWriteResultOutcome::applied(*value), std::nullopt));
        } else {
            answer(write.caller, failedResult(write.request, std::get<DDCWriteQueueError>(outcome)));
        }
        // The pause follows every write, failed or not; the worker keeps its lane meanwhile.
        const double spacing = write.request.kind == DDCWriteRequestKind::brightnessHotKey
                                   ? brightnessHotKeyMinimumWriteSpacing_
                                   : minimumWriteSpacing_;
        // The length of the pause depends on the write that has just ended, not on the one that
        // comes next. Its token is a fresh one that nobody cancels, so the worker always gets its
        // next round.
        sleep_(spacing, CancellationToken()).onResolved([self = shared_from_this(), lane](SleepResult) {
            self->post([lane](State& state) { state.drain(lane); });
        });
    }

    // Takes the first key in the lane's order that still has a write waiting, dropping the stale
    // keys before it. Nothing is returned when none is left, and an order that has run empty is
    // removed from the table.
    std::optional<PendingWrite> nextPendingWrite(const DDCWriteLaneKey& lane) {
        const auto orderEntry = pendingOrderByLane_.find(lane);
        if (orderEntry == pendingOrderByLane_.end()) {
            return std::nullopt;
        }
        auto& order = orderEntry->second;
        while (!order.empty()) {
            const auto key = order.front();
            order.pop_front();
            // Once extracted, the write can no longer be replaced or withdrawn; a newer one for
            // the same key waits its turn behind it.
            if (auto waiting = pendingWrites_.extract(key)) {
                if (order.empty()) {
                    pendingOrderByLane_.erase(orderEntry);
                }
                return std::move(waiting.mapped());
            }
        }
        pendingOrderByLane_.erase(orderEntry);
        return std::nullopt;
    }

    // The physical write, outside the queue. Its transaction is never cancelled.
    PendingResult<DDCWriteRaceResult> startWrite(const DDCWriteRequest& request) {
        const PendingResult<DDCWriteRaceResult> ended;
        try {
            PendingResult<DDCControlResult> written;
            if (connectionAwareWriter_) {
                // A writer that can pin the connection never writes to whatever happens to be
                // connected now.
                if (!request.connectionToken) {
                    ended.resolve({DDCWriteRaceResult::Failure{DDCControllerError::connectionChanged().description()}});
                    return ended;
                }
                written = connectionAwareWriter_->write(request.key.displayID, *request.connectionToken,
                                                        request.key.code, request.rawValue, CancellationToken());
            } else {
                written =
                    writer_->write(request.key.displayID, request.key.code, request.rawValue, CancellationToken());
            }
            written.onResolved([ended](const DDCControlResult& result) {
                ended.resolve(DDCWriteRaceResult::fromWriterResult(result));
            });
        } catch (const std::exception& error) {
            // An exception from starting the write becomes an ordinary failure. If it escaped, the
            // completion would never run and the lane would stay marked as busy.
            ended.resolve({DDCWriteRaceResult::Failure{error.what()}});
        }
        return ended;
    }

    // Races the write against the queue's limit; the first to end decides, on the main thread.
    void writeWithTimeout(const DDCWriteRequest& request, WriteCompletion completion) {
        const auto writeTask = startWrite(request);
        const CancellationToken timerCancellation;
        const auto timer = sleep_(writeTimeout_, timerCancellation);
        const PendingResult<DDCWriteRaceResult> race;
        // The write is connected before the timer, so one that has already ended wins even over a
        // time limit of zero.
        writeTask.onResolved([race](const DDCWriteRaceResult& result) { race.resolve(result); });
        timer.onResolved([race](SleepResult) { race.resolve({DDCWriteRaceResult::Timeout{}}); });
        race.onResolved([self = shared_from_this(), request, writeTask, timerCancellation,
                         completion = std::move(completion)](const DDCWriteRaceResult& result) {
            // Cancelled only after the race is decided, so a sleep that ends because of the
            // cancellation cannot turn the outcome into a time-out.
            timerCancellation.cancel();
            // Posted because the write may end on another thread, while the outcome changes the
            // lane's tables.
            self->post([request, writeTask, result, completion](State& state) {
                state.finishTimedWrite(request, result, writeTask, completion);
            });
        });
    }

    void finishTimedWrite(const DDCWriteRequest& request, const DDCWriteRaceResult& result,
                          const PendingResult<DDCWriteRaceResult>& writeTask, const WriteCompletion& completion) {
        const auto lane = laneOf(request);
        if (const auto* success = std::get_if<DDCWriteRaceResult::Success>(&result.value)) {
            const auto& value = success->value;
            // The write counts as applied only when the monitor reports the same control and
            // value. Writing 70 and reading back 70 succeeds; reading back 50 is a mismatch,
            // though the lane is not blocked for it.
            if (value.code == request.key.code && value.current == request.rawValue) {
                completion(*this, value);
            } else {
                completion(*this,
                           DDCWriteQueueError::readBackMismatch(request.key.code, request.rawValue, value.current));
            }
        } else if (const auto* failure = std::get_if<DDCWriteRaceResult::Failure>(&result.value)) {
            // A plain failure leaves the lane open, and the worker goes on with the next write
            // after its pause.
            completion(*this, DDCWriteQueueError::transport(failure->text));
        } else if (std::holds_alternative<DDCWriteRaceResult::HelperTimedOut>(result.value)) {
            // The writer's transaction has ended, so the lane only settles for the fixed period.
            const auto token = takeNextSettlingToken();
            // No lease is recorded here, so the timer alone frees the lane.
            settlingTokenByLane_[lane] = token;
            failPendingWrites(lane);
            startSettlingTimer(lane, token);
            completion(*this, DDCWriteQueueError::timeout());
        } else {
            // The lane is blocked before any answer goes out, so a caller that submits again from
            // its answer is refused instead of starting a write beside the abandoned one.
            const auto token = beginSettlingAfterTimeout(lane);
            failPendingWrites(lane);
            startSettlingTimer(lane, token);
            // The abandoned transaction may still reach the monitor; the lane stays blocked until
            // it has come back, however long that takes.
            writeTask.onResolved([self = shared_from_this(), lane, token](const DDCWriteRaceResult&) {
                // The result of the late write is ignored, as its caller has already been told of
                // the time-out; only the fact that it ended matters.
                self->post([lane, token](State& state) { state.finishTimedOutPhysicalWrite(lane, token); });
            });
            completion(*this, DDCWriteQueueError::timeout());
        }
    }

    std::uint64_t takeNextSettlingToken() {
        // Wraps instead of overflowing; a token only has to differ from the lane's previous one.
        nextSettlingToken_ += 1;
        return nextSettlingToken_;
    }

    // Records both reasons for the block under one token. The timer can then clear the first
    // alone, while the returning write recognises both as its own.
    std::uint64_t beginSettlingAfterTimeout(const DDCWriteLaneKey& lane) {
        const auto token = takeNextSettlingToken();
        settlingTokenByLane_[lane] = token;
        timedOutPhysicalWriteLeaseByLane_[lane] = token;
        return token;
    }

    void startSettlingTimer(const DDCWriteLaneKey& lane, std::uint64_t token) {
        sleep_(settlingTimeout_, CancellationToken()).onResolved([self = shared_from_this(), lane, token](SleepResult) {
            self->post([lane, token](State& state) { state.finishSettling(lane, token); });
        });
    }

    void failPendingWrites(const DDCWriteLaneKey& lane) {
        // Takes the whole order out at once. Each waiting write has its key in it, so none is
        // missed, and keys of withdrawn writes find nothing.
        auto order = pendingOrderByLane_.extract(lane);
        if (!order) {
            return;
        }
        for (const auto& key : order.mapped()) {
            if (auto waiting = pendingWrites_.extract(key)) {
                answer(waiting.mapped().caller, failedResult(waiting.mapped().request, DDCWriteQueueError::settling()));
            }
        }
    }

    // A timer or a returning write clears only the state that still carries its own token, so a
    // late one never ends a newer settling period.
    void finishSettling(const DDCWriteLaneKey& lane, std::uint64_t token) {
        const auto settling = settlingTokenByLane_.find(lane);
        // Suppose a write times out with token 1 but returns before its timer ends, which frees
        // the lane, and the next write times out with token 2. The first timer then finds 2 here
        // and leaves the new period running.
        if (settling == settlingTokenByLane_.end() || settling->second != token) {
            return;
        }
        settlingTokenByLane_.erase(settling);
        // This resumes nobody while the abandoned write is still out, since the lane then remains
        // blocked by its lease.
        resumeDisplayUnblockedWaitersIfNeeded(lane);
        ensureWorkerIfNeeded(lane);
    }

    void finishTimedOutPhysicalWrite(const DDCWriteLaneKey& lane, std::uint64_t token) {
        if (const auto lease = timedOutPhysicalWriteLeaseByLane_.find(lane);
            lease != timedOutPhysicalWriteLeaseByLane_.end() && lease->second == token) {
            timedOutPhysicalWriteLeaseByLane_.erase(lease);
        }
        // A write that comes back during the settling period ends that period too, so the lane
        // does not wait for the rest of the timer.
        if (const auto settling = settlingTokenByLane_.find(lane);
            settling != settlingTokenByLane_.end() && settling->second == token) {
            settlingTokenByLane_.erase(settling);
        }
        resumeDisplayUnblockedWaitersIfNeeded(lane);
        ensureWorkerIfNeeded(lane);
    }

    void resumeDisplayUnblockedWaitersIfNeeded(const DDCWriteLaneKey& lane) {
        if (isBlocked(lane)) {
            return;
        }
        auto waiters = displayUnblockedWaiters_.extract(lane);
        if (!waiters) {
            return;
        }
        // All waiters of the lane are released together, and their list has already been taken
        // out, so a later cancellation finds nothing to answer.
        for (const auto& waiter : waiters.mapped()) {
            answer(waiter.caller, DDCDisplayUnblockResult::unblocked);
        }
    }

    // Finding no waiter is normal: the lane may have become free between the cancellation and this
    // task, and the caller has then been answered already.
    void cancelDisplayUnblockedWaiter(const DDCWriteLaneKey& lane, const UUID& waiterID) {
        const auto entry = displayUnblockedWaiters_.find(lane);
        if (entry == displayUnblockedWaiters_.end()) {
            return;
        }
        auto& waiters = entry->second;
        const auto waiter = std::find_if(waiters.begin(), waiters.end(),
                                         [&](const UnblockWaiter& candidate) { return candidate.id == waiterID; });
        if (waiter == waiters.end()) {
            return;
        }
        // Copied out before the waiter is erased, since the answer still needs it.
        const auto caller = waiter->caller;
        waiters.erase(waiter);
        if (waiters.empty()) {
            displayUnblockedWaiters_.erase(entry);
        }
        answer(caller, DDCDisplayUnblockResult::unavailable);
    }

    // Declared before the pointer below, which is initialised from it and stays valid because this
    // member keeps the writer alive.
    const std::shared_ptr<DDCWriting> writer_;
    DDCConnectionAwareWriting* const connectionAwareWriter_;
    MainQueue& mainQueue_;
    const double minimumWriteSpacing_;
    const double brightnessHotKeyMinimumWriteSpacing_;
    const double writeTimeout_;
    const double settlingTimeout_;
    const DDCWriteQueueSleep sleep_;

    // Holds at most one waiting write per lane and key. A key in here is also in its lane's order,
    // which is how the worker and failPendingWrites reach it.
    std::unordered_map<DDCWritePendingKey, PendingWrite> pendingWrites_;
    // The order in which keys of a lane first began to wait; may hold keys whose write has gone.
    std::unordered_map<DDCWriteLaneKey, std::deque<DDCWritePendingKey>> pendingOrderByLane_;
    // A lane stays listed during its write and the pause after it, not only while a round is
    // running.
    std::unordered_set<DDCWriteLaneKey> activeLaneWorkers_;
    // Shared by all lanes; the first token handed out is 1.
    std::uint64_t nextSettlingToken_ = 0;
    std::unordered_map<DDCWriteLaneKey, std::uint64_t> settlingTokenByLane_;
    // Lanes whose timed-out write has not come back yet. No timer removes an entry, only the end
    // of that write.
    std::unordered_map<DDCWriteLaneKey, std::uint64_t> timedOutPhysicalWriteLeaseByLane_;
    std::unordered_map<DDCWriteLaneKey, std::vector<UnblockWaiter>> displayUnblockedWaiters_;
    // Answers of the running operation, handed out when it is done.
    std::vector<std::function<void()>> answers_;
};

DDCWriteQueue::DDCWriteQueue(std::shared_ptr<DDCWriting> writer, MainQueue& mainQueue, double minimumWriteSpacing,
                             double brightnessHotKeyMinimumWriteSpacing, double writeTimeout, double settlingTimeout,
                             DDCWriteQueueSleep sleep) {
    // Refused here because State calls the writer without checking for null.
    if (!writer) {
        throw std::invalid_argument("DDCWriteQueue needs a writer");
    }
    state_ =
        std::make_shared<State>(std::move(writer), mainQueue, minimumWriteSpacing, brightnessHotKeyMinimumWriteSpacing,
                                writeTimeout, settlingTimeout, std::move(sleep));
}

DDCWriteQueue::~DDCWriteQueue() = default;

PendingResult<DDCWriteResult> DDCWriteQueue::submit(const DDCWriteRequest& request,
                                                    const CancellationToken& cancellation) {
    const PendingResult<DDCWriteResult> caller;
    // Held weakly, so the submitter's token does not keep the queue alive.
    const std::weak_ptr<State> weakState = state_;
    // Withdraws the request if it is still waiting when the submitter gives up.
    const auto registration = std::make_shared<CancellationRegistration>(cancellation.onCancel([weakState, request] {
        if (const auto state = weakState.lock()) {
            state->post([request](State& queue) { queue.cancelPending(request); });
        }
    }));
    // Drops the cancellation handler as soon as the request is answered, whatever the outcome.
    caller.onResolved([registration](const DDCWriteResult&) { registration->remove(); });
    // Comes after the handler is registered, so no cancellation is lost: an earlier one is seen by
    // the check in State::submit, and a later one posts a withdrawal that finds the waiting write.
    state_->run([request, cancellation, caller](State& state) { state.submit(request, cancellation, caller); });
    return caller;
}

PendingResult<DDCDisplayUnblockResult> DDCWriteQueue::waitUntilDisplayUnblocked(
    DisplayID displayID, const std::optional<DDCConnectionToken>& connectionToken,
    const CancellationToken& cancellation) {
    const PendingResult<DDCDisplayUnblockResult> caller;
    const DDCWriteLaneKey lane{displayID, connectionToken};
    // The lane is built from the same pair as a request's, so the token must match that of the
    // writes the caller is waiting on.
    state_->run(
        [lane, cancellation, caller](State& state) { state.waitUntilDisplayUnblocked(lane, cancellation, caller); });
    return caller;
}

} // namespace ulvo
