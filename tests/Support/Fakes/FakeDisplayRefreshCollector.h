#pragma once

#include <map>
#include <string>
#include <vector>

#include "Services/Displays/DisplayRefreshCollecting.h"

namespace ulvo::test {

// Hands out one pending result per collection, resolved by the test.
class FakeDisplayRefreshCollector final : public DisplayRefreshCollecting {
public:
    PendingResult<DisplayFullRefreshResult> collectFullRefresh(const std::map<DisplayID, std::string>&) override {
        pending.emplace_back();
        return pending.back();
    }
    std::vector<PendingResult<DisplayFullRefreshResult>> pending;
};

} // namespace ulvo::test
