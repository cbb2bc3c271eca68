#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Platform/GammaPlatform.h"

namespace ulvo::test {

// A display pipeline in memory: keeps the tables loaded per display and reads them back
// resampled to the capacity asked for, as hardware with its own table size does. Faults are set
// through the public fields before use: `setError` fails every write, `failingDisplays` the
// writes to the displays listed; `read` replaces the read-back entirely when set.
class FakeGammaPlatform final : public platform::GammaPlatform {
public:
    std::uint32_t capacity = 256;
    // What `unavailableReason` says, for every display.
    std::string reason;
    std::int32_t setError = 0;
    std::map<platform::DisplayID, std::int32_t> failingDisplays;
    std::function<platform::GammaReadResult(platform::DisplayID, std::uint32_t)> read;
    // Called inside every write, before it is stored.
    std::function<void(platform::DisplayID)> onSet;

    struct Write {
        platform::DisplayID display = 0;
        platform::GammaTransferTables tables;
    };

    std::uint32_t gammaTableCapacity(platform::DisplayID) override { return capacity; }

    std::int32_t setTransferTables(platform::DisplayID display, std::span<const float> red,
                                   std::span<const float> green, std::span<const float> blue) override {
        if (onSet) onSet(display);
        std::lock_guard lock(mutex_);
        ++setCalls_;
        if (setError != 0) return setError;
        if (const auto failure = failingDisplays.find(display); failure != failingDisplays.end())
            return failure->second;
        platform::GammaTransferTables tables{
            {red.begin(), red.end()}, {green.begin(), green.end()}, {blue.begin(), blue.end()}};
        loaded_[display] = tables;
        writes_.push_back({display, std::move(tables)});
        return 0;
    }

    platform::GammaReadResult getTransferTables(platform::DisplayID display, std::uint32_t count) override {
        {
            std::lock_guard lock(mutex_);
            ++readCalls_;
        }
        if (read) return read(display, count);
        std::lock_guard lock(mutex_);
        const auto found = loaded_.find(display);
        platform::GammaReadResult result;
        result.sampleCount = count;
        if (found == loaded_.end()) {
            const std::vector<float> ramp = resample({0.0F, 1.0F}, count);
            result.tables = {ramp, ramp, ramp};
        } else {
            result.tables = {resample(found->second.red, count), resample(found->second.green, count),
                             resample(found->second.blue, count)};
        }
        return result;
    }

    std::string unavailableReason(platform::DisplayID) override { return reason; }

    void restoreCalibratedColour() override {
        std::lock_guard lock(mutex_);
        ++restoreCalls_;
        loaded_.clear();
    }

    // The tables last loaded per display.
    std::map<platform::DisplayID, platform::GammaTransferTables> loaded() const {
        std::lock_guard lock(mutex_);
        return loaded_;
    }
    std::vector<Write> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    int setCalls() const {
        std::lock_guard lock(mutex_);
        return setCalls_;
    }
    int readCalls() const {
        std::lock_guard lock(mutex_);
        return readCalls_;
    }
    int restoreCalls() const {
        std::lock_guard lock(mutex_);
        return restoreCalls_;
    }

    // `table` sampled at `count` evenly spaced input levels by linear interpolation.
    static std::vector<float> resample(const std::vector<float>& table, std::uint32_t count) {
        std::vector<float> result(count);
        const double last = static_cast<double>(table.size() - 1);
        for (std::uint32_t i = 0; i < count; ++i) {
            const double position = count > 1 ? static_cast<double>(i) / (count - 1) * last : 0.0;
            const auto lower = static_cast<std::size_t>(std::floor(position));
            const auto upper = std::min(lower + 1, table.size() - 1);
            const double fraction = position - static_cast<double>(lower);
            result[i] = static_cast<float>((1 - fraction) * table[lower] + fraction * table[upper]);
        }
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::map<platform::DisplayID, platform::GammaTransferTables> loaded_;
    std::vector<Write> writes_;
    int setCalls_ = 0;
    int readCalls_ = 0;
    int restoreCalls_ = 0;
};

} // namespace ulvo::test
