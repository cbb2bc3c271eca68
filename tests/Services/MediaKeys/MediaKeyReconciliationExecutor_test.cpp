#include "Services/MediaKeys/MediaKeyReconciliationExecutor.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeMediaKeyInterceptor.h"

namespace ulvo {
namespace {

const MediaKeyFeatures executorBrightnessKeysOnly{true, false};
const MediaKeyFeatures executorNoMediaKeys{false, false};

TEST(MediaKeyReconciliationExecutorTest, AnOlderRequestNeverReachesTheInterceptor) {
    auto interceptor = std::make_shared<test::FakeMediaKeyInterceptor>();
    MediaKeyReconciliationExecutor executor(interceptor);

    EXPECT_EQ(executor.reconcile(2, executorBrightnessKeysOnly), MediaKeyInterceptionStatus::ready);
    EXPECT_EQ(executor.reconcile(1, executorNoMediaKeys), std::nullopt) << "overtaken by generation 2";
    EXPECT_EQ(executor.latestGeneration(), 2u);
    EXPECT_TRUE(interceptor->isIntercepting());
    // The same generation again is not older: it is carried out.
    interceptor->setStatusWhenEnabled(MediaKeyInterceptionStatus::accessibilityPermissionRequired);
    EXPECT_EQ(executor.reconcile(2, MediaKeyFeatures{true, true}),
              MediaKeyInterceptionStatus::accessibilityPermissionRequired);
    EXPECT_EQ(executor.reconcile(3, executorNoMediaKeys), MediaKeyInterceptionStatus::disabled);
    EXPECT_EQ(interceptor->reconcileRequests(), (std::vector<bool>{true, true, false}));
    // The features reach the interceptor as asked, so that it takes only the keys they serve.
    EXPECT_EQ(interceptor->featureRequests(),
              (std::vector<MediaKeyFeatures>{executorBrightnessKeysOnly, {true, true}, executorNoMediaKeys}));
}

TEST(MediaKeyReconciliationExecutorTest, RequestsFromManyThreadsEndWithTheNewestGeneration) {
    auto interceptor = std::make_shared<test::FakeMediaKeyInterceptor>();
    MediaKeyReconciliationExecutor executor(interceptor);
    std::vector<std::thread> requests;
    for (std::uint64_t generation = 1; generation <= 16; ++generation)
        requests.emplace_back([&, generation] {
            executor.reconcile(generation, MediaKeyFeatures{generation % 2 == 0, false});
        });
    for (auto& thread : requests) thread.join();
    EXPECT_EQ(executor.latestGeneration(), 16u);
    // Whatever order they ran in, generation 16 (enabled) was carried out and nothing after it.
    const auto calls = interceptor->reconcileRequests();
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back());
    EXPECT_TRUE(interceptor->isIntercepting());
}

} // namespace
} // namespace ulvo
