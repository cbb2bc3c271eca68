#pragma once

#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace ulvo {

// The interceptor of a desktop where the brightness and volume keys cannot be taken over yet:
// switching interception on answers `unavailable`, which the settings show as such.
class UnavailableMediaKeyInterceptor final : public MediaKeyInterceptorHandlers {
public:
    bool requiresAsynchronousReconciliation() const override { return false; }
    MediaKeyInterceptionStatus reconcile(bool enabled) override {
        return enabled ? MediaKeyInterceptionStatus::unavailable : MediaKeyInterceptionStatus::disabled;
    }
};

} // namespace ulvo
