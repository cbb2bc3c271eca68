/*
 * Checks a value that tells its subscribers of each assignment. Subscribing delivers the current
 * value at once, and the returned token keeps the subscription alive. Most of the tests change
 * something from inside a subscriber: they assign again, add or end subscriptions, or destroy the
 * publisher. The order of subscribing matters there, because subscribers are called in that order.
 */
#include "Foundation/Published.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ulvo {
namespace {

TEST(PublishedTest, GivesTheCurrentValueThenEveryAssignment) {
    Published<int> level(5);
    std::vector<int> seen;
    // The token has to be kept in a variable; dropping it would end the subscription straight
    // away.
    const auto subscription = level.subscribe([&](const int& value) { seen.push_back(value); });
    level = 6;
    level.set(6);
    level = 2;
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 6, 2})) << "equal values are published too";
    EXPECT_EQ(level.value(), 2);

    std::vector<int> late;
    const auto lateSubscription = level.subscribe([&](const int& value) { late.push_back(value); });
    level = 3;
    EXPECT_EQ(late, (std::vector<int>{2, 3}));
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 6, 2, 3}));
}

TEST(PublishedTest, EndsASubscriptionWhenItsTokenGoes) {
    // Each entry is a different way for the token to let go, and each has to stop delivery before
    // "c" is assigned.
    const std::vector<std::pair<const char*, std::function<void(Subscription&)>>> endings = {
        {"cancel", [](Subscription& subscription) { subscription.cancel(); }},
        {"assign an empty token", [](Subscription& subscription) { subscription = Subscription(); }},
        {"move away and drop", [](Subscription& subscription) { Subscription moved(std::move(subscription)); }},
    };
    for (const auto& [description, end] : endings) {
        SCOPED_TRACE(description);
        Published<std::string> name("a");
        std::vector<std::string> seen;
        auto subscription = name.subscribe([&](const std::string& value) { seen.push_back(value); });
        name = "b";
        end(subscription);
        name = "c";
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    }
}

TEST(PublishedTest, AnAssignmentBySubscriberIsDeliveredAfterTheOneUnderWay) {
    // Without this, the second subscriber would see 10 before 1 and be left
    // believing the value is 1.
    Published<int> level(0);
    std::vector<int> first;
    std::vector<int> second;
    const auto clamping = level.subscribe([&](const int& value) {
        first.push_back(value);
        if (value == 1) {
            level = 10;
        }
    });
    const auto watching = level.subscribe([&](const int& value) { second.push_back(value); });
    // The clamping subscriber gets 1 first and assigns 10. That delivery waits until the watching
    // one has had 1 as well, and then both get 10.
    level = 1;
    EXPECT_EQ(first, (std::vector<int>{0, 1, 10}));
    EXPECT_EQ(second, (std::vector<int>{0, 1, 10}));
    EXPECT_EQ(level.value(), 10);
}

TEST(PublishedTest, SubscriptionsMadeOrEndedDuringDeliveryTakeEffectAtOnce) {
    Published<int> level(0);
    std::vector<int> ended;
    std::vector<int> added;
    Subscription endedSubscription;
    Subscription addedSubscription;
    // Subscribed first, so that for the value 1 it runs before the subscriber it cancels. Its own
    // first call brings 0 and changes nothing.
    const auto changing = level.subscribe([&](const int& value) {
        if (value == 1) {
            endedSubscription.cancel();
            // Subscribing here hands over the current value, 1, at once; the delivery under way
            // must not bring it a second time.
            addedSubscription = level.subscribe([&](const int& seen) { added.push_back(seen); });
        }
    });
    endedSubscription = level.subscribe([&](const int& value) { ended.push_back(value); });
    level = 1;
    level = 2;
    EXPECT_EQ(ended, (std::vector<int>{0})) << "cancelled before its turn for 1";
    EXPECT_EQ(added, (std::vector<int>{1, 2})) << "the current value once, then what follows";
}

TEST(PublishedTest, SurvivesItsOwnerGoingAwayDuringDelivery) {
    auto owner = std::make_unique<Published<int>>(0);
    std::vector<int> seen;
    const auto destroying = owner->subscribe([&](const int& value) {
        if (value == 1) {
            // Destroys the publisher while its own set() is still running, so the rest of the
            // delivery cannot rely on the publisher object.
            owner.reset();
        }
    });
    // Comes after the destroying subscriber, so its turn for 1 falls when the publisher is already
    // gone.
    const auto later = owner->subscribe([&](const int& value) { seen.push_back(value); });
    owner->set(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{0, 1})) << "the value under way still reaches everyone";
    // The tokens outlive the publisher and are destroyed at the end harmlessly.
}

} // namespace
} // namespace ulvo
