/*
 * Checks how an incoming URL becomes a dispatch, a duplicate or an error. Dispatching alone
 * remembers nothing: the caller reports a handled dispatch through recordHandled, and only then
 * can a repeat of the same text be recognised.
 */
#include "Models/Automation/AutomationURLCoordinator.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using CoordinatorOutcome = std::variant<AutomationURLDispatchResult, AutomationURLError>;

// Fractional seconds are cut to the clock's own resolution, so cases can be written as plain
// numbers such as 100.499.
MonotonicInstant coordinatorInstant(double seconds) {
    return MonotonicInstant(std::chrono::duration_cast<MonotonicDuration>(std::chrono::duration<double>(seconds)));
}

// A parse error holds no dispatch result, so get_if returns null and the outcome counts as not a
// duplicate.
bool isDuplicate(const CoordinatorOutcome& outcome) {
    const auto* result = std::get_if<AutomationURLDispatchResult>(&outcome);
    return result != nullptr && std::holds_alternative<AutomationURLDispatchResult::Duplicate>(result->value);
}

TEST(AutomationURLCoordinatorTest, DispatchCarriesTheCommandTheURLAsWrittenAndTheTime) {
    // A const coordinator is enough, since dispatch does not change it.
    const AutomationURLCoordinator coordinator;
    const std::string url = "ulvo://apply-safe-scene?scene=work&scope=all-visible";
    const auto outcome = coordinator.dispatch(url, coordinatorInstant(10));
    const AutomationURLDispatch expected{
        {AutomationCommand::ApplySafeScene{"work", AutomationTarget::allVisible()}}, url, coordinatorInstant(10)};
    EXPECT_EQ(outcome, CoordinatorOutcome(AutomationURLDispatchResult{expected}));
    EXPECT_EQ(coordinator.dispatch("ftp://open", coordinatorInstant(10)),
              CoordinatorOutcome(AutomationURLError::of(AutomationURLError::Kind::unsupportedScheme, "ftp")));
}

TEST(AutomationURLCoordinatorTest, OnlyTheSameRecordedURLWithinTheWindowIsADuplicate) {
    const std::string url = "ulvo://apply-safe-preset?preset=warm&scope=all-visible";
    struct WindowCase {
        std::string received;
        double at;
        bool duplicate;
    };
    // The window is half a second with its end excluded: 0.499 s after the record is a duplicate,
    // 0.5 s is not. URLs are compared as written, so even a scheme in capitals, which the parser
    // accepts, makes a different one.
    const std::vector<WindowCase> cases{
        {url, 100.0, true},
        {url, 100.499, true},
        {url, 100.5, false},
        {url, 101.0, false},
        // An earlier reading counts as within the window.
        {url, 99.0, true},
        // The same request written in another order is another URL.
        {"ulvo://apply-safe-preset?scope=all-visible&preset=warm", 100.1, false},
        {"ULVO://apply-safe-preset?preset=warm&scope=all-visible", 100.1, false},
    };
    AutomationURLCoordinator coordinator;
    const auto first = coordinator.dispatch(url, coordinatorInstant(100));
    ASSERT_FALSE(isDuplicate(first));
    // Not recorded yet: a repeat is parsed again.
    EXPECT_FALSE(isDuplicate(coordinator.dispatch(url, coordinatorInstant(100.1))));
    // Recorded once at 100, so every case below is measured from that instant. The inner std::get
    // throws if the first dispatch was not a fresh command.
    coordinator.recordHandled(std::get<AutomationURLDispatch>(std::get<AutomationURLDispatchResult>(first).value));
    for (const auto& testCase : cases) {
        EXPECT_EQ(isDuplicate(coordinator.dispatch(testCase.received, coordinatorInstant(testCase.at))),
                  testCase.duplicate)
            << testCase.received << " at " << testCase.at;
    }
}

} // namespace
} // namespace ulvo
