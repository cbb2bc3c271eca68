#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/PlatformEventSubscription.h"

namespace ulvo::platform {

// The subscriptions of one platform event, for implementations of the platform event interfaces
// (PlatformEventSubscription.h has the contract this keeps). Events carry a sequence number from
// their source, counting up; each subscription remembers the last number it was given, so an
// event offered twice (a poll and the watcher that saw the same change) reaches it once, and a
// subscription made after an event never gets it.
//
// The implementation serialises its deliveries, so that callbacks run one at a time; this class
// makes a cancellation wait for a callback running on another thread and holds none of its own
// locks while a callback runs. Subscriptions may outlive this object.
template <typename... Args>
class PlatformEventSubscribers {
public:
    using Callback = std::function<void(Args...)>;

    PlatformEventSubscribers() = default;
    PlatformEventSubscribers(const PlatformEventSubscribers&) = delete;
    PlatformEventSubscribers& operator=(const PlatformEventSubscribers&) = delete;

    // A subscription to the events numbered above `after`. An empty callback gives an empty
    // subscription.
    PlatformEventSubscription add(Callback callback, std::uint64_t after) {
        if (!callback) return {};
        auto entry = std::make_shared<Entry>(std::move(callback), after);
        std::uint64_t token = 0;
        {
            std::lock_guard lock(shared_->mutex);
            token = shared_->nextToken++;
            shared_->entries.emplace(token, entry);
        }
        return PlatformEventSubscription([weakShared = std::weak_ptr<Shared>(shared_), token, entry] {
            if (const auto shared = weakShared.lock()) {
                std::lock_guard lock(shared->mutex);
                shared->entries.erase(token);
            }
            entry->cancel();
        });
    }

    // True when no subscription is alive.
    bool empty() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->entries.empty();
    }

    // Offers event `sequence` to every live subscription, in the order they were made; each one
    // that has not yet had it (or a later one) gets it.
    void deliver(std::uint64_t sequence, const Args&... args) {
        for (const auto& entry : entries()) entry->offer(sequence, args...);
    }

    // For a source that started its numbering again and has now reached `sequence`: every live
    // subscription that had a later number (from before the restart) counts from the start
    // again, so that the events of the new numbering reach it. One that had `sequence` or less
    // keeps its place.
    void restartAbove(std::uint64_t sequence) {
        for (const auto& entry : entries()) entry->restartAbove(sequence);
    }

private:
    class Entry {
    public:
        Entry(Callback callback, std::uint64_t after) : callback_(std::move(callback)), delivered_(after) {}

        void offer(std::uint64_t sequence, const Args&... args) {
            {
                std::lock_guard lock(mutex_);
                if (cancelled_ || sequence <= delivered_) return;
                delivered_ = sequence;
                runningOn_.push_back(std::this_thread::get_id());
            }
            // Also when the callback throws: the entry must not stay busy for ever.
            struct Finish {
                Entry& entry;
                ~Finish() { entry.finishCall(); }
            } finish{*this};
            callback_(args...);
        }

        // Stops every later call and waits for calls running on other threads. From inside a
        // call of its own it does not wait; the callback is then released when that call ends.
        void cancel() {
            Callback released;
            {
                std::unique_lock lock(mutex_);
                cancelled_ = true;
                const auto self = std::this_thread::get_id();
                idle_.wait(lock, [&] {
                    return std::all_of(runningOn_.begin(), runningOn_.end(), [&](auto id) { return id == self; });
                });
                if (runningOn_.empty()) released = std::move(callback_);
            }
        }

        void restartAbove(std::uint64_t sequence) {
            std::lock_guard lock(mutex_);
            if (delivered_ > sequence) delivered_ = 0;
        }

    private:
        void finishCall() {
            Callback released;
            {
                std::lock_guard lock(mutex_);
                runningOn_.erase(std::find(runningOn_.begin(), runningOn_.end(), std::this_thread::get_id()));
                if (cancelled_ && runningOn_.empty()) released = std::move(callback_);
            }
            idle_.notify_all();
        }

        // Released once cancelled and idle, so that what it holds goes with the subscription.
        Callback callback_;
        std::mutex mutex_;
        std::condition_variable idle_;
        bool cancelled_ = false;
        std::uint64_t delivered_ = 0;
        // One entry per call under way (a callback that polls again runs nested on its thread).
        std::vector<std::thread::id> runningOn_;
    };

    struct Shared {
        std::mutex mutex;
        std::uint64_t nextToken = 1;
        std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
    };

    std::vector<std::shared_ptr<Entry>> entries() const {
        std::lock_guard lock(shared_->mutex);
        std::vector<std::shared_ptr<Entry>> result;
        result.reserve(shared_->entries.size());
        for (const auto& [token, entry] : shared_->entries) result.push_back(entry);
        return result;
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace ulvo::platform
