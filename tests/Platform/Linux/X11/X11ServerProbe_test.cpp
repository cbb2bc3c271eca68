/*
 * Checks how probeX11Server tells apart a server that answers the X11 handshake, one that accepts
 * a connection and stays silent, an address where nothing listens and a name it cannot read. The
 * listeners are real sockets, on loopback or at a path in a temporary directory. Where the reply
 * matters, a one-connection server on its own thread plays it back and keeps what the probe sent,
 * so both directions of the handshake are checked.
 */
#include "Platform/Linux/X11/X11ServerProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Support/SilentX11Server.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using namespace std::chrono_literals;
using Outcome = X11ProbeResult::Outcome;

// A bound far below the production second; a probe that waited for more
// than the generous limit below did not keep to it.
constexpr auto bound = 100ms;
constexpr auto generousLimit = 3s;

// The elapsed time goes out through `took` so that the caller can check the result and the wait
// separately. The steady clock keeps a change of the system time out of the measurement.
X11ProbeResult timedProbe(const std::string& name, std::chrono::steady_clock::duration* took) {
    const auto start = std::chrono::steady_clock::now();
    auto result = probeX11Server(name, bound);
    *took = std::chrono::steady_clock::now() - start;
    return result;
}

TEST(X11ServerProbeTest, AServerThatAcceptsAndNeverAnswersEndsWithinTheBound) {
    ulvo::test::TempDir dir;
    auto onLoopback = ulvo::test::SilentX11Server::onLoopback();
    auto atPath = ulvo::test::SilentX11Server::atPath(dir / "X0");
    for (const auto* server : {&onLoopback, &atPath}) {
        const auto& name = server->displayName();
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        std::chrono::steady_clock::duration took{};
        const auto result = timedProbe(name, &took);
        EXPECT_EQ(result.outcome, Outcome::silent);
        EXPECT_EQ(result.message,
                  "the X server at DISPLAY \"" + name + "\" accepted the connection but did not answer within 100 ms");
        // The lower limit matters as much as the upper one: a probe that gave up at once would
        // report silence without having given the server its 100 ms.
        EXPECT_GE(took, bound);
        EXPECT_LT(took, generousLimit);
    }
}

TEST(X11ServerProbeTest, NothingListeningAndUnreadableNamesAreToldApart) {
    ulvo::test::TempDir dir;
    struct Case {
        std::string name;
        Outcome outcome;
        std::string message;
    };
    const std::vector<Case> cases = {
        {(dir / "no-socket").string(), Outcome::notListening,
         "no X server listens at DISPLAY \"" + (dir / "no-socket").string() + "\""},
        {"display-zero", Outcome::unreadableName, "DISPLAY \"display-zero\" is not an X11 display name"},
        {"", Outcome::unreadableName, "DISPLAY \"\" is not an X11 display name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = probeX11Server(c.name, bound);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
    }
}

// A loopback server that takes one connection, reads the client's 12-byte
// opening and writes `reply` (an empty reply: closes without answering).
class OneShotServer {
public:
    explicit OneShotServer(std::vector<unsigned char> reply) {
        // The socket listens before the thread starts and before the constructor returns, so a
        // probe made right afterwards finds it even if the thread has not reached accept yet.
        fd_ = ulvo::test::listenOnLoopbackForX11(name_, 1);
        thread_ = std::thread([this, reply = std::move(reply)] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::size_t got = 0;
            // A stream socket may deliver the 12 bytes in pieces, so reading goes on until all
            // have come, or until the client closes or an error ends it.
            while (got < opening_.size()) {
                const auto count = ::recv(client, opening_.data() + got, opening_.size() - got, 0);
                if (count <= 0) break;
                got += static_cast<std::size_t>(count);
            }
            // MSG_NOSIGNAL turns a client that has already hung up into a failed send; without it
            // SIGPIPE could end the whole test program.
            if (!reply.empty()) ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~OneShotServer() {
        // opening() may have joined the thread already, and joining twice throws. The descriptor
        // is closed only after the join because the thread uses it in accept.
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    const std::string& name() const { return name_; }
    // What the client sent, once the server is done.
    std::array<unsigned char, 12> opening() {
        // Joining first makes the thread's writes to opening_ visible here without a lock. It also
        // means this can be called only once per server.
        thread_.join();
        return opening_;
    }

private:
    int fd_ = -1;
    std::string name_;
    std::array<unsigned char, 12> opening_{};
    std::thread thread_;
};

TEST(X11ServerProbeTest, AnyHandshakeAnswerShowsALiveServerAndNothingElseDoes) {
    struct Case {
        std::vector<unsigned char> reply;
        Outcome outcome;
    };
    // A server refusing the missing authorisation answers "failed" (0);
    // "success" (1) and "authenticate" (2) show a server as well.
    const std::vector<Case> cases = {
        {{0, 0, 11, 0, 0, 0, 0, 0}, Outcome::answered},
        {{1, 0, 11, 0, 0, 0, 0, 0}, Outcome::answered},
        {{2, 0, 0, 0, 0, 0, 0, 0}, Outcome::answered},
        {{'H', 'T', 'T', 'P', '/', '1', '.', '1'}, Outcome::silent},
        {{1, 0, 11}, Outcome::silent},
        {{}, Outcome::silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reply));
        OneShotServer server(c.reply);
        const auto result = probeX11Server(server.name(), generousLimit);
        EXPECT_EQ(result.outcome, c.outcome) << result.message;
        EXPECT_EQ(result.message.empty(), c.outcome == Outcome::answered);
        // The opening of protocol 11.0, little-endian, without authorisation.
        EXPECT_EQ(server.opening(), (std::array<unsigned char, 12>{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

} // namespace
} // namespace ulvo::platform
