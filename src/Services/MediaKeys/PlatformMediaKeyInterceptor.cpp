/*
 * Translates between the platform's media-key types and the interception types used here. Presses
 * come in through a callback installed at construction and go to the stored handler of their kind,
 * whose answer returns to the platform. Requests to switch interception go the other way, and the
 * platform's status is mapped on return.
 */
#include "Services/MediaKeys/PlatformMediaKeyInterceptor.h"

#include <utility>

namespace ulvo {

PlatformMediaKeyInterceptor::PlatformMediaKeyInterceptor(std::shared_ptr<platform::MediaKeyPlatform> keys)
    : keys_(std::move(keys)) {
    // The callback holds a raw pointer to this object, so the destructor has to clear it before
    // the base class's handlers go. The platform object is used unchecked here and must not be
    // null.
    keys_->setPressHandler([this](platform::MediaKey key) { return offer(key); });
}

PlatformMediaKeyInterceptor::~PlatformMediaKeyInterceptor() {
    // Returns once no press is being offered any more.
    keys_->setPressHandler(nullptr);
}

bool PlatformMediaKeyInterceptor::requiresAsynchronousReconciliation() const {
    return keys_->requiresAsynchronousReconciliation();
}

MediaKeyInterceptionStatus PlatformMediaKeyInterceptor::reconcile(bool enabled) {
    return statusOf(keys_->reconcile(enabled));
}

MediaKeyInterceptionStatus PlatformMediaKeyInterceptor::reconcileFeatures(MediaKeyFeatures features) {
    // The flags are passed by position, so their order must match the platform struct's.
    return statusOf(keys_->reconcileGroups(platform::MediaKeyGroups{features.brightness, features.volume}));
}

MediaKeyInterceptionStatus PlatformMediaKeyInterceptor::statusOf(platform::MediaKeyTapStatus status) {
    switch (status) {
    case platform::MediaKeyTapStatus::off: return MediaKeyInterceptionStatus::disabled;
    case platform::MediaKeyTapStatus::running: return MediaKeyInterceptionStatus::ready;
    case platform::MediaKeyTapStatus::unavailable: return MediaKeyInterceptionStatus::unavailable;
    case platform::MediaKeyTapStatus::notPermitted: return MediaKeyInterceptionStatus::accessibilityPermissionRequired;
    case platform::MediaKeyTapStatus::keptByDesktop: return MediaKeyInterceptionStatus::keptByDesktop;
    }
    // A status that matches no case reads as unavailable, not as running.
    return MediaKeyInterceptionStatus::unavailable;
}

bool PlatformMediaKeyInterceptor::offer(platform::MediaKey key) const {
    switch (key) {
    case platform::MediaKey::brightnessUp: return offerBrightnessPress(BrightnessHotKeyDirection::up);
    case platform::MediaKey::brightnessDown: return offerBrightnessPress(BrightnessHotKeyDirection::down);
    case platform::MediaKey::volumeUp: return offerVolumePress(VolumeMediaKeyAction::up);
    case platform::MediaKey::volumeDown: return offerVolumePress(VolumeMediaKeyAction::down);
    case platform::MediaKey::mute: return offerVolumePress(VolumeMediaKeyAction::mute);
    }
    // A key that matches no case is not taken.
    return false;
}

} // namespace ulvo
