#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/ProcessTable.h"

namespace ulvo::test {

// Processes and locks as a test arranges them: the lock table's text, the processes that run with
// what they are, and which of them hold a lock on which file now.
class FakeProcessTable final : public platform::ProcessTable {
public:
    std::optional<std::string> table;
    std::map<pid_t, platform::ProcessStatus> running;
    // (process, device, inode) of every lock held now.
    std::set<std::tuple<pid_t, dev_t, ino_t>> holding;

    std::optional<std::string> lockTable() const override { return table; }
    std::vector<pid_t> processes() const override {
        std::vector<pid_t> pids;
        for (const auto& [pid, status] : running) pids.push_back(pid);
        return pids;
    }
    bool holdsLockOn(pid_t pid, dev_t device, ino_t inode) const override {
        return running.contains(pid) && holding.contains({pid, device, inode});
    }
    std::optional<platform::ProcessStatus> status(pid_t pid) const override {
        const auto found = running.find(pid);
        if (found == running.end()) return std::nullopt;
        return found->second;
    }
};

} // namespace ulvo::test
