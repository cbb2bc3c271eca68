#pragma once

#include <functional>
#include <mutex>

#include "Models/HotKeys/BrightnessHotKeyDirection.h"
#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"
#include "Models/MediaKeys/VolumeMediaKeyAction.h"

namespace ulvo {

// The media-key features that are on: the brightness keys and the sound keys (volume up, volume
// down, mute) each have a switch of their own.
struct MediaKeyFeatures {
    bool brightness = false;
    bool volume = false;

    bool any() const { return brightness || volume; }
    bool operator==(const MediaKeyFeatures&) const = default;
};

// Takes over the keyboard's brightness and sound keys while interception is on: every press is
// offered, on the interceptor's own key thread and synchronously, to the handler of its kind; a
// press the handler takes (true) is swallowed, any other press goes on to the system unchanged.
class MediaKeyIntercepting {
public:
    // Called on the key thread; must return quickly and only decide whether to take the press.
    using BrightnessActivationHandler = std::function<bool(BrightnessHotKeyDirection)>;
    using VolumeActivationHandler = std::function<bool(VolumeMediaKeyAction)>;

    virtual ~MediaKeyIntercepting() = default;

    // The brightness and volume handlers; any thread. Without a handler presses of its kind pass.
    virtual BrightnessActivationHandler activationHandler() const = 0;
    virtual void setActivationHandler(BrightnessActivationHandler handler) = 0;
    virtual VolumeActivationHandler volumeActivationHandler() const = 0;
    virtual void setVolumeActivationHandler(VolumeActivationHandler handler) = 0;

    // Whether reconcile() may block (then it belongs off the main thread).
    virtual bool requiresAsynchronousReconciliation() const = 0;

    // Stops any running interception, then starts it again when `enabled`: `ready` when it runs,
    // `unavailable` when it could not start, `accessibilityPermissionRequired` when the process
    // may not intercept keys (it never asks for the permission), `disabled` when not enabled.
    // May block for about a second; never throws.
    virtual MediaKeyInterceptionStatus reconcile(bool enabled) = 0;

    // As reconcile(), enabled when any feature is on, for the keys of the features that are on.
    // An interceptor that merely offers presses (a press no handler takes goes on unchanged) may
    // take every key, which is what this does unless overridden; one whose taking a key takes it
    // from every other program leaves the keys of a feature that is off alone.
    virtual MediaKeyInterceptionStatus reconcileFeatures(MediaKeyFeatures features) {
        return reconcile(features.any());
    }
};

// The handler storage every interceptor shares: the two handlers under one lock that is held only
// to read or replace them, never while one runs, so they can be replaced while keys arrive.
class MediaKeyInterceptorHandlers : public MediaKeyIntercepting {
public:
    BrightnessActivationHandler activationHandler() const override {
        std::lock_guard lock(activationHandlerLock_);
        return storedActivationHandler_;
    }
    void setActivationHandler(BrightnessActivationHandler handler) override {
        std::lock_guard lock(activationHandlerLock_);
        storedActivationHandler_ = std::move(handler);
    }
    VolumeActivationHandler volumeActivationHandler() const override {
        std::lock_guard lock(activationHandlerLock_);
        return storedVolumeActivationHandler_;
    }
    void setVolumeActivationHandler(VolumeActivationHandler handler) override {
        std::lock_guard lock(activationHandlerLock_);
        storedVolumeActivationHandler_ = std::move(handler);
    }

protected:
    // Offers a press to the handler of its kind; false (the press passes) without one.
    bool offerBrightnessPress(BrightnessHotKeyDirection direction) const {
        const auto handler = activationHandler();
        return handler && handler(direction);
    }
    bool offerVolumePress(VolumeMediaKeyAction action) const {
        const auto handler = volumeActivationHandler();
        return handler && handler(action);
    }

private:
    mutable std::mutex activationHandlerLock_;
    BrightnessActivationHandler storedActivationHandler_;
    VolumeActivationHandler storedVolumeActivationHandler_;
};

} // namespace ulvo
