#include "Platform/Linux/X11/X11BoundedCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/socket.h>
#include <unistd.h>

#include "Foundation/ManualClock.h"
#include "Foundation/VirtualSleeper.h"

namespace ulvo::platform {
namespace {

using namespace std::chrono_literals;

// Two ends of a stream socket: `client` stands for the connection to the X server, `server` for
// the server, which answers only when the test writes to it.
class WatchedSocket {
public:
    WatchedSocket() {
        int ends[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            client = ends[0];
            server = ends[1];
        }
    }
    ~WatchedSocket() {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
    WatchedSocket(const WatchedSocket&) = delete;
    WatchedSocket& operator=(const WatchedSocket&) = delete;

    // What a body that waits for one byte of answer gets: 1 for the byte, 0 when the socket
    // was shut down.
    ssize_t waitForAnswer() const {
        char byte = 0;
        return ::recv(client, &byte, 1, 0);
    }

    int client = -1;
    int server = -1;
};

class X11WatchdogTest : public ::testing::Test {
protected:
    ManualClock clock;
    std::shared_ptr<VirtualSleeper> sleeper = std::make_shared<VirtualSleeper>(clock);
};

// One thread serves every conversation: a conversation that ended must leave nothing behind
// that cuts the next one short, and one that hangs after many that ended is still cut at its
// own bound, not at the bound of one that came before.
TEST_F(X11WatchdogTest, EveryConversationGetsItsOwnWholeBoundAndOnlyAHangingOneLosesItsSocket) {
    WatchedSocket socket;
    ASSERT_GE(socket.client, 0);
    X11Watchdog watchdog(sleeper);
    for (int conversation = 0; conversation < 3; ++conversation) {
        ssize_t received = -1;
        auto answered = std::async(std::launch::async, [&] {
            return watchdog.runWithinBound(socket.client, 5s, [&] { received = socket.waitForAnswer(); });
        });
        // The server answers while the watchdog watches.
        ASSERT_TRUE(sleeper->waitForBlockedCount(1)) << conversation;
        ASSERT_EQ(::send(socket.server, "a", 1, 0), 1);
        EXPECT_TRUE(answered.get()) << conversation;
        EXPECT_EQ(received, 1) << conversation;
        // The watch of an ended conversation has stopped: nothing sleeps on the clock.
        EXPECT_TRUE(sleeper->waitForBlockedCount(0, 2s)) << conversation;
    }

    // Half the bound passes before the next conversation begins: it still gets all of its own.
    clock.advance(2.5);
    ssize_t received = -1;
    auto hanging = std::async(std::launch::async, [&] {
        return watchdog.runWithinBound(socket.client, 5s, [&] { received = socket.waitForAnswer(); });
    });
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    clock.advance(4.9);
    EXPECT_EQ(sleeper->blockedCount(), 1u) << "the watch was released before the bound";
    EXPECT_EQ(hanging.wait_for(0s), std::future_status::timeout) << "cut before its bound";
    clock.advance(0.1);
    EXPECT_FALSE(hanging.get());
    EXPECT_EQ(received, 0) << "the socket was shut down under the waiting call";
    char byte = 0;
    EXPECT_EQ(::recv(socket.client, &byte, 1, MSG_DONTWAIT), 0) << "and stays shut for every later call";
}

// A conversation that ends in time after one that was cut short is reported as in time, and the
// watchdog serves sockets one after the other (a connection made again has a new socket).
TEST_F(X11WatchdogTest, AfterACutConversationTheNextOneOnANewSocketEndsInTime) {
    X11Watchdog watchdog(sleeper);
    WatchedSocket first;
    ASSERT_GE(first.client, 0);
    auto hanging = std::async(
        std::launch::async, [&] { return watchdog.runWithinBound(first.client, 1s, [&] { first.waitForAnswer(); }); });
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    clock.advance(1.0);
    ASSERT_FALSE(hanging.get());

    WatchedSocket second;
    ASSERT_GE(second.client, 0);
    ASSERT_EQ(::send(second.server, "b", 1, 0), 1);
    ssize_t received = -1;
    EXPECT_TRUE(watchdog.runWithinBound(second.client, 1s, [&] { received = second.waitForAnswer(); }));
    EXPECT_EQ(received, 1);
    EXPECT_EQ(::send(second.server, "c", 1, 0), 1);
    EXPECT_EQ(second.waitForAnswer(), 1) << "the socket that answered in time is left open";
}

TEST_F(X11WatchdogTest, AWatchdogThatNeverWatchedOrHasStoppedWatchingEndsAtOnce) {
    { X11Watchdog unused(sleeper); }
    WatchedSocket socket;
    ASSERT_GE(socket.client, 0);
    {
        X11Watchdog watchdog(sleeper);
        EXPECT_TRUE(watchdog.runWithinBound(socket.client, 1s, [] {}));
    }
    EXPECT_EQ(sleeper->blockedCount(), 0u);
}

} // namespace
} // namespace ulvo::platform
