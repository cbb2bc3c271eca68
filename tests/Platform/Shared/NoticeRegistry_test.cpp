#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Shared/NoticeRegistry.h"

namespace ulvo::platform {
namespace {

using Registry = NoticeRegistry<std::function<void(int)>, int>;

// Delivers `value` when it differs from the state last seen.
void check(Registry& registry, int value) {
    const auto delivery = registry.hold();
    if (const auto tokens = registry.advance(value, [](int before, int now) { return before != now; }))
        registry.deliver(*tokens, value);
}

TEST(NoticeRegistry, TheFirstStateSeenIsTheStartingPointNotAChange) {
    Registry registry;
    std::vector<int> seen;
    // Nothing known yet when registering: the first check only sets the start.
    const auto token = registry.add([&](int value) { seen.push_back(value); }, std::nullopt);
    EXPECT_NE(token, 0u);
    check(registry, 5);
    check(registry, 5);
    check(registry, 6);
    EXPECT_EQ(seen, std::vector<int>{6});

    // A later registration does not move the starting point.
    registry.add([](int) {}, 100);
    check(registry, 6);
    EXPECT_EQ(seen, std::vector<int>{6});

    Registry started;
    std::vector<int> fromStart;
    started.startFrom(1);
    started.startFrom(2); // ignored: a state is known
    started.add([&](int value) { fromStart.push_back(value); }, 3);
    check(started, 1); // still the starting point: no change
    check(started, 3);
    EXPECT_EQ(fromStart, std::vector<int>{3});
}

TEST(NoticeRegistry, CallbacksMayChangeTheRegistryWhileANoticeIsDelivered) {
    Registry registry;
    std::vector<std::string> calls;
    Registry::Token second = 0;
    registry.add(
        [&](int value) {
            calls.push_back("first " + std::to_string(value));
            if (value != 1) return;
            EXPECT_TRUE(registry.remove(second)); // removed before its turn: not called
            registry.add([&](int later) { calls.push_back("added " + std::to_string(later)); }, std::nullopt);
            check(registry, 2); // checking again from a callback does not deadlock
        },
        0);
    second = registry.add([&](int value) { calls.push_back("second " + std::to_string(value)); }, std::nullopt);
    check(registry, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
    EXPECT_FALSE(registry.remove(second));
}

} // namespace
} // namespace ulvo::platform
