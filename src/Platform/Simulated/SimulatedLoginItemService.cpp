/*
 * Keeps one in-memory registration status for a login item, which registering and unregistering
 * move between enabled and notRegistered; the mutex is held for the whole of each call, so no
 * other thread gets between the check and the change.
 */
#include "Platform/Simulated/SimulatedLoginItemService.h"

namespace ulvo::platform::sim {

SimulatedLoginItemService::SimulatedLoginItemService(LoginItemRecordStatus initial) : record_(initial) {}

LoginItemRecordStatus SimulatedLoginItemService::status() {
    std::lock_guard lock(mutex_);
    return record_;
}

std::optional<LoginItemCallError> SimulatedLoginItemService::registerItem() {
    std::lock_guard lock(mutex_);
    switch (record_) {
    case LoginItemRecordStatus::notRegistered: record_ = LoginItemRecordStatus::enabled; return std::nullopt;
    case LoginItemRecordStatus::enabled:
    case LoginItemRecordStatus::requiresApproval:
        return LoginItemCallError{login_item_error_code::alreadyRegistered, "the login item is already registered"};
    // Leaves the record at notFound and returns no error, so a caller learns the outcome from
    // status().
    case LoginItemRecordStatus::notFound: break;
    }
    return std::nullopt;
}

std::optional<LoginItemCallError> SimulatedLoginItemService::unregisterItem() {
    std::lock_guard lock(mutex_);
    switch (record_) {
    case LoginItemRecordStatus::enabled:
    // An item awaiting approval is removed just like an enabled one; a second call then gets
    // jobNotFound.
    case LoginItemRecordStatus::requiresApproval: record_ = LoginItemRecordStatus::notRegistered; return std::nullopt;
    case LoginItemRecordStatus::notRegistered:
        return LoginItemCallError{login_item_error_code::jobNotFound, "no login item is registered"};
    case LoginItemRecordStatus::notFound: break;
    }
    return std::nullopt;
}

} // namespace ulvo::platform::sim
