/*
 * Probes session bus addresses under a time limit and checks which address is chosen from the
 * environment. The first test sets a real private bus beside sockets that stall at different
 * points, then expects each probe to come back in time with the matching outcome. The second
 * passes made-up variables through a lookup function, so the process's own environment plays no
 * part.
 */
#include "Platform/Linux/SessionBusProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "Support/PrivateSessionBus.h"
#include "Support/SilentX11Server.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using namespace std::chrono_literals;

// A bus that lets a client in and accepts its authentication, then never answers its Hello: the
// point where the D-Bus client library waits without a bound.
class AuthenticatesButNeverAnswers {
public:
    // The socket is listening before the thread starts, so a client can connect as soon as the
    // constructor returns. If bind or listen fails no thread is started, and the destructor copes
    // with that through joinable().
    explicit AuthenticatesButNeverAnswers(const std::filesystem::path& path) : path_(path) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // std::string::copy writes no terminator. The zeroed structure and the one byte held back
        // provide it.
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0)
            return;
        // One client is served and then the thread ends, so one object is good for one probe.
        serving_ = std::thread([this] {
            // Also returns with an error when the destructor shuts the listener down before any
            // client has come.
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            // Read a byte at a time up to the line end, so that nothing the client sends after its
            // first line is taken with it.
            std::string line;
            char byte = 0;
            while (!line.ends_with("\r\n") && ::recv(client, &byte, 1, 0) == 1) line.push_back(byte);
            // The D-Bus handshake expects OK followed by the server's GUID as 32 hexadecimal
            // digits; with it the client goes on to its Hello.
            const std::string ok = "OK 0123456789abcdef0123456789abcdef\r\n";
            // MSG_NOSIGNAL turns a client that has already left into an error, where SIGPIPE would
            // end the whole test program.
            [[maybe_unused]] const auto sent = ::send(client, ok.data(), ok.size(), MSG_NOSIGNAL);
            // Reads what comes (BEGIN, the Hello) and answers nothing, until the client goes.
            char ignored[256];
            while (::recv(client, ignored, sizeof ignored, 0) > 0) {
            }
            ::close(client);
        });
    }
    // The shutdown wakes a thread still waiting in accept, without which join would hang. The
    // descriptor is closed only after the join, while nothing uses it any more. A client already
    // accepted has to disconnect before the thread can end.
    ~AuthenticatesButNeverAnswers() {
        ::shutdown(listener_, SHUT_RDWR);
        if (serving_.joinable()) serving_.join();
        ::close(listener_);
    }

private:
    std::filesystem::path path_;
    int listener_ = -1;
    std::thread serving_;
};

TEST(SessionBusProbeTest, OnlyABusThatAnswersWithinTheBoundCounts) {
    ulvo::test::TempDir folder;
    ulvo::test::PrivateSessionBus bus(folder / "bus");
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    auto silent = ulvo::test::SilentX11Server::atPath(folder / "silent");
    ASSERT_FALSE(silent.displayName().empty());
    const AuthenticatesButNeverAnswers authenticating(folder / "authenticating");
    const std::string nothing = "unix:path=" + (folder / "nothing").string();

    using Outcome = SessionBusProbeResult::Outcome;
    // An address may list several buses separated by ";", and the second case needs the probe to
    // go on after the first fails. In "silen%74" the escape is the letter t, so the silent outcome
    // shows that the path was decoded; undecoded, nothing would listen there.
    const struct {
        const char* name;
        std::optional<std::string> address;
        Outcome outcome;
        std::string said;
    } cases[] = {
        {"a running bus", bus.address(), Outcome::answered, ""},
        {"the running bus after one that is not there", nothing + ";" + bus.address(), Outcome::answered, ""},
        {"none given", std::nullopt, Outcome::noBus, "no session bus is given"},
        {"nothing at the path", nothing, Outcome::notListening, "no session bus listens at " + nothing},
        {"a socket that takes connections and never reads", "unix:path=" + silent.displayName(), Outcome::silent,
         "did not answer within 150 ms"},
        {"a bus that never answers the Hello", "unix:path=" + (folder / "authenticating").string(), Outcome::silent,
         "did not answer within 150 ms"},
        {"an escaped path", "unix:path=" + (folder / "silen%74").string(), Outcome::silent, ""},
        {"another transport only", "tcp:host=127.0.0.1,port=1", Outcome::notProbed, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto start = std::chrono::steady_clock::now();
        const auto result = probeSessionBus(testCase.address, 150ms);
        // Twenty times the 150 ms limit: room for a slow machine, yet a wait without end is still
        // caught.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "bounded";
        EXPECT_EQ(result.outcome, testCase.outcome) << result.message;
        EXPECT_NE(result.message.find(testCase.said), std::string::npos) << result.message;
        if (testCase.outcome == Outcome::answered) {
            EXPECT_EQ(result.message, "");
        }
    }
}

// A given bus address wins over the runtime folder. Otherwise "/bus" is added to that folder,
// without doubling a trailing slash, and a relative folder is not used.
TEST(SessionBusProbeTest, TheAddressIsTheOneTheClientLibraryWouldUse) {
    const struct {
        std::map<std::string, std::string> environment;
        std::optional<std::string> address;
    } cases[] = {
        {{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/bus"}, {"XDG_RUNTIME_DIR", "/run/user/7"}},
         "unix:path=/run/bus"},
        {{{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", "/run/user/7"}}, "unix:path=/run/user/7/bus"},
        {{{"XDG_RUNTIME_DIR", "/run/user/7/"}}, "unix:path=/run/user/7/bus"},
        {{{"XDG_RUNTIME_DIR", "relative"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // Takes the place of reading real variables; a name missing from the map is reported as no
        // value.
        const auto address = sessionBusAddressOf([&](const char* name) -> std::optional<std::string> {
            const auto found = testCase.environment.find(name);
            if (found == testCase.environment.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_EQ(address, testCase.address) << testCase.address.value_or("(none)");
    }
}

} // namespace
} // namespace ulvo::platform
