#pragma once

#include <functional>
#include <memory>

#include "Models/DisplaySnapshot.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"
#include "Services/DDC/Dump/DDCVCPDumpService.h"
#include "Services/DDC/Dump/VCPDumpResult.h"
#include "Foundation/BackgroundExecutor.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/MainQueue.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

// How long a dump may take, in seconds.
struct DDCVCPDumpBudget {
    // The whole dump: no read starts once this much time has passed.
    double total = 20;
    // One read; the last ones get what is left of the total when that is less.
    double perRead = 1.5;

    bool operator==(const DDCVCPDumpBudget&) const = default;
};

// Reads the dump list from one monitor, one code at a time, and builds the report.
class DDCVCPDumpRunner {
public:
    // `clock` measures the budget (monotonic reading); `sleeper` times each read, whose timer
    // runs on `executor`. The three must outlive every run started here.
    DDCVCPDumpRunner(std::shared_ptr<DDCControlling> controller, const Clock& clock, BackgroundExecutor& executor,
                     Sleeper& sleeper, DDCVCPDumpBudget budget = {});

    // The same runner with each read's timer posted on `timerQueue`, for callers on the main
    // queue; `clock` should be the queue's, so that the budget and the timers run on one time.
    // Both must outlive every run started here.
    DDCVCPDumpRunner(std::shared_ptr<DDCControlling> controller, const Clock& clock, MainQueue& timerQueue,
                     DDCVCPDumpBudget budget = {});

    // Dumps `display`'s monitor. A code that does not answer is recorded and the dump goes on; a
    // read that runs out of time, or a run out of budget, ends the dump as timed out; cancelling
    // ends it as cancelled. Either way the entries read so far are kept, and a read left on the
    // wire is handed back. Answered exactly once, on whichever thread ends the run.
    PendingResult<VCPDumpResult> run(const DisplaySnapshot& display, VCPDumpPrivacyMode privacyMode, Date reportDate,
                                     const CancellationToken& cancellation) const;

    const DDCVCPDumpBudget& budget() const { return budget_; }

private:
    struct Run;
    using CodeReader = std::function<PendingResult<DDCVCPDumpReadOutcome>(DisplayID, DDCVCPCode, double timeout,
                                                                          const CancellationToken& cancellation)>;

    static void readNext(const std::shared_ptr<Run>& run);
    static void finish(const std::shared_ptr<Run>& run);

    std::shared_ptr<DDCControlling> controller_;
    const Clock& clock_;
    // One timed read, however its timer runs.
    CodeReader readCode_;
    DDCVCPDumpBudget budget_;
};

} // namespace ulvo
