#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ulvo::test {

// One list that several fakes write what was done to them into, so that a test can check the
// order of events across collaborators.
using EventLog = std::shared_ptr<std::vector<std::string>>;

// Appends `event` when there is a log.
inline void logEvent(const EventLog& log, std::string event) {
    if (log) log->push_back(std::move(event));
}

} // namespace ulvo::test
