#pragma once

#include <mutex>
#include <optional>

#include "Platform/AutostartService.h"

namespace ulvo::platform::sim {

// The login item of the simulated world, kept in this process: the simulated world has no session
// that starts programs at login, and runs against it must never change the user's real one. It
// answers as the system's record does. It starts in the record given (not registered by
// default); registering an item that is not registered switches it on, unregistering one that is
// on or waiting for approval removes it, and the other calls fail with the code the system gives
// (already registered, not found). An item the system cannot find stays so: both calls leave it
// as it is and report nothing. Thread-safe.
class SimulatedAutostartService final : public AutostartService {
public:
    explicit SimulatedAutostartService(AutostartRecordStatus initial = AutostartRecordStatus::notRegistered);

    AutostartRecordStatus status() override;
    std::optional<AutostartCallError> registerItem() override;
    std::optional<AutostartCallError> unregisterItem() override;

private:
    std::mutex mutex_;
    AutostartRecordStatus record_;
};

} // namespace ulvo::platform::sim
