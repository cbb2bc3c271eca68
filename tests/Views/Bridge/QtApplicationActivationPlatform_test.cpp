#include <QGuiApplication>

#include <gtest/gtest.h>

#include "Views/Bridge/QtApplicationActivationPlatform.h"

namespace ulvo::test {
namespace {

TEST(QtApplicationActivationPlatformTest, TheApplicationTurningActiveIsOneActivationEachTime) {
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QGuiApplication application(argc, argv);
    auto activations = std::make_unique<QtApplicationActivationPlatform>(&application);
    EXPECT_EQ(activations->activationAvailability(), platform::PlatformEventAvailability{});

    int count = 0;
    auto subscription = activations->subscribeToActivation([&] { ++count; });
    ASSERT_TRUE(subscription.isActive());
    // The toolkit announces every change of state; only turning active is an activation.
    Q_EMIT application.applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT application.applicationStateChanged(Qt::ApplicationActive);
    Q_EMIT application.applicationStateChanged(Qt::ApplicationHidden);
    Q_EMIT application.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(count, 2);

    // A later subscription hears only later activations; a cancelled one nothing more.
    int laterCount = 0;
    auto later = activations->subscribeToActivation([&] { ++laterCount; });
    subscription.cancel();
    Q_EMIT application.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(laterCount, 1);

    // Gone with the platform: the subscription outlives it and hears nothing.
    activations.reset();
    Q_EMIT application.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(laterCount, 1);
}

} // namespace
} // namespace ulvo::test
