#include "Platform/Linux/X11/RandRConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sys/un.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Linux/X11/RandRDisplayBackend.h"
#include "Platform/PlatformServices.h"
#include "Support/SilentX11Server.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo::platform {
namespace {

using namespace std::chrono_literals;

// A bound far below the production second; a connect that took longer than the generous limit
// did not keep to it.
constexpr auto setupBound = 100ms;
constexpr auto setupGenerousLimit = 3s;

// Reads one connection setup request (its 12-byte head, then the authorisation's name and data,
// each padded to 4 bytes); empty when the client closed first.
std::vector<std::uint8_t> readClientSetupRequest(int client) {
    std::vector<std::uint8_t> request(12);
    if (::recv(client, request.data(), request.size(), MSG_WAITALL) != 12) return {};
    const auto padded = [](std::size_t length) { return (length + 3) / 4 * 4; };
    const std::size_t rest = padded(request[6] | request[7] << 8) + padded(request[8] | request[9] << 8);
    request.resize(12 + rest);
    if (rest && ::recv(client, request.data() + 12, rest, MSG_WAITALL) != static_cast<ssize_t>(rest)) return {};
    return request;
}

// A server on the loopback address that takes one connection, reads its setup request and
// answers with `answer` (nothing at all when empty), then keeps the connection open until the
// client closes it, answering nothing more.
class OneAnswerServer {
public:
    explicit OneAnswerServer(std::vector<std::uint8_t> answer, bool closeAfterAnswer = false) {
        listener_ = ulvo::test::listenOnLoopbackForX11(name_, 4);
        thread_ = std::thread([this, answer = std::move(answer), closeAfterAnswer] {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            request_ = readClientSetupRequest(client);
            if (!answer.empty()) ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (!closeAfterAnswer) {
                std::uint8_t ignored[64];
                while (::recv(client, ignored, sizeof ignored, 0) > 0) {
                }
            }
            ::close(client);
        });
    }
    ~OneAnswerServer() {
        finish();
        ::close(listener_);
    }
    const std::string& name() const { return name_; }
    // Ends the server (once the client has closed its connection) and returns what the client sent.
    const std::vector<std::uint8_t>& finish() {
        if (thread_.joinable()) {
            ::shutdown(listener_, SHUT_RDWR);
            thread_.join();
        }
        return request_;
    }

private:
    int listener_ = -1;
    std::string name_;
    std::vector<std::uint8_t> request_;
    std::thread thread_;
};

// Each way a server can fail a client during the connection setup ends within the bound, with
// the words the user is told when the server does not let the client in or does not answer.
TEST(RandRConnectionTest, EachWayTheSetupFailsEndsWithinTheBoundWithItsOwnMessage) {
    // A header that announces 100 more 4-byte units: 400 bytes that never all come.
    const std::vector<std::uint8_t> startedOnly{1, 0, 11, 0, 0, 0, 100, 0, 'p', 'a', 'r', 't'};
    const std::vector<std::uint8_t> refused{0, 0, 11, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> answer;
        bool closeAfterAnswer;
        std::string expected; // after `the X server at DISPLAY "<name>" `
    };
    const std::vector<Case> cases = {
        {"accepts and never answers", {}, false, "accepted the connection but did not answer within 100 ms"},
        {"answers the start, then goes silent", startedOnly, false,
         "accepted the connection but did not answer within 100 ms"},
        {"closes without an answer", {}, true, ""},
        {"refuses the client", refused, false, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        OneAnswerServer server(testCase.answer, testCase.closeAfterAnswer);
        X11ConnectionLimits limits;
        limits.connect = setupBound;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RandRConnection::open(server.name(), &error, limits), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, setupGenerousLimit);
        if (testCase.expected.empty())
            EXPECT_EQ(error, "cannot connect to the X server at DISPLAY \"" + server.name() + "\"");
        else
            EXPECT_EQ(error, "the X server at DISPLAY \"" + server.name() + "\" " + testCase.expected);
    }
    auto silent = ulvo::test::SilentX11Server::onLoopback();
    X11ConnectionLimits limits;
    limits.connect = setupBound;
    std::string error;
    EXPECT_EQ(RandRConnection::open(silent.displayName(), &error, limits), nullptr);
    EXPECT_EQ(error, "the X server at DISPLAY \"" + silent.displayName() +
                         "\" accepted the connection but did not answer within 100 ms");
}

// A server that lets the client in (one screen, root window 0x2B) and then sends `after` as the
// answer to the question for RandR.
std::vector<std::uint8_t> setupAcceptedThen(const std::vector<std::uint8_t>& after) {
    std::vector<std::uint8_t> answer{1, 0, 11, 0, 0, 0, 18, 0};
    // Release, resource id base and mask, motion buffer; no vendor name, the longest request
    // 65535 units, one screen, no pixmap formats.
    answer.resize(answer.size() + 16, 0);
    const std::vector<std::uint8_t> counts{0, 0, 0xFF, 0xFF, 1, 0, 0, 0, 32, 32, 8, 255, 0, 0, 0, 0};
    answer.insert(answer.end(), counts.begin(), counts.end());
    std::vector<std::uint8_t> screen(40, 0);
    screen[0] = 0x2B;
    screen[20] = 0x80; // 1920 x 1080 pixels
    screen[21] = 0x07;
    screen[22] = 0x38;
    screen[23] = 0x04;
    answer.insert(answer.end(), screen.begin(), screen.end());
    answer.insert(answer.end(), after.begin(), after.end());
    return answer;
}

// A server that lets exactly one client in: it takes one connection, answers its setup, and
// hands the test its end of it. A second client would wait in the queue and never be answered.
class OneClientX11Server {
public:
    explicit OneClientX11Server(const std::filesystem::path& path) : path_(path.string()) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0)
            return;
        serving_ = std::thread([this] {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            if (!readClientSetupRequest(client).empty()) {
                const auto answer = setupAcceptedThen({});
                ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            serverSide_ = client;
        });
    }
    ~OneClientX11Server() {
        ::shutdown(listener_, SHUT_RDWR);
        if (serving_.joinable()) serving_.join();
        if (serverSide_ >= 0) ::close(serverSide_);
        ::close(listener_);
    }
    const std::string& name() const { return path_; }
    // Whether the one client is still connected (its end not closed), asked without waiting.
    bool clientConnected() {
        if (serving_.joinable()) serving_.join();
        std::uint8_t byte = 0;
        return serverSide_ >= 0 && ::recv(serverSide_, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
    }
    // Whether another client is waiting in the queue.
    bool anotherClientWaits() const {
        pollfd entry{listener_, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }

private:
    std::string path_;
    int listener_ = -1;
    int serverSide_ = -1;
    std::thread serving_;
};

// Plain Xvfb resets when its last client leaves: a check that closed its connection before the
// toolkit connected would let the server reset under the toolkit's connect. The interface's check
// is one connection, the one that answered, held open until it is let go.
TEST(RandRConnectionTest, TheInterfacesDisplayCheckHoldsTheConnectionThatAnswered) {
    ulvo::test::TempDir folder;
    OneClientX11Server server(folder / "X1");
    const auto environment = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "DISPLAY") return server.name();
        if (std::string(name) == "ULVO_X11_TIMEOUT_MS") return "1000";
        return std::nullopt;
    };
    auto check = PlatformServices::checkInterfaceDisplay(environment);
    EXPECT_EQ(check.problem, std::nullopt) << "one connection answered is a display that accepts";
    ASSERT_TRUE(check.heldConnection);
    EXPECT_TRUE(server.clientConnected()) << "held open";
    EXPECT_FALSE(server.anotherClientWaits()) << "no second connection";
    check.heldConnection.reset();
    EXPECT_FALSE(server.clientConnected()) << "closed once let go";

