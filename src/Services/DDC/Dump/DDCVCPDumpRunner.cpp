/*
 * Walks the curated dump order one code at a time, starting each read from the callback of the one
 * before, so a run has one read going at most. A shared Run carries the position, the report and
 * the pending answer from step to step. run() sets it up and readNext() either starts a timed read
 * or hands over to finish(), where the answer is resolved.
 */
#include "Services/DDC/Dump/DDCVCPDumpRunner.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

#include "Services/DDC/Dump/DDCVCPDumpService.h"

namespace ulvo {

// Kept alive by the shared pointer each pending callback captures, so a run can go on after run()
// has returned. Its copy of the reader also holds the controller; the clock is only a reference.
struct DDCVCPDumpRunner::Run {
    const Clock& clock;
    CodeReader readCode;
    DDCVCPDumpBudget budget;
    DisplayID displayID = 0;
    CancellationToken cancellation;
    MonotonicInstant start;
    VCPDumpReport report;
    std::optional<VCPDumpInFlightRead> inFlightReadTask;
    std::size_t nextIndex = 0;
    PendingResult<VCPDumpResult> answer;
};

DDCVCPDumpRunner::DDCVCPDumpRunner(std::shared_ptr<DDCControlling> controller, const Clock& clock,
                                   BackgroundExecutor& executor, Sleeper& sleeper, DDCVCPDumpBudget budget)
    : controller_(std::move(controller)), clock_(clock),
      readCode_([controller = controller_, &executor, &sleeper](DisplayID displayID, DDCVCPCode code, double timeout,
                                                                const CancellationToken& cancellation) {
          return DDCVCPDumpService::read(displayID, code, *controller, timeout, executor, sleeper, cancellation);
      }),
      budget_(budget) {}

DDCVCPDumpRunner::DDCVCPDumpRunner(std::shared_ptr<DDCControlling> controller, const Clock& clock,
                                   MainQueue& timerQueue, DDCVCPDumpBudget budget)
    : controller_(std::move(controller)), clock_(clock),
      readCode_([controller = controller_, &timerQueue](DisplayID displayID, DDCVCPCode code, double timeout,
                                                        const CancellationToken& cancellation) {
          return DDCVCPDumpService::read(displayID, code, *controller, timeout, timerQueue, cancellation);
      }),
      budget_(budget) {}

PendingResult<VCPDumpResult> DDCVCPDumpRunner::run(const DisplaySnapshot& display, VCPDumpPrivacyMode privacyMode,
                                                   Date reportDate, const CancellationToken& cancellation) const {
    auto run = std::make_shared<Run>(Run{clock_, readCode_, budget_, display.id, cancellation, clock_.monotonicNow(),
                                         VCPDumpReport{}, std::nullopt, 0, PendingResult<VCPDumpResult>()});
    run->report.generatedAt = reportDate;
    run->report.privacyMode = privacyMode;
    run->report.display = VCPDumpDisplay::make(display, privacyMode);
    // This copy and run->answer stand for the same pending result, so finish() answers the caller
    // through either.
    const auto answer = run->answer;
    readNext(run);
    return answer;
}

void DDCVCPDumpRunner::readNext(const std::shared_ptr<Run>& run) {
    const auto& order = VCPDumpCode::curatedDumpOrder();
    // Tested before the budget: a run that read its last code just as time ran out counts as
    // complete, not timed out.
    if (run->nextIndex >= order.size()) {
        finish(run);
        return;
    }
    if (run->cancellation.isCancelled()) {
        run->report.cancelled = true;
        finish(run);
        return;
    }
    const double elapsed = std::chrono::duration<double>(run->clock.monotonicNow() - run->start).count();
    // The negated comparison also ends the run when the total is NaN.
    if (!(elapsed < run->budget.total)) {
        run->report.timedOut = true;
        finish(run);
        return;
    }
    const auto& code = order[run->nextIndex];
    // With the default budget, a read starting at 10 s gets 1.5 s and one starting at 19.2 s gets
    // 0.8 s.
    const double limit = std::min(run->budget.perRead, run->budget.total - elapsed);
    run->readCode(run->displayID, code.code, limit, run->cancellation)
        .onResolved([run, code](const DDCVCPDumpReadOutcome& outcome) {
            // Going on could put a second read on the wire beside the abandoned one, so the run
            // stops here, with no entry for this code.
            if (outcome.timedOut || outcome.cancelled) {
                (outcome.timedOut ? run->report.timedOut : run->report.cancelled) = true;
                run->inFlightReadTask = outcome.inFlightReadTask;
                finish(run);
                return;
            }
            if (outcome.value) {
                run->report.entries.push_back(VCPDumpEntry::supported(code, *outcome.value, run->report.privacyMode));
            } else {
                run->report.entries.push_back(VCPDumpEntry::unsupported(code, outcome.unsupportedMessage.value_or("")));
            }
            ++run->nextIndex;
            readNext(run);
        });
}

void DDCVCPDumpRunner::finish(const std::shared_ptr<Run>& run) {
    // Catches a cancellation that came during the last read, so a report can be marked cancelled
    // with every entry present, or both timed out and cancelled.
    if (run->cancellation.isCancelled()) {
        run->report.cancelled = true;
    }
    run->answer.resolve(VCPDumpResult{run->report, run->inFlightReadTask});
}

} // namespace ulvo
