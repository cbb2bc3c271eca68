#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Support/XvfbKeyboardServer.h"

namespace ulvo::test {

// A suite whose cases share one Xvfb of their own, with another client on it that types keys and
// grabs them as a second program would. A derived fixture calls `connectOtherClient()` first in its
// SetUp (it skips the case when no server could start) and `releaseOtherClient()` last in TearDown,
// after its own grabs are gone.
class XvfbKeyboardTestSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = XvfbKeyboardServer::start(&problem).release(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void connectOtherClient() {
        if (!server) GTEST_SKIP() << problem;
        other = std::make_unique<OtherX11KeyboardClient>(server->display());
        ASSERT_TRUE(other->connected());
        std::string why;
        ASSERT_TRUE(other->canType(&why)) << why;
    }

    void releaseOtherClient() {
        if (other) other->releaseGrabs();
    }

    static inline XvfbKeyboardServer* server = nullptr;
    static inline std::string problem;
    std::unique_ptr<OtherX11KeyboardClient> other;
};

} // namespace ulvo::test