    std::string error;
    const auto held = holdX11Connection((folder / "nobody").string(), setupBound, &error);
    EXPECT_FALSE(held);
    EXPECT_EQ(error, "no X server listens at DISPLAY \"" + (folder / "nobody").string() + "\"");
}

// What the server sends after the setup is read by its lengths and never past them: a reply
// that announces more than any server sends ends the connection at once, and an error where
// the answer to the question was due is an answer.
TEST(RandRConnectionTest, AnswersAfterTheSetupAreReadByTheirLengthsAndRefusedWhenTheyCannotBe) {
    std::vector<std::uint8_t> oversized{1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x3F};
    oversized.resize(32, 0);
    std::vector<std::uint8_t> refusedQuestion{0, 1, 1, 0};
    refusedQuestion.resize(32, 0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> after;
        std::string expected; // after `name` is put in
    };
    const std::vector<Case> cases = {
        {"a reply of a gigabyte", oversized, "the X server at DISPLAY \"%\" did not answer within 5 s"},
        {"an error for the question", refusedQuestion, "the X server does not offer RandR 1.2 or later"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        OneAnswerServer server(setupAcceptedThen(testCase.after));
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RandRConnection::open(server.name(), &error), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, setupGenerousLimit) << "not after the 5 s bound";
        std::string expected = testCase.expected;
        if (const auto at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, server.name());
        EXPECT_EQ(error, expected);
    }
}

