#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/DisplayConfigurationBackend.h"

namespace ulvo::test {

// A desktop whose outputs the test sets. Reads give the snapshot as set; an applied configuration
// is recorded and, unless the test scripted an answer, becomes the new snapshot (modes, positions,
// primary) and advances the generation when there is one. Thread-safe.
class FakeDisplayConfigurationBackend final : public platform::DisplayConfigurationBackend {
public:
    void setSnapshot(platform::DisplayConfigurationSnapshot snapshot) {
        std::lock_guard lock(mutex_);
        reading_ = {0, std::move(snapshot), {}};
    }
    // Makes reads fail with this error and sentence.
    void failReads(std::int32_t error, std::string problem) {
        std::lock_guard lock(mutex_);
        reading_.error = error;
        reading_.problem = std::move(problem);
    }
    // Answers the next applies with these results, in order, changing nothing.
    void scriptApplyResults(std::vector<platform::DisplayApplyResult> results) {
        std::lock_guard lock(mutex_);
        scripted_.assign(results.begin(), results.end());
    }
    // What reconfigurationsBetween tells; nothing: the snapshots are compared.
    void tellReconfigurations(std::optional<std::vector<platform::DisplayReconfiguration>> told) {
        std::lock_guard lock(mutex_);
        told_ = std::move(told);
    }
    void setCursor(std::optional<platform::PlatformPoint> location) {
        std::lock_guard lock(mutex_);
        cursor_ = location;
    }

    std::vector<platform::DesiredDisplayConfiguration> applied() const {
        std::lock_guard lock(mutex_);
        return applied_;
    }
    bool isWatching() const {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(changed_);
    }
    // Announces a change, as the desktop's watch would, on the calling thread.
    void announceChange() {
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            changed = changed_;
        }
        if (changed) changed();
    }

    platform::DisplaySnapshotReading readSnapshot() override {
        std::lock_guard lock(mutex_);
        ++reads_;
        return reading_;
    }
    // How many times the desktop was read.
    std::size_t reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

    platform::DisplayApplyResult apply(const platform::DesiredDisplayConfiguration& desired) override {
        std::lock_guard lock(mutex_);
        applied_.push_back(desired);
        if (!scripted_.empty()) {
            auto result = scripted_.front();
            scripted_.pop_front();
            return result;
        }
        auto& snapshot = reading_.snapshot;
        for (auto& output : snapshot.outputs) {
            const auto* wanted = desired.output(output.display);
            if (!wanted) continue;
            if (wanted->mode)
                for (std::size_t index = 0; index < output.modes.size(); ++index)
                    if (output.modes[index] == *wanted->mode) output.currentMode = index;
            output.scale = wanted->scale;
            output.x = static_cast<std::int32_t>(wanted->x);
            output.y = static_cast<std::int32_t>(wanted->y);
            output.primary = wanted->primary;
        }
        if (snapshot.generation) ++*snapshot.generation;
        return {};
    }

    bool startWatching(std::function<void()> changed) override {
        std::lock_guard lock(mutex_);
        changed_ = std::move(changed);
        return true;
    }
    void stopWatching() override {
        std::lock_guard lock(mutex_);
        changed_ = nullptr;
    }

    std::optional<std::vector<platform::DisplayReconfiguration>> reconfigurationsBetween(
        const platform::DisplayConfigurationSnapshot&, const platform::DisplayConfigurationSnapshot&) override {
        std::lock_guard lock(mutex_);
        return told_;
    }

    std::optional<platform::PlatformPoint> cursorLocation() override {
        std::lock_guard lock(mutex_);
        return cursor_;
    }

private:
    mutable std::mutex mutex_;
    platform::DisplaySnapshotReading reading_;
    std::deque<platform::DisplayApplyResult> scripted_;
    std::optional<std::vector<platform::DisplayReconfiguration>> told_;
    std::optional<platform::PlatformPoint> cursor_;
    std::vector<platform::DesiredDisplayConfiguration> applied_;
    std::function<void()> changed_;
    std::size_t reads_ = 0;
};

} // namespace ulvo::test
