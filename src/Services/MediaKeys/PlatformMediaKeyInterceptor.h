#pragma once

#include <memory>

#include "Platform/MediaKeyPlatform.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace ulvo {

// Media-key interception over the platform's media keys (simulated world, X11 key grabs): a
// brightness key is offered to the brightness handler as its direction, a sound key to the
// volume handler as its action, on the platform's key thread, and the handler's answer is the
// platform's. reconcile() answers in the platform's terms turned into the interception status:
// running is `ready`, off is `disabled`, a process that may not take the keys over is
// `accessibilityPermissionRequired`.
//
// Destroying the interceptor stops the presses reaching it, waiting for one that is being offered.
class PlatformMediaKeyInterceptor final : public MediaKeyInterceptorHandlers {
public:
    explicit PlatformMediaKeyInterceptor(std::shared_ptr<platform::MediaKeyPlatform> keys);
    ~PlatformMediaKeyInterceptor() override;
    PlatformMediaKeyInterceptor(const PlatformMediaKeyInterceptor&) = delete;
    PlatformMediaKeyInterceptor& operator=(const PlatformMediaKeyInterceptor&) = delete;

    bool requiresAsynchronousReconciliation() const override;
    MediaKeyInterceptionStatus reconcile(bool enabled) override;
    // The brightness feature wants the platform's brightness keys, the volume feature its sound
    // keys.
    MediaKeyInterceptionStatus reconcileFeatures(MediaKeyFeatures features) override;

    // The interception status a platform status reads as.
    static MediaKeyInterceptionStatus statusOf(platform::MediaKeyTapStatus status);

private:
    // On the platform's key thread.
    bool offer(platform::MediaKey key) const;

    const std::shared_ptr<platform::MediaKeyPlatform> keys_;
};

} // namespace ulvo
