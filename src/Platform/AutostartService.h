#pragma once

#include <optional>
#include <string>

namespace ulvo::platform {

// The system's record of the application's login item, as the system itself reports it.
enum class AutostartRecordStatus {
    notRegistered,
    enabled,
    // Registered, but the user still has to allow it.
    requiresApproval,
    // The system cannot find the application's login item (or cannot say).
    notFound,
};

// The numeric codes of a failed register or unregister call that change what the failure means
// to the user; every other code is a plain failure.
namespace login_item_error_code {
inline constexpr int operationFailed = 1;
inline constexpr int invalidSignature = 3;
inline constexpr int jobNotFound = 6;
inline constexpr int launchDeniedByUser = 11;
inline constexpr int alreadyRegistered = 12;
} // namespace login_item_error_code

// Why a register or unregister call failed: the code decides, the detail only explains.
struct AutostartCallError {
    int code = login_item_error_code::operationFailed;
    std::string detail;

    bool operator==(const AutostartCallError&) const = default;
};

// The platform's login-item record for this application: the entry that has the session start it
// at login. Synchronous; main thread; the record is read afresh on every call and nothing is
// cached. Never throws.
class AutostartService {
public:
    virtual ~AutostartService() = default;

    virtual AutostartRecordStatus status() = 0;
    // Nothing on success.
    virtual std::optional<AutostartCallError> registerItem() = 0;
    virtual std::optional<AutostartCallError> unregisterItem() = 0;
};

} // namespace ulvo::platform
