/*
 * Builds an observer that ends the process with SIGKILL at a chosen step of a command. The signal
 * cannot be caught, so no cleanup runs and the stored intent stays behind.
 */
#include "Services/DesiredState/DisplayDesiredStateStepKill.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

namespace ulvo {

// "rollback:s:2" kills the second time a rollback reaches step s; without a count, the first.
DisplayDesiredStateApplier::StepObserver killAtStep(std::string_view setting) {
    const auto firstColon = setting.find(':');
    if (firstColon == std::string_view::npos) return nullptr;
    const std::string action(setting.substr(0, firstColon));
    std::string step(setting.substr(firstColon + 1));
    int occurrence = 1;
    if (const auto secondColon = step.find(':'); secondColon != std::string::npos) {
        const auto count = step.substr(secondColon + 1);
        step.resize(secondColon);
        // Six digits at most keep std::stoi within int.
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || count.size() > 6) {
            return nullptr;
        }
        occurrence = std::stoi(count);
    }
    if (action.empty() || step.empty() || occurrence < 1) return nullptr;
    // Shared, so copies of the observer count together.
    auto seen = std::make_shared<int>(0);
    return [action, step, occurrence, seen](std::string_view reachedAction, std::string_view reachedStep) {
        if (reachedAction == action && reachedStep == step && ++*seen == occurrence) {
            std::raise(SIGKILL);
        }
    };
}

DisplayDesiredStateApplier::StepObserver killAtStepFromEnvironment() {
    const char* setting = std::getenv("ULVO_TEST_KILL_AT_STEP");
    return setting == nullptr ? nullptr : killAtStep(setting);
}

} // namespace ulvo
