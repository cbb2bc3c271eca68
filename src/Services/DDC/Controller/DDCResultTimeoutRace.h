#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Foundation/BackgroundExecutor.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Foundation/Sleeper.h"
#include "Foundation/TimeoutRace.h"

namespace ulvo {

// The answer of a race as the operation's own handler sees it: held until the race is decided,
// then let go. Once the time or the cancellation has won, the answer's outcome names the
// operation as abandoned work; were the operation's handler still to hold the answer, an
// operation that never answers and the answer would keep each other alive for good.
template <typename Outcome>
class DDCRaceAnswerForWork {
public:
    explicit DDCRaceAnswerForWork(PendingResult<Outcome> answer) : answer_(std::move(answer)) {}

    void resolve(Outcome outcome) {
        std::optional<PendingResult<Outcome>> answer;
        {
            std::lock_guard lock(mutex_);
            answer = answer_;
        }
        if (answer) answer->resolve(std::move(outcome));
    }

    void release() {
        std::lock_guard lock(mutex_);
        answer_.reset();
    }

    // The operation's handler holds the returned object; the answer only knows it weakly, so that
    // an undecided race that everyone has dropped does not keep itself alive either.
    static std::shared_ptr<DDCRaceAnswerForWork> attach(const PendingResult<Outcome>& answer) {
        auto forWork = std::make_shared<DDCRaceAnswerForWork>(answer);
        answer.onResolved([weakForWork = std::weak_ptr<DDCRaceAnswerForWork>(forWork)](const Outcome&) {
            if (const auto held = weakForWork.lock()) held->release();
        });
        return forWork;
    }

private:
    std::mutex mutex_;
    std::optional<PendingResult<Outcome>> answer_;
};

// Enters the two contestants every race has besides its timer: the operation, whose result
// decides the answer as finished, and `cancellation`, which decides it as cancelled. The
// cancellation's registration is removed once the answer is given, whoever gave it.
template <typename T>
void enterDDCRaceWorkAndCancellation(const PendingResult<TimeoutRaceOutcome<T>>& answer, const PendingResult<T>& work,
                                     const CancellationToken& cancellation) {
    using Outcome = TimeoutRaceOutcome<T>;
    auto registration = std::make_shared<CancellationRegistration>(cancellation.onCancel([answer, work] {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, work});
    }));
    answer.onResolved([registration](const Outcome&) { registration->remove(); });

    work.onResolved([forWork = DDCRaceAnswerForWork<Outcome>::attach(answer)](const T& value) {
        forWork->resolve(Outcome{TimeoutRaceEnding::finished, value, std::nullopt});
    });
}

// Races a monitor operation that is already under way against a sleep of `seconds` on
// `sleeper`, started on `executor`; the first to end decides the answer, given exactly once.
// The operation is never stopped from here: when the time (or `cancellation`) wins, the outcome's
// `abandonedWork` is the operation itself, which answers once it has come back. A result that
// arrives after the answer is dropped. When `executor` no longer takes work there is no timer,
// and only the operation or the cancellation can end the race.
template <typename T>
PendingResult<TimeoutRaceOutcome<T>> raceResultWithTimeout(
    const PendingResult<T>& work, BackgroundExecutor& executor, Sleeper& sleeper, double seconds,
    const CancellationToken& cancellation = CancellationToken()) {
    using Outcome = TimeoutRaceOutcome<T>;
    const PendingResult<Outcome> answer;
    const CancellationToken timerCancellation;
    // Once the race is decided the sleep has no purpose left.
    answer.onResolved([timerCancellation](const Outcome&) { timerCancellation.cancel(); });

    enterDDCRaceWorkAndCancellation(answer, work, cancellation);
    if (!answer.isResolved()) {
        executor.execute([&sleeper, seconds, answer, work, timerCancellation] {
            if (sleeper.sleep(seconds, timerCancellation) == SleepResult::elapsed) {
                answer.resolve(Outcome{TimeoutRaceEnding::timedOut, std::nullopt, work});
            }
        });
    }
    return answer;
}

// The same race with the timer on a main queue instead of a sleeping thread: the time-out is a
// task posted on `timerQueue` after `seconds` and cancelled once the race is decided, so a queue
// on virtual time decides it when its time is advanced. The answer comes on the thread that
// decides it: the main thread for the time-out, the operation's thread for its result.
template <typename T>
PendingResult<TimeoutRaceOutcome<T>> raceResultWithTimeout(
    const PendingResult<T>& work, MainQueue& timerQueue, double seconds,
    const CancellationToken& cancellation = CancellationToken()) {
    using Outcome = TimeoutRaceOutcome<T>;
    const PendingResult<Outcome> answer;

    enterDDCRaceWorkAndCancellation(answer, work, cancellation);
    if (!answer.isResolved()) {
        const auto timer = timerQueue.postAfter(seconds, [answer, work] {
            answer.resolve(Outcome{TimeoutRaceEnding::timedOut, std::nullopt, work});
        });
        // Once the race is decided the timer has no purpose left.
        answer.onResolved([timer](const Outcome&) { timer.cancel(); });
    }
    return answer;
}

} // namespace ulvo
