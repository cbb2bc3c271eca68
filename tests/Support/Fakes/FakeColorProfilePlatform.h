/*
 * Stands in for the system's colour profile registry with entries and descriptions a test
 * supplies. FakeProfileEntry builds dictionaries under the same keys that constant() hands out, so
 * code that looks up its keys first finds them in what iterateDeviceProfiles() visits. A call to
 * setCustomProfiles() ends up in a locked list that writes() copies, and `entries` stays as it
 * was.
 */
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/ColorProfilePlatform.h"
#include "Platform/ProfileRegistryValue.h"

namespace ulvo::test {

using platform::ProfileRegistryConstant;
using platform::ProfileRegistryDictionary;
using platform::ProfileRegistryValue;

inline std::string keyOf(ProfileRegistryConstant constant) {
    return platform::profileRegistryConstantValue(constant);
}

// One display device-profile entry with the service's own keys.
struct FakeProfileEntry {
    std::string displayUUID = {};
    std::optional<ProfileRegistryValue> id = std::nullopt;
    std::optional<std::string> url = std::nullopt;
    bool isCurrent = false;
    bool isDefault = false;
    bool isFactory = false;
    std::optional<std::string> modeDescription = std::nullopt;

    ProfileRegistryDictionary dictionary() const {
        ProfileRegistryDictionary info{
            {keyOf(ProfileRegistryConstant::deviceClass),
             std::string(keyOf(ProfileRegistryConstant::displayDeviceClass))},
            {keyOf(ProfileRegistryConstant::deviceID), platform::ProfileRegistryUUID(displayUUID)},
            {keyOf(ProfileRegistryConstant::deviceProfileIsCurrent), isCurrent},
            {keyOf(ProfileRegistryConstant::deviceProfileIsDefault), isDefault},
            {keyOf(ProfileRegistryConstant::deviceProfileIsFactory), isFactory},
        };
        // Optional fields that are unset leave their key out, which lets a test build an
        // incomplete entry; the flags are present even when false.
        if (id) info[keyOf(ProfileRegistryConstant::deviceProfileID)] = *id;
        if (url) info[keyOf(ProfileRegistryConstant::deviceProfileURL)] = platform::ProfileRegistryFilePath{*url};
        if (modeDescription) info[keyOf(ProfileRegistryConstant::deviceModeDescription)] = *modeDescription;
        return info;
    }
};

// A profile registry in memory. Writes are recorded, not applied; hooks run inside the calls.
class FakeColorProfilePlatform final : public platform::ColorProfilePlatform {
public:
    struct Write {
        std::string deviceClass;
        platform::ProfileRegistryUUID deviceID;
        ProfileRegistryDictionary profiles;
        bool operator==(const Write&) const = default;
    };

    // Affects constant() alone: dictionary() goes through keyOf(), so entries still carry a key
    // listed here.
    std::set<ProfileRegistryConstant> missingConstants;
    std::vector<ProfileRegistryDictionary> entries;
    // Descriptions of profile files by path; a file that is not listed cannot be opened.
    std::map<std::string, std::string> descriptions;
    bool acceptsWrites = true;
    std::function<void()> onIterate;
    std::function<void()> onWrite;

    std::optional<std::string> constant(ProfileRegistryConstant which) override {
        if (missingConstants.count(which) != 0) return std::nullopt;
        return keyOf(which);
    }

    void iterateDeviceProfiles(const std::function<bool(const ProfileRegistryDictionary& info)>& visit) override {
        // Runs before the loop starts, so the hook may replace `entries` and the walk sees the new
        // ones. The visitor itself must not resize `entries`, since the loop holds iterators into
        // it.
        if (onIterate) onIterate();
        for (const auto& entry : entries)
            if (!visit(entry)) break;
    }

    bool setCustomProfiles(const std::string& deviceClass, const platform::ProfileRegistryUUID& deviceID,
                           const ProfileRegistryDictionary& profiles) override {
        // Called before the lock is taken, so the hook may call writes() without deadlock; it does
        // not yet see this write.
        if (onWrite) onWrite();
        std::lock_guard lock(mutex_);
        writes_.push_back({deviceClass, deviceID, profiles});
        // A refused write has been recorded too, so writes() shows attempts, not successes.
        return acceptsWrites;
    }

    std::optional<std::string> profileDescription(const platform::ProfileRegistryFilePath& url) override {
        auto found = descriptions.find(url.path);
        if (found == descriptions.end()) return std::nullopt;
        return found->second;
    }

    // The callback is dropped and never called, and each registration gets the same token, so
    // tokens cannot tell observers apart.
    platform::ProfileChangeObserverToken addProfileChangeObserver(std::function<void()>) override { return 1; }
    void removeProfileChangeObserver(platform::ProfileChangeObserverToken) override {}
    void checkForProfileChanges() override {}
    // Reports that no watcher started, so callers take their path for a failed start.
    bool startProfileChangeWatcher() override { return false; }
    void stopProfileChangeWatcher() override {}

    std::vector<Write> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
};

} // namespace ulvo::test
