#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace ulvo {

namespace detail {

class SubscriptionSource {
public:
    virtual ~SubscriptionSource() = default;
    virtual void unsubscribe(std::uint64_t identifier) = 0;
};

} // namespace detail

// Keeps a subscriber subscribed. Destroying it, assigning over it or calling
// cancel() ends the subscription: the subscriber is not called again, not
// even for a value whose delivery is under way. Outliving the publisher is
// harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionSource> source, std::uint64_t identifier)
        : source_(std::move(source)), identifier_(identifier) {}
    Subscription(Subscription&& other) noexcept
        : source_(std::move(other.source_)), identifier_(std::exchange(other.identifier_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            source_ = std::move(other.source_);
            identifier_ = std::exchange(other.identifier_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (const auto source = source_.lock(); source && identifier_ != 0) {
            source->unsubscribe(identifier_);
        }
        source_.reset();
        identifier_ = 0;
    }

private:
    std::weak_ptr<detail::SubscriptionSource> source_;
    std::uint64_t identifier_ = 0;
};

// A value that tells its subscribers about every assignment. A subscriber is
// called with the current value when it subscribes and then with every value
// assigned afterwards (also one equal to the previous), in assignment order.
// An assignment made by a subscriber while values are being delivered is
// delivered after the one under way, so every subscriber sees the values in
// the order they were assigned and ends with the latest. Belongs to one
// thread (the main thread); not thread-safe.
template <typename T>
class Published {
public:
    using Subscriber = std::function<void(const T&)>;

    explicit Published(T initial = T()) : core_(std::make_shared<Core>(std::move(initial))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& value() const { return core_->value; }

    void set(T newValue) {
        core_->value = std::move(newValue);
        // Only subscribers that exist now receive it; later ones get it (or a
        // newer value) when they subscribe.
        core_->undelivered.emplace_back(core_->value, core_->nextIdentifier);
        deliver();
    }

    Published& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    // Const: subscribing reads the property, and a reader must not be able to assign.
    Subscription subscribe(Subscriber subscriber) const {
        const auto identifier = core_->nextIdentifier++;
        auto shared = std::make_shared<Subscriber>(std::move(subscriber));
        core_->subscribers.emplace(identifier, shared);
        Subscription subscription(std::weak_ptr<detail::SubscriptionSource>(core_), identifier);
        // A copy: a value assigned during the call must not change what the
        // subscriber is looking at.
        const T current = core_->value;
        if (core_->delivering) {
            (*shared)(current);
            return subscription;
        }
        const auto keepAlive = core_;
        DeliveryScope scope(*core_);
        (*shared)(current);
        drain();
        return subscription;
    }

private:
    struct Core final : detail::SubscriptionSource {
        explicit Core(T initial) : value(std::move(initial)) {}
        void unsubscribe(std::uint64_t identifier) override { subscribers.erase(identifier); }

        T value;
        std::uint64_t nextIdentifier = 1;
        std::map<std::uint64_t, std::shared_ptr<Subscriber>> subscribers;
        // Assigned values not yet delivered, each with the first subscriber
        // identifier that must not receive it.
        std::deque<std::pair<T, std::uint64_t>> undelivered;
        bool delivering = false;
    };

    // Marks a delivery under way and clears the mark however it ends.
    struct DeliveryScope {
        explicit DeliveryScope(Core& core) : core(core) { core.delivering = true; }
        ~DeliveryScope() { core.delivering = false; }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
        Core& core;
    };

    void deliver() {
        if (core_->delivering) {
            return;
        }
        // A subscriber may destroy the owner of this object; the core stays.
        const auto keepAlive = core_;
        DeliveryScope scope(*core_);
        drain();
    }

    void drain() const {
        const auto core = core_;
        while (!core->undelivered.empty()) {
            const auto [value, limit] = std::move(core->undelivered.front());
            core->undelivered.pop_front();
            // Looked up afresh after every call: subscribers may cancel
            // themselves or others, or subscribe new ones.
            for (auto entry = core->subscribers.begin(); entry != core->subscribers.end() && entry->first < limit;) {
                const auto identifier = entry->first;
                const auto subscriber = entry->second;
                (*subscriber)(value);
                entry = core->subscribers.upper_bound(identifier);
            }
        }
    }

    std::shared_ptr<Core> core_;
};

} // namespace ulvo
