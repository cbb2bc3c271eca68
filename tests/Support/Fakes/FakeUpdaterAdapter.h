#pragma once

#include <string>
#include <vector>

#include "Services/Updates/UpdaterAdapter.h"

namespace ulvo::test {

// An updater whose abilities the test sets; every operation is logged by name.
class FakeUpdaterAdapter final : public UpdaterAdapter {
public:
    bool canCheck = true;
    bool busy = false;
    std::vector<std::string> calls;

    bool canCheckForUpdates() const override { return canCheck; }
    bool sessionInProgress() const override { return busy; }
    void start() override { calls.emplace_back("start"); }
    void checkForUpdateInformation() override { calls.emplace_back("checkForUpdateInformation"); }
    void checkForUpdates() override { calls.emplace_back("checkForUpdates"); }
};

} // namespace ulvo::test
