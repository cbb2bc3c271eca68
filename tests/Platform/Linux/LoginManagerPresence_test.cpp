// Whether a login manager answers on the system bus, asked of a private bus with and without a
// stand-in login manager.

#include <gtest/gtest.h>

#include "Platform/Linux/LoginManagerPresence.h"
#include "Support/PrivateSystemBus.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Only a program that owns org.freedesktop.login1 counts: no bus, an empty bus and a program that
// merely talks like the login manager do not.
TEST(LoginManagerPresence, OnlyTheOwnerOfTheLoginManagersNameAnswers) {
    ulvo::test::TempDir folder;
    EXPECT_FALSE(platform::loginManagerAnswers("unix:path=" + (folder / "no-such-bus").string())) << "no bus";

    ulvo::test::PrivateSystemBus bus(folder.path());
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    EXPECT_FALSE(platform::loginManagerAnswers(bus.address())) << "nobody on the bus";

    const auto impostor = bus.startLoginManager(true);
    ASSERT_FALSE(impostor->failure()) << *impostor->failure();
    EXPECT_FALSE(platform::loginManagerAnswers(bus.address())) << "a program without the name";

    const auto loginManager = bus.startLoginManager();
    ASSERT_FALSE(loginManager->failure()) << *loginManager->failure();
    EXPECT_TRUE(platform::loginManagerAnswers(bus.address()));
}

} // namespace
} // namespace ulvo::test
