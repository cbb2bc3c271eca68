#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Services/Brightness/BrightnessControlling.h"

namespace ulvo::test {

// Brightness levels per display in memory. A display listed in `levels` has a brightness control;
// one that is not reads nothing and refuses writes as unsupported. Records every read and write
// (with the thread it ran on); `failures` makes a display's writes fail with that error.
class FakeBrightnessController final : public BrightnessControlling {
public:
    struct Write {
        DisplayID displayID;
        double value;
        std::thread::id thread;
    };

    std::map<DisplayID, double> levels;
    std::map<DisplayID, DisplayControlError> failures;
    // Runs before every write, outside the fake's lock, so it may hold the write back.
    std::function<void(DisplayID, double)> beforeWrite;
    // For code that must never change brightness: every write is a test failure.
    bool writesForbidden = false;

    std::optional<DisplayControlError> setBrightness(DisplayID displayID, double value) override {
        if (writesForbidden) ADD_FAILURE() << "brightness must not be changed here (display " << displayID << ")";
        if (beforeWrite) beforeWrite(displayID, value);
        std::lock_guard guard(mutex_);
        writes_.push_back({displayID, value, std::this_thread::get_id()});
        if (const auto failure = failures.find(displayID); failure != failures.end()) return failure->second;
        if (levels.count(displayID) == 0) return DisplayControlError::brightnessUnsupported();
        levels[displayID] = value;
        return std::nullopt;
    }
    std::optional<double> brightness(DisplayID displayID) override {
        std::lock_guard guard(mutex_);
        reads_.push_back(displayID);
        const auto level = levels.find(displayID);
        if (level == levels.end()) return std::nullopt;
        return level->second;
    }

    std::vector<DisplayID> reads() const {
        std::lock_guard guard(mutex_);
        return reads_;
    }
    std::vector<Write> writes() const {
        std::lock_guard guard(mutex_);
        return writes_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<DisplayID> reads_;
    std::vector<Write> writes_;
};

} // namespace ulvo::test
