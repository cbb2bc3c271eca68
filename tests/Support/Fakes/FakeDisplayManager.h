#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Services/Displays/DisplayManaging.h"

namespace ulvo::test {

// Answers activeDisplays with scripted snapshots: `displays` as the platform shows them in full;
// a request without modes strips the modes, one without brightness strips the brightness, as the
// real manager would not read them. Every request is recorded.
class FakeDisplayManager final : public DisplayManaging {
public:
    std::vector<DisplaySnapshot> displays;

    std::vector<DisplaySnapshot> activeDisplays(BrightnessControlling&,
                                                const DisplaySnapshotRequest& request) override {
        {
            std::lock_guard guard(mutex_);
            requests_.push_back(request);
        }
        auto result = displays;
        for (auto& display : result) {
            if (!request.includeModes) {
                display.modes.clear();
                display.currentMode.reset();
            }
            if (!request.includeHardwareBrightness) display.hardwareBrightness.reset();
        }
        return result;
    }
    std::map<DisplayID, std::string> screenNamesByDisplayID() override { return {}; }
    // What a mode switch answers (the mode is gone, unless a test says otherwise); every switch
    // asked for is recorded. `onAcceptedModeSwitch` runs for a switch answered without an error,
    // to change `displays` as the platform would (or not).
    std::optional<DisplayControlError> setModeError = DisplayControlError::modeNotFound();
    std::vector<std::pair<DisplayModeSnapshot, DisplayID>> modeSwitches;
    std::function<void(const DisplayModeSnapshot&, DisplayID)> onAcceptedModeSwitch;

    std::optional<DisplayControlError> setMode(const DisplayModeSnapshot& mode, DisplayID displayID) override {
        modeSwitches.emplace_back(mode, displayID);
        if (!setModeError && onAcceptedModeSwitch) onAcceptedModeSwitch(mode, displayID);
        return setModeError;
    }

    // How often the store asked to keep what was applied for the session, and what that answers.
    int keepCount = 0;
    std::optional<DisplayControlError> keepError;
    std::optional<DisplayControlError> keepAppliedConfiguration() override {
        ++keepCount;
        return keepError;
    }

    std::vector<DisplaySnapshotRequest> requests() const {
        std::lock_guard guard(mutex_);
        return requests_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<DisplaySnapshotRequest> requests_;
};

} // namespace ulvo::test
