/*
 * Checks that connecting to an X server ends within its bound, whichever step the server stops at.
 * An attempt first probes the server with a short handshake and then lets Xlib connect, and one
 * kind of server here stalls each step: SilentX11Server the probe, AnswersOnlyTheProbe the connect
 * after it. The probe's bound is measured in real time with a short limit. The later one runs on a
 * ManualClock through a VirtualSleeper, so the test decides when the time is up. Threads left
 * behind by abandoned connects have to end before the test does.
 */
#include "Platform/Linux/X11/X11Connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Foundation/ManualClock.h"
#include "Foundation/VirtualSleeper.h"
#include "Platform/Linux/X11/X11BoundedCalls.h"
#include "Platform/Linux/X11/X11Library.h"
#include "Support/SilentX11Server.h"

namespace ulvo::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(X11ConnectionTest, TheSharedTableResolvesEveryFunction) {
    std::string error;
    const auto library = X11Library::shared(&error);
    ASSERT_TRUE(library) << error;
    EXPECT_EQ(X11Library::shared(), library) << "loaded once per process";
    // One function from each library, libX11 and libXrandr, so both were loaded and looked up.
    EXPECT_NE(library->XOpenDisplay, nullptr);
    EXPECT_NE(library->XRRFreeGamma, nullptr);
}

TEST(X11ConnectionTest, AServerThatNeverAnswersIsUnreachableWithinTheBound) {
    auto silent = ulvo::test::SilentX11Server::onLoopback();
    X11ConnectionLimits limits;
    limits.connect = 100ms;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(X11Connection::open(silent.displayName(), &error, limits), nullptr);
    // Far above the 100 ms bound to allow for a slow machine, yet enough to tell a bounded wait
    // from an endless one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(error, "the X server at DISPLAY \"" + silent.displayName() +
                         "\" accepted the connection but did not answer within 100 ms");
}

// Answers the first connection's handshake opening (as the probe sees a
// live server) and leaves every later one waiting: Xlib's own connect hangs.
class AnswersOnlyTheProbe {
public:
    AnswersOnlyTheProbe() {
        // Listening starts before the thread does and before the constructor returns, so a client
        // that uses name() can connect at once. The call also fills in name_.
        fd_ = ulvo::test::listenOnLoopbackForX11(name_, 4);
        thread_ = std::thread([this] {
            // Accepts once only. The system still completes later connections from the listen
            // queue, so those clients see an open connection on which nothing ever arrives.
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            // Twelve bytes are the fixed part of an X client's opening message. MSG_WAITALL keeps
            // a message that arrives in pieces from being taken as complete.
            std::array<unsigned char, 12> opening{};
            ::recv(client, opening.data(), opening.size(), MSG_WAITALL);
            // An X setup reply whose first byte, 0, means refused, with protocol version 11 and no
            // reason text. Even a refusal shows that an X server is answering, which is what the
            // probe asks.
            const std::array<unsigned char, 8> refused{0, 0, 11, 0, 0, 0, 0, 0};
            ::send(client, refused.data(), refused.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~AnswersOnlyTheProbe() {
        // Returns only once some client has connected, so a test that never connects would hang
        // here. Joining before the close also keeps the descriptor valid while the thread accepts
        // on it.
        thread_.join();
        // Closing the listener ends the connection Xlib still waits on.
        ::close(fd_);
    }
    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
    std::thread thread_;
};

TEST(X11ConnectionTest, AConnectThatHangsAfterTheProbeIsAbandonedAtTheBound) {
    // Held by pointer so that the test can end the server before its own last check.
    auto server = std::make_unique<AnswersOnlyTheProbe>();
    const std::string serverName = server->name();
    ManualClock clock;
    X11ConnectionLimits limits;
    auto sleeper = std::make_shared<VirtualSleeper>(clock);
    limits.sleeper = sleeper;
    std::string error;
    auto opening = std::async(std::launch::async, [&] { return X11Connection::open(serverName, &error, limits); });
    // The clock may move only once the attempt is waiting on it. Moved earlier, the wait could
    // start from the later time and never run out.
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    EXPECT_EQ(opening.wait_for(0s), std::future_status::timeout) << "waits for the bound, not less";
    // One second is the connect bound these default limits carry, the same 1 s the message below
    // names.
    clock.advance(1.0);
    EXPECT_EQ(opening.get(), nullptr);
    EXPECT_EQ(error, "the X server at DISPLAY \"" + serverName + "\" did not complete the connection within 1 s");

    // The abandoned connect ends once the server is gone, before this process does.
    server.reset();
    EXPECT_TRUE(waitForOpenDisplayThreadsToEnd(10s));
}

// Whether a window can be shown is asked of a server that may never answer: the question is
// bounded like every connect, whichever step the server stops at.
TEST(X11ConnectionTest, AServerThatDoesNotLetAClientInIsNotAcceptedWithinTheBound) {
    // First a server that stops at the probe, then one that stops at Xlib's connect.
    auto silent = ulvo::test::SilentX11Server::onLoopback();
    X11ConnectionLimits quick;
    quick.connect = 100ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(X11Connection::accepts(silent.displayName(), quick));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    auto server = std::make_unique<AnswersOnlyTheProbe>();
    ManualClock clock;
    X11ConnectionLimits limits;
    auto sleeper = std::make_shared<VirtualSleeper>(clock);
    limits.sleeper = sleeper;
    auto asking = std::async(std::launch::async, [&] { return X11Connection::accepts(server->name(), limits); });
    ASSERT_TRUE(sleeper->waitForBlockedCount(1));
    EXPECT_EQ(asking.wait_for(0s), std::future_status::timeout) << "waits for the bound, not less";
    clock.advance(1.0);
    EXPECT_FALSE(asking.get());
    // Only after get(), because the asking thread reads the name through this pointer.
    server.reset();
    EXPECT_TRUE(waitForOpenDisplayThreadsToEnd(10s));
}

TEST(X11ConnectionTest, MissingClientLibrariesReadAsAnUnreachableServer) {
    for (const auto& names : {X11Library::Names{"libX11-absent.so.6", "libXrandr.so.2"},
                              X11Library::Names{"libX11.so.6", "libXrandr-absent.so.2"}}) {
        // Exactly one of the two names contains "absent" in each round, and the message has to
        // name that one.
        const std::string missing = names.x11.find("absent") != std::string::npos ? names.x11 : names.xrandr;
        SCOPED_TRACE(missing);
        // The server's destructor waits for a client, so this test ends only if the probe connects
        // even though a library is missing.
        AnswersOnlyTheProbe server;
        X11ConnectionLimits limits;
        // Copies the names into the function, so it does not depend on the loop variable.
        limits.loadLibrary = [names](std::string* error) { return X11Library::load(names, error); };
        std::string error;
        EXPECT_EQ(X11Connection::open(server.name(), &error, limits), nullptr);
        EXPECT_THAT(error, HasSubstr("the X11 client library " + missing + " cannot be loaded"));
    }
}

} // namespace
} // namespace ulvo::platform