// Sets XAUTHORITY for one test and puts back what was there.
class AuthorityFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XAUTHORITY")) saved_ = old;
        ::setenv("XAUTHORITY", (dir / "authority").c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XAUTHORITY", saved_->c_str(), 1);
        else
            ::unsetenv("XAUTHORITY");
    }
    // An authority file (the client's, by default) with one cookie for this host's display
    // `number`, as xauth writes it.
    void writeCookie(const std::string& number, const std::string& cookie,
                     const std::string& file = "authority") const {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        std::string bytes{'\x01', '\x00'}; // the local family, 256
        for (const std::string& field : {std::string(host), number, std::string("MIT-MAGIC-COOKIE-1"), cookie}) {
            bytes += static_cast<char>(field.size() >> 8);
            bytes += static_cast<char>(field.size() & 0xFF);
            bytes += field;
        }
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << bytes;
    }

    ulvo::test::TempDir dir;

private:
    std::optional<std::string> saved_;
};

TEST_F(AuthorityFileTest, TheSetupCarriesTheCookieTheAuthorityFileHoldsForTheDisplay) {
    const std::string cookie = "0123456789abcdef";
    // The server answers "refused"; what matters is what the client sent.
    const std::vector<std::uint8_t> refused{0, 0, 11, 0, 0, 0, 0, 0};
    for (const bool forThisDisplay : {true, false}) {
        SCOPED_TRACE(forThisDisplay ? "a cookie for the display" : "a cookie for another display");
        OneAnswerServer server(refused, true);
        // "127.0.0.1:N": the loopback address is named by the host's name, as a local socket is.
        const std::string number = server.name().substr(server.name().rfind(':') + 1);
        writeCookie(forThisDisplay ? number : number + "0", cookie);
        std::string error;
        EXPECT_EQ(RandRConnection::open(server.name(), &error), nullptr);
        EXPECT_EQ(error, "cannot connect to the X server at DISPLAY \"" + server.name() + "\"");
        const auto request = server.finish();
        ASSERT_GE(request.size(), 12u);
        EXPECT_EQ(request[0], 'l') << "little-endian";
        EXPECT_EQ(request[2] | request[3] << 8, 11) << "protocol 11";
        const std::size_t nameLength = request[6] | request[7] << 8;
        const std::size_t dataLength = request[8] | request[9] << 8;
        if (!forThisDisplay) {
            EXPECT_EQ(nameLength, 0u);
            EXPECT_EQ(dataLength, 0u);
            continue;
        }
        ASSERT_EQ(nameLength, 18u);
        ASSERT_EQ(dataLength, cookie.size());
        ASSERT_EQ(request.size(), 12u + 20u + 16u);
        EXPECT_EQ(std::string(request.begin() + 12, request.begin() + 30), "MIT-MAGIC-COOKIE-1");
        EXPECT_EQ(std::string(request.begin() + 32, request.end()), cookie);
    }
}

// A server that lets in only clients with its cookie, as a desktop's X server does.
TEST_F(AuthorityFileTest, AServerThatWantsACookieLetsTheConnectionInOnlyWithIt) {
    // No display number: the entry serves whichever display Xvfb picks. The server keeps a file of
    // its own: it reads its file again after refusing a client, so a wrong cookie written into it
    // would be let in.
    writeCookie("", "fedcba9876543210");
    writeCookie("", "fedcba9876543210", "server-authority");
    std::string problem;
    const auto server = ulvo::test::XvfbKeyboardServer::start(&problem, {}, "640x480x24",
                                                              {"-auth", (dir / "server-authority").string()});
    if (!server) GTEST_SKIP() << problem;
    std::string error;
    const auto connection = RandRConnection::open(server->display(), &error);
    ASSERT_TRUE(connection) << error;
    RandRDisplayPlatform displays(connection);
    EXPECT_EQ(displays.activeDisplayList().displays.size(), 1u);

    writeCookie("", "0000000000000000");
    EXPECT_EQ(RandRConnection::open(server->display(), &error), nullptr);
    EXPECT_EQ(error, "cannot connect to the X server at DISPLAY \"" + server->display() + "\"");
}

} // namespace
} // namespace ulvo::platform
