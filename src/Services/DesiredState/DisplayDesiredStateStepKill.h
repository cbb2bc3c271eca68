#pragma once

#include <string_view>

#include "Services/DesiredState/DisplayDesiredStateApplier.h"

namespace ulvo {

// The one test seam that stops an apply or a rollback at a named step, as a kill at that moment
// would: when `setting` (the value of ULVO_TEST_KILL_AT_STEP) is "<action>:<step>" or
// "<action>:<step>:<n>" (e.g. "apply:table-written:2"), the returned observer sends the process
// SIGKILL as that step completes (its n-th time; the first by default). Nothing for an empty or
// malformed setting, so an ordinary run never stops.
DisplayDesiredStateApplier::StepObserver killAtStep(std::string_view setting);

// killAtStep over the environment variable ULVO_TEST_KILL_AT_STEP.
DisplayDesiredStateApplier::StepObserver killAtStepFromEnvironment();

} // namespace ulvo
