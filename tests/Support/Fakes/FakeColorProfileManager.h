#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/ColorProfiles/ColorProfileRegistry.h"

namespace ulvo::test {

// A display's profile registry in memory. Reads return the registry as it stands; changes are
// recorded and, unless told otherwise, applied (the changed profile becomes current, added when it
// is new). Hooks let a test change the world between reads or look around during a change.
class FakeColorProfileManager final : public ColorProfileManaging {
public:
    struct Change {
        // "set" or "restoreFactory".
        std::string kind;
        std::optional<DisplayColorProfile> profile;
        std::optional<std::string> expectedDisplayUUID;
        std::optional<DisplayColorProfile> previousCurrentProfile;
        bool operator==(const Change&) const = default;
    };

    mutable std::string displayUUID = "UUID-A";
    mutable std::vector<DisplayColorProfile> profiles;
    std::optional<ColorProfileError> readError;
    // Displays whose profiles cannot be read, with the error each read gives.
    std::map<DisplayID, ColorProfileError> failures;
    // Answers reads in place of the registry above when set.
    std::function<ColorProfileStateResult(const DisplaySnapshot&)> answer;
    std::optional<ColorProfileChangeError> changeError;
    bool appliesChanges = true;
    // Called before each read with its number (1 for the first).
    std::function<void(int read)> beforeRead;
    // Called inside each change, with the write lock held as the real manager holds it.
    std::function<void()> duringChange;

    ColorProfileStateResult profileState(const DisplaySnapshot& display) const override {
        int number;
        {
            std::lock_guard lock(mutex_);
            number = ++reads_;
        }
        if (beforeRead) beforeRead(number);
        if (readError) return *readError;
        if (const auto failure = failures.find(display.id); failure != failures.end()) return failure->second;
        if (answer) return answer(display);
        return DisplayColorProfileState::available(display.id, displayUUID, profiles);
    }

    std::optional<ColorProfileChangeError> setDefaultProfile(const DisplayColorProfile& profile,
                                                             const DisplaySnapshot&) const override {
        std::lock_guard write(ColorProfileRegistry::writeLock());
        return change({"set", profile, std::nullopt, std::nullopt}, profile);
    }

    std::optional<ColorProfileChangeError> setDefaultProfile(
        const DisplayColorProfile& profile, const DisplaySnapshot&, const std::string& expectedDisplayUUID,
        const DisplayColorProfile& previousCurrentProfile) const override {
        std::lock_guard write(ColorProfileRegistry::writeLock());
        return change({"set", profile, expectedDisplayUUID, previousCurrentProfile}, profile);
    }

    std::optional<ColorProfileChangeError> restoreFactoryProfileUnlocked(
        const DisplaySnapshot&, const std::optional<std::string>& expectedDisplayUUID,
        const std::optional<DisplayColorProfile>& previousCurrentProfile) const override {
        return change({"restoreFactory", std::nullopt, expectedDisplayUUID, previousCurrentProfile}, std::nullopt);
    }

    std::optional<ColorProfileChangeError> restoreFactoryProfile(const DisplaySnapshot& display) const override {
        std::lock_guard write(ColorProfileRegistry::writeLock());
        return restoreFactoryProfileUnlocked(display, std::nullopt, std::nullopt);
    }

    // Files that displays not read through this fake (disconnected monitors) keep as their default.
    std::vector<std::filesystem::path> defaultProfileFilesOfOtherDisplays;

    bool isDefaultProfileOfAnyDisplay(const std::filesystem::path& url) const override {
        const auto wanted = url.lexically_normal();
        const auto matches = [&](const std::optional<std::filesystem::path>& candidate) {
            return candidate && candidate->lexically_normal() == wanted;
        };
        return std::any_of(defaultProfileFilesOfOtherDisplays.begin(), defaultProfileFilesOfOtherDisplays.end(),
                           [&](const auto& file) { return matches(file); }) ||
               std::any_of(profiles.begin(), profiles.end(),
                           [&](const DisplayColorProfile& p) { return p.isDefault && matches(p.url); });
    }

    std::vector<Change> changes() const {
        std::lock_guard lock(mutex_);
        return changes_;
    }

    // Makes `profile` (or the factory profile) the current one.
    void makeCurrent(const std::optional<DisplayColorProfile>& profile) const {
        auto found = profiles.end();
        if (profile) {
            found = std::find_if(profiles.begin(), profiles.end(), [&](const auto& p) { return p.id == profile->id; });
            if (found == profiles.end()) {
                profiles.push_back(*profile);
                found = profiles.end() - 1;
            }
        } else {
            found = std::find_if(profiles.begin(), profiles.end(), [](const auto& p) { return p.isFactory; });
        }
        for (auto& p : profiles) p.isCurrent = p.isDefault = false;
        if (found != profiles.end()) found->isCurrent = found->isDefault = true;
    }

private:
    std::optional<ColorProfileChangeError> change(Change record,
                                                  const std::optional<DisplayColorProfile>& target) const {
        {
            std::lock_guard lock(mutex_);
            changes_.push_back(std::move(record));
        }
        if (duringChange) duringChange();
        if (changeError) return changeError;
        if (appliesChanges) makeCurrent(target);
        return std::nullopt;
    }

    mutable std::mutex mutex_;
    mutable int reads_ = 0;
    mutable std::vector<Change> changes_;
};

} // namespace ulvo::test
