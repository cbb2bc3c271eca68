#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "Platform/SettingsChangePlatform.h"
#include "Platform/Shared/PlatformEventSubscribers.h"

namespace ulvo::test {

// Changes of the stored settings that a test announces, on the thread that announces them (a
// test's own thread stands for the watcher's). `availability` is what the platform answers.
class FakeSettingsChangePlatform final : public platform::SettingsChangePlatform {
public:
    platform::PlatformEventAvailability availability;

    platform::PlatformEventAvailability settingsChangeAvailability() override { return availability; }

    platform::PlatformEventSubscription subscribeToSettingsChanges(std::function<void()> onChange) override {
        std::lock_guard lock(mutex_);
        return subscribers_.add(std::move(onChange), sequence_);
    }

    // Another process saved: every subscription is told once.
    void announce() {
        std::uint64_t sequence = 0;
        {
            std::lock_guard lock(mutex_);
            sequence = ++sequence_;
        }
        subscribers_.deliver(sequence);
    }

private:
    std::mutex mutex_;
    std::uint64_t sequence_ = 0;
    platform::PlatformEventSubscribers<> subscribers_;
};

} // namespace ulvo::test
