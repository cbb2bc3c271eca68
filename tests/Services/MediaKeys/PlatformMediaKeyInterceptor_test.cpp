/*
 * Checks an adapter between a media key platform and typed handlers, driving it through a fake
 * platform that the test and the interceptor share. Status travels one way: the fake's tap status
 * comes back from a reconcile call in interception terms. Presses travel the other way: a press on
 * the fake reaches the handler for its kind, and the handler's boolean returns as the result of
 * the press, true for a key that was taken. Handlers are set on a live interceptor, and destroying
 * it takes its handler off the platform.
 */
#include "Services/MediaKeys/PlatformMediaKeyInterceptor.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeMediaKeyPlatform.h"

namespace ulvo {
namespace {

using platform::MediaKey;
using platform::MediaKeyTapStatus;

TEST(PlatformMediaKeyInterceptor, ReconcileAnswersThePlatformsStatusInInterceptionTerms) {
    const struct {
        MediaKeyTapStatus platformStatus;
        MediaKeyInterceptionStatus status;
    } cases[] = {
        {MediaKeyTapStatus::running, MediaKeyInterceptionStatus::ready},
        {MediaKeyTapStatus::unavailable, MediaKeyInterceptionStatus::unavailable},
        {MediaKeyTapStatus::notPermitted, MediaKeyInterceptionStatus::accessibilityPermissionRequired},
        // The desktop's portal kept the keys: not another program holding them.
        {MediaKeyTapStatus::keptByDesktop, MediaKeyInterceptionStatus::keptByDesktop},
    };
    for (const auto& testCase : cases) {
        // A new fake for each row keeps the request list below down to that row's two calls.
        const auto keys = std::make_shared<test::FakeMediaKeyPlatform>();
        keys->statusWhenEnabled = testCase.platformStatus;
        PlatformMediaKeyInterceptor interceptor(keys);
        EXPECT_TRUE(interceptor.requiresAsynchronousReconciliation());
        EXPECT_EQ(interceptor.reconcile(true), testCase.status) << static_cast<int>(testCase.platformStatus);
        // Turning interception off answers disabled whatever tap status the row scripted; that
        // status counts only while enabled.
        EXPECT_EQ(interceptor.reconcile(false), MediaKeyInterceptionStatus::disabled);
        // Both calls must reach the platform in this order, since a skipped false would leave the
        // platform's tap asked for.
        EXPECT_EQ(keys->reconcileRequests(), (std::vector<bool>{true, false}));
    }
}

TEST(PlatformMediaKeyInterceptor, EachFeatureAsksForItsOwnKeysOnly) {
    const auto keys = std::make_shared<test::FakeMediaKeyPlatform>();
    PlatformMediaKeyInterceptor interceptor(keys);
    EXPECT_EQ(interceptor.reconcileFeatures({true, false}), MediaKeyInterceptionStatus::ready);
    EXPECT_EQ(interceptor.reconcileFeatures({false, true}), MediaKeyInterceptionStatus::ready);
    EXPECT_EQ(interceptor.reconcileFeatures({false, false}), MediaKeyInterceptionStatus::disabled);
    // The last request, {false, false}, is compared with empty braces: a default group asks for
    // neither feature's keys.
    EXPECT_EQ(keys->groupRequests(), (std::vector<platform::MediaKeyGroups>{{true, false}, {false, true}, {}}));
}

TEST(PlatformMediaKeyInterceptor, EachKeyReachesTheHandlerOfItsKindAndItsAnswerIsThePlatforms) {
    const auto keys = std::make_shared<test::FakeMediaKeyPlatform>();
    PlatformMediaKeyInterceptor interceptor(keys);
    // Without handlers every press passes.
    EXPECT_FALSE(keys->press(MediaKey::brightnessUp));
    EXPECT_FALSE(keys->press(MediaKey::mute));

    std::vector<std::string> offered;
    interceptor.setActivationHandler([&](BrightnessHotKeyDirection direction) {
        offered.push_back(direction == BrightnessHotKeyDirection::up ? "brightness up" : "brightness down");
        // Up and down get different answers, so an adapter that returned a constant would fail one
        // of the brightness presses below.
        return direction == BrightnessHotKeyDirection::up;
    });
    interceptor.setVolumeActivationHandler([&](VolumeMediaKeyAction action) {
        offered.push_back(action == VolumeMediaKeyAction::up     ? "volume up"
                          : action == VolumeMediaKeyAction::down ? "volume down"
                                                                 : "mute");
        return action != VolumeMediaKeyAction::down;
    });
    EXPECT_TRUE(keys->press(MediaKey::brightnessUp));
    EXPECT_FALSE(keys->press(MediaKey::brightnessDown));
    EXPECT_TRUE(keys->press(MediaKey::volumeUp));
    EXPECT_FALSE(keys->press(MediaKey::volumeDown));
    EXPECT_TRUE(keys->press(MediaKey::mute));
    EXPECT_EQ(offered,
              (std::vector<std::string>{"brightness up", "brightness down", "volume up", "volume down", "mute"}));
}

TEST(PlatformMediaKeyInterceptor, AGoneInterceptorLeavesNoHandlerBehind) {
    const auto keys = std::make_shared<test::FakeMediaKeyPlatform>();
    {
        PlatformMediaKeyInterceptor interceptor(keys);
        interceptor.setActivationHandler([](BrightnessHotKeyDirection) { return true; });
        EXPECT_TRUE(keys->hasPressHandler());
    }
    // The test's own shared pointer keeps the fake alive past the block, so it can still be asked
    // whether a handler stayed registered.
    EXPECT_FALSE(keys->hasPressHandler());
    EXPECT_FALSE(keys->press(MediaKey::brightnessUp));
}

} // namespace
} // namespace ulvo
