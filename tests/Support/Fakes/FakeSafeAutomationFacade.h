#pragma once

#include <thread>
#include <vector>

#include "Services/Automation/SafeAutomationFacading.h"

namespace ulvo::test {

// A store as shortcuts see it: records every command with the thread it arrived on and answers
// `answer`.
class FakeSafeAutomationFacade final : public SafeAutomationFacading {
public:
    SafeAutomationResult answer{true, true, "적용됨"};
    std::vector<SafeAutomationCommand> commands;
    std::vector<std::thread::id> callingThreads;

    SafeAutomationResult performSafeAutomation(const SafeAutomationCommand& command) override {
        commands.push_back(command);
        callingThreads.push_back(std::this_thread::get_id());
        return answer;
    }
};

} // namespace ulvo::test
