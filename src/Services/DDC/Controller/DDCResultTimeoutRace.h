#pragma once

#include <optional>
#include <utility>

#include "Foundation/BackgroundExecutor.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Foundation/Sleeper.h"
#include "Foundation/TimeoutRace.h"

namespace ulvo {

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

    auto registration = std::make_shared<CancellationRegistration>(cancellation.onCancel([answer, work] {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, work});
    }));
    answer.onResolved([registration](const Outcome&) { registration->remove(); });

    work.onResolved([answer](const T& value) {
        answer.resolve(Outcome{TimeoutRaceEnding::finished, value, std::nullopt});
    });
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

    auto registration = std::make_shared<CancellationRegistration>(cancellation.onCancel([answer, work] {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, work});
    }));
    answer.onResolved([registration](const Outcome&) { registration->remove(); });

    work.onResolved([answer](const T& value) {
        answer.resolve(Outcome{TimeoutRaceEnding::finished, value, std::nullopt});
    });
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
