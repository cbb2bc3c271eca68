/*
 * Keeps one login item record in memory and answers register and unregister calls as a small state
 * machine. The three methods take the same mutex, so the check of the record and the change it
 * leads to happen as one step.
 */
#include "Platform/Simulated/SimulatedAutostartService.h"

namespace ulvo::platform::sim {

SimulatedAutostartService::SimulatedAutostartService(AutostartRecordStatus initial) : record_(initial) {}

AutostartRecordStatus SimulatedAutostartService::status() {
    std::lock_guard lock(mutex_);
    return record_;
}

std::optional<AutostartCallError> SimulatedAutostartService::registerItem() {
    std::lock_guard lock(mutex_);
    switch (record_) {
    case AutostartRecordStatus::notRegistered: record_ = AutostartRecordStatus::enabled; return std::nullopt;
    case AutostartRecordStatus::enabled:
    case AutostartRecordStatus::requiresApproval:
        // An item waiting for approval already counts as registered, so registering again does not
        // approve it.
        return AutostartCallError{login_item_error_code::alreadyRegistered, "the login item is already registered"};
    // Leaves the switch for the plain return below, so a caller can learn that nothing was
    // registered only from status().
    case AutostartRecordStatus::notFound: break;
    }
    return std::nullopt;
}

std::optional<AutostartCallError> SimulatedAutostartService::unregisterItem() {
    std::lock_guard lock(mutex_);
    switch (record_) {
    case AutostartRecordStatus::enabled:
    case AutostartRecordStatus::requiresApproval: record_ = AutostartRecordStatus::notRegistered; return std::nullopt;
    case AutostartRecordStatus::notRegistered:
        return AutostartCallError{login_item_error_code::jobNotFound, "no login item is registered"};
    case AutostartRecordStatus::notFound: break;
    }
    return std::nullopt;
}

} // namespace ulvo::platform::sim
