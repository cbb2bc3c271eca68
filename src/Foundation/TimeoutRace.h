#pragma once

#include "Foundation/BackgroundExecutor.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/PendingResult.h"
#include "Foundation/Sleeper.h"

#include <functional>
#include <memory>
#include <optional>

namespace ulvo {

enum class TimeoutRaceEnding {
    // The work ended first; its result is in `value`.
    finished,
    // The time ran out first.
    timedOut,
    // The caller's token was cancelled first, or the executor refused the
    // race because it is shutting down.
    cancelled,
};

template <typename T>
struct TimeoutRaceOutcome {
    TimeoutRaceEnding ending = TimeoutRaceEnding::cancelled;
    std::optional<T> value;
    // When the race was lost by work that had started: the work's result,
    // once it finally ends. The work is never stopped; a transaction already
    // on the wire is let run, and this tells whoever must wait for it.
    // Absent when the work ended first or never started.
    std::optional<PendingResult<T>> abandonedWork;
};

// Runs `work` and a sleep of `seconds` on `sleeper` side by side on
// `executor`; the first to end decides the answer, which is given exactly once.
// When the work wins, the sleep is cancelled. When the time-out (or the
// caller's `cancellation`) wins, the work is abandoned, not cancelled, and the
// outcome's `abandonedWork` reports its end. A token that is already cancelled
// answers `cancelled` at once without starting the work.
//
// The answer comes on the thread that decides it (a pool thread, or the thread
// that cancels); callers hand it on to where they need it. `executor` and
// `sleeper` must outlive the race. The pool type is required on purpose: on a
// serial lane the sleep would wait behind the work it is meant to time. For
// the same reason the pool needs a free thread for the sleep: when abandoned
// work holds every thread the pool may start, the time-out starts late.
template <typename T>
PendingResult<TimeoutRaceOutcome<T>> raceWithTimeout(BackgroundExecutor& executor, Sleeper& sleeper, double seconds,
                                                     std::function<T()> work,
                                                     const CancellationToken& cancellation = CancellationToken()) {
    using Outcome = TimeoutRaceOutcome<T>;
    const PendingResult<Outcome> answer;
    if (cancellation.isCancelled()) {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, std::nullopt});
        return answer;
    }

    const PendingResult<T> workResult;
    const CancellationToken timerCancellation;
    // Once the race is decided the sleep has no purpose left.
    answer.onResolved([timerCancellation](const Outcome&) { timerCancellation.cancel(); });

    const bool timerStarted = executor.execute([&sleeper, seconds, answer, workResult, timerCancellation] {
        if (sleeper.sleep(seconds, timerCancellation) == SleepResult::elapsed) {
            answer.resolve(Outcome{TimeoutRaceEnding::timedOut, std::nullopt, workResult});
        }
    });
    if (!timerStarted) {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, std::nullopt});
        return answer;
    }

    workResult.onResolved([answer](const T& value) {
        answer.resolve(Outcome{TimeoutRaceEnding::finished, value, std::nullopt});
    });
    const bool workStarted = executor.execute([work = std::move(work), workResult] { workResult.resolve(work()); });
    if (!workStarted) {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, std::nullopt});
        return answer;
    }

    // The caller's cancellation answers at once; the registration is dropped
    // as soon as the race is decided either way.
    auto registration = std::make_shared<CancellationRegistration>();
    *registration = cancellation.onCancel([answer, workResult] {
        answer.resolve(Outcome{TimeoutRaceEnding::cancelled, std::nullopt, workResult});
    });
    answer.onResolved([registration](const Outcome&) { registration->remove(); });
    return answer;
}

} // namespace ulvo
