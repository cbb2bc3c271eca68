#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/ProfileRegistryValue.h"

namespace ulvo::platform {

// Identifies a registered profile-change observer; 0 is never a valid token.
using ProfileChangeObserverToken = std::uint64_t;

// The colour-management service's device-profile registry: for each device
// (a display, addressed by its UUID) the factory profile, the other registered
// profiles and an optional custom default; and reading a profile file's
// description. Calls may come from any thread.
class ColorProfilePlatform {
public:
    virtual ~ColorProfilePlatform() = default;

    // The service's value of a dictionary constant; nothing when the platform
    // lacks that constant at run time.
    virtual std::optional<std::string> constant(ProfileRegistryConstant which) = 0;

    // Calls `visit` once per registered device profile, in registry order,
    // with its info dictionary (keys are the constants' values: device class,
    // device id, profile id, profile file URL, mode description and the
    // is-factory, is-default and is-current flags). Iteration stops when
    // `visit` returns false. The registry is read once, before the first call,
    // so `visit` may call back into the platform.
    virtual void iterateDeviceProfiles(const std::function<bool(const ProfileRegistryDictionary& info)>& visit) = 0;

    // Sets the custom profiles of a device. In `profiles`, the key of
    // deviceDefaultProfileID maps to a file URL (that file becomes the custom
    // default, in use from now on) or to the null value (the custom default is
    // removed and the factory profile applies again). Returns false when the
    // service refuses; nothing changes then.
    virtual bool setCustomProfiles(const std::string& deviceClass, const ProfileRegistryUUID& deviceID,
                                   const ProfileRegistryDictionary& profiles) = 0;

    // The description of the profile in a file; nothing when the file cannot
    // be opened as a profile or has no description.
    virtual std::optional<std::string> profileDescription(const ProfileRegistryFilePath& url) = 0;

    // --- Profile change notices ---------------------------------------------
    //
    // One notice per change of any device's profiles, whichever process made
    // it. Notices arrive on the thread that calls checkForProfileChanges() or
    // on the watcher's thread, one at a time and never while the registry's
    // data is locked; an observer must not wait for another thread that
    // delivers notices.
    virtual ProfileChangeObserverToken addProfileChangeObserver(std::function<void()> observer) = 0;
    virtual void removeProfileChangeObserver(ProfileChangeObserverToken token) = 0;
    // Delivers a notice for every change since the last check. Changes made
    // through this object are delivered before the changing call returns.
    virtual void checkForProfileChanges() = 0;
    // Starts a background thread that delivers notices as soon as a change is
    // seen. Returns false when no watcher can run.
    virtual bool startProfileChangeWatcher() = 0;
    virtual void stopProfileChangeWatcher() = 0;
};

} // namespace ulvo::platform
