/*
 * Keeps display brightness in memory for tests, so code that needs a brightness controller runs
 * without hardware. Writing and reading work on the same map under one mutex, and a read also
 * leaves a trace that the test can fetch afterwards.
 */
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Services/Brightness/BrightnessControlling.h"

namespace ulvo::test {

// Brightness levels per display in memory; records which displays were read.
class FakeBrightnessController final : public BrightnessControlling {
public:
    // A display counts as supported only while it has an entry here. Tests fill the map directly,
    // without the mutex, so do it before other threads call in.
    std::map<DisplayID, double> levels;

    std::optional<DisplayControlError> setBrightness(DisplayID displayID, double value) override
    {
        std::lock_guard guard(mutex_);
        if (levels.count(displayID) == 0) return DisplayControlError::brightnessUnsupported();
        levels[displayID] = value;
        return std::nullopt;
    }
    std::optional<double> brightness(DisplayID displayID) override
    {
        std::lock_guard guard(mutex_);
        // Logged before the lookup, so reading a display that has no level is recorded too.
        reads_.push_back(displayID);
        const auto level = levels.find(displayID);
        if (level == levels.end()) return std::nullopt;
        return level->second;
    }
    std::vector<DisplayID> reads() const
    {
        std::lock_guard guard(mutex_);
        return reads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<DisplayID> reads_;
};

} // namespace ulvo::test
