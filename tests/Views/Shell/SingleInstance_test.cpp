#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <sys/types.h>
#include <vector>

#include "Platform/Shared/InstanceAddress.h"
#include "App/Interface/InstanceServer.h"
#include "App/Interface/SingleInstance.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sleeper.h"
#include "Services/CLI/CLIHandOff.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Runs the event loop until `done` holds; the limit of real time only ends a failing test.
bool spinInstanceEventLoopUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// What a client saw of one exchange: the answer it read, and whether the server closed.
struct InstanceExchange {
    std::string answer;
    bool closedByServer = false;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    ulvo::test::TempDir dir;
    InstanceAddress address{dir / "instance.socket", dir / "instance.lock"};
    std::unique_ptr<InstanceFolder> folder;
    InstanceServer server;
    std::vector<InstanceRequest> handled;

    void SetUp() override {
        std::string problem;
        folder = InstanceFolder::open(address, &problem);
        ASSERT_TRUE(folder) << problem;
        ASSERT_TRUE(server.listen(*folder, address.socketPath, &problem)) << problem;
        server.setRequestHandler([this](const InstanceRequest& request, const InstanceServer::AnswerLine& answer) {
            handled.push_back(request);
            answer(std::string(InstanceMessage::acceptedAnswer));
        });
    }

    // Sends `bytes` as a raw client and waits until the server answers and closes, or closes.
    InstanceExchange exchange(const std::string& bytes) {
        QLocalSocket client;
        client.connectToServer(QString::fromStdString(address.socketPath.string()));
        EXPECT_TRUE(client.waitForConnected(2000));
        InstanceExchange seen;
        QObject::connect(&client, &QLocalSocket::disconnected, [&] { seen.closedByServer = true; });
        client.write(bytes.data(), static_cast<qint64>(bytes.size()));
        client.flush();
        EXPECT_TRUE(spinInstanceEventLoopUntil([&] {
            const auto read = client.readAll();
            seen.answer.append(read.constData(), static_cast<std::size_t>(read.size()));
            return seen.closedByServer || client.state() == QLocalSocket::UnconnectedState;
        }));
        return seen;
    }

    // Runs blocking client work on another thread while this one serves.
    template <typename Work>
    auto whileServing(Work work) {
        auto result = std::async(std::launch::async, work);
        EXPECT_TRUE(spinInstanceEventLoopUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }
};

TEST_F(SingleInstanceTest, ARequestIsHandedOverOnTheMainThreadAndAnswered) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<bool> onMainThread;
    server.setRequestHandler([&](const InstanceRequest& request, const InstanceServer::AnswerLine& answer) {
        handled.push_back(request);
        onMainThread.push_back(std::this_thread::get_id() == mainThread);
        answer(std::string(InstanceMessage::acceptedAnswer));
    });
    const auto url = InstanceRequest::openURL("ulvo://apply-safe-preset?preset=night&display=2");
    const auto seen = exchange(*InstanceMessage::encode(url));
    EXPECT_EQ(seen.answer, "ok\n");
    EXPECT_EQ(exchange("ULVO1 activate\n").answer, "ok\n");
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0], url);
    EXPECT_EQ(handled[1], InstanceRequest::activate());
    EXPECT_EQ(onMainThread, (std::vector<bool>{true, true}));
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));
}

TEST_F(SingleInstanceTest, OverLongOrMalformedInputIsClosedWithoutAnswerAndTheServerGoesOn) {
    const std::string inputs[] = {
        std::string(InstanceMessage::maximumRequestBytes * 4, 'u'),
        "ULVO1 url ulvo://open?" + std::string(InstanceMessage::maximumRequestBytes, 'a') + "\n",
        "GET / HTTP/1.1\r\n\r\n",
        "ULVO1 url javascript:alert(1)\n",
        "ULVO1 activate\nULVO1 activate\n",
        std::string("\0\xff\n", 3),
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.substr(0, 40));
        const auto seen = exchange(input);
        EXPECT_TRUE(seen.closedByServer);
        EXPECT_EQ(seen.answer, "");
    }
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));
    // Still listening and still sound.
    EXPECT_EQ(exchange("ULVO1 activate\n").answer, "ok\n");
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(SingleInstanceTest, SilentClientsAreClosedInTimeAndCannotPileUp) {
    const auto socketName = QString::fromStdString(address.socketPath.string());
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    const auto connectSilently = [&](int upTo) {
        while (static_cast<int>(silent.size()) < upTo) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(socketName);
            ASSERT_TRUE(silent.back()->waitForConnected(2000));
        }
        ASSERT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == upTo; }));
    };
    // A handful of stray clients that say nothing leave room for a real request.
    connectSilently(16);
    EXPECT_EQ(exchange("ULVO1 activate\n").answer, "ok\n");
    EXPECT_EQ(handled.size(), 1u);
    handled.clear();

    connectSilently(InstanceServer::maximumOpenConnections);
    // One more is turned away at once, whatever it would send.
    const auto turnedAway = exchange("ULVO1 activate\n");
    EXPECT_TRUE(turnedAway.closedByServer);
    EXPECT_EQ(turnedAway.answer, "");
    silent.clear();
    ASSERT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));

    // A client that connects and says nothing is closed once its time is up.
    server.setRequestTimeout(0);
    QLocalSocket quiet;
    bool closed = false;
    QObject::connect(&quiet, &QLocalSocket::disconnected, [&] { closed = true; });
    quiet.connectToServer(socketName);
    ASSERT_TRUE(quiet.waitForConnected(2000));
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return closed; }));
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));
    EXPECT_TRUE(handled.empty());
}

TEST_F(SingleInstanceTest, TheBlockingSenderDeliversAndReportsWhatItFound) {
    const auto request = InstanceRequest::openURL("quillane:open");
    const auto sent =
        whileServing([&] { return sendInstanceRequest(address.socketPath, request, std::chrono::milliseconds(5000)); });
    EXPECT_EQ(sent.outcome, InstanceSendResult::Outcome::delivered) << sent.problem;
    EXPECT_EQ(handled, (std::vector<InstanceRequest>{request}));

    // A request that cannot be written is not sent at all.
    const auto unsendable = sendInstanceRequest(address.socketPath, InstanceRequest::openURL("ulvo://a\nb"),
                                                std::chrono::milliseconds(100));
    EXPECT_EQ(unsendable.outcome, InstanceSendResult::Outcome::refused);
    // Nothing there at all.
    const auto missing = sendInstanceRequest(dir / "nobody.socket", request, std::chrono::milliseconds(100));
    EXPECT_EQ(missing.outcome, InstanceSendResult::Outcome::nobodyListening);
    // A plain file where a socket should be is not spoken to.
    { std::ofstream(dir / "plain.socket") << "x"; }
    const auto plain = sendInstanceRequest(dir / "plain.socket", request, std::chrono::milliseconds(100));
    EXPECT_EQ(plain.outcome, InstanceSendResult::Outcome::refused);
    EXPECT_EQ(handled.size(), 1u);
}

// A plain client of the socket on its own thread: connects, sends `request`, reads at most
// `readLimit` bytes of the answer (then hangs up) or until the server closes.
std::string readInstanceAnswer(const std::filesystem::path& socketPath, const std::string& request,
                               std::size_t readLimit) {
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return "no socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string answer;
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(client, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        while (answer.size() < readLimit) {
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0) break;
            const auto count = ::recv(client, buffer, std::min(sizeof buffer, readLimit - answer.size()), 0);
            if (count <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(client);
    return answer;
}

TEST_F(SingleInstanceTest, AnAnswerLongerThanTheSocketHoldsArrivesWholeAndAClientThatLeavesHarmsNothing) {
    // The longest answer a command gives, far more than a local socket buffers: it is written over
    // many turns of the loop.
    const std::string longAnswer = std::string(CLIHandOff::maximumAnswerBytes - 1, 'x') + "\n";
    server.setCommandHandler(
        [&](const std::vector<std::string>&, InstanceServer::AnswerLine answer) { answer(longAnswer); });
    const auto request = CLIHandOff::encodeRequest({"apply-safe-preset", "night", "--display", "2"});
    ASSERT_TRUE(request);
    const auto whole = whileServing([&] { return readInstanceAnswer(address.socketPath, *request, SIZE_MAX); });
    EXPECT_EQ(whole.size(), longAnswer.size());
    EXPECT_TRUE(whole == longAnswer);

    // A client that reads a little and hangs up: writing the rest fails quietly (no signal ends
    // the process) and the server goes on.
    const auto part = whileServing([&] { return readInstanceAnswer(address.socketPath, *request, 10); });
    EXPECT_EQ(part, longAnswer.substr(0, 10));
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));
    EXPECT_EQ(exchange("ULVO1 activate\n").answer, "ok\n");
}

// Leaves a socket file behind that nothing listens on, as a crashed run does.
void leaveStaleInstanceSocket(const std::filesystem::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un bound{};
    bound.sun_family = AF_UNIX;
    std::strncpy(bound.sun_path, path.c_str(), sizeof bound.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0);
    ::close(descriptor);
    ASSERT_TRUE(std::filesystem::is_socket(path));
}

TEST_F(SingleInstanceTest, AStaleSocketFromACrashedRunDoesNotBlockTheNextStart) {
    const auto stale = dir / "stale.socket";
    leaveStaleInstanceSocket(stale);
    const auto request = InstanceRequest::activate();
    EXPECT_EQ(sendInstanceRequest(stale, request, std::chrono::milliseconds(100)).outcome,
              InstanceSendResult::Outcome::nobodyListening);

    // The lock is free, so the starting process is the running one and clears the file away.
    const InstanceAddress crashed{stale, dir / "stale.lock"};
    auto claim = claimInstanceOrForward(crashed, {request}, std::chrono::milliseconds(0));
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::primary) << claim.problem;
    ASSERT_TRUE(claim.folder);
    InstanceServer restarted;
    std::string problem;
    ASSERT_TRUE(restarted.listen(*claim.folder, stale, &problem)) << problem;
    int activations = 0;
    restarted.setRequestHandler([&](const InstanceRequest&, const InstanceServer::AnswerLine& answer) {
        ++activations;
        answer(std::string(InstanceMessage::acceptedAnswer));
    });
    const auto sent =
        whileServing([&] { return sendInstanceRequest(stale, request, std::chrono::milliseconds(5000)); });
    EXPECT_EQ(sent.outcome, InstanceSendResult::Outcome::delivered) << sent.problem;
    EXPECT_EQ(activations, 1);
}

TEST_F(SingleInstanceTest, TheLockDecidesWhoRunsAndLaterStartsForwardEveryRequestInOrder) {
    const std::vector<InstanceRequest> urls{
        InstanceRequest::openURL("ulvo://open"),
        InstanceRequest::openURL("ulvo://apply-safe-scene?scene=work&scope=all-visible")};

    auto running = claimInstanceOrForward(address, urls, std::chrono::milliseconds(0));
    ASSERT_EQ(running.outcome, InstanceClaim::Outcome::primary) << running.problem;
    ASSERT_TRUE(running.lock);
    EXPECT_EQ(running.deliveredCount, 0u);

    const auto later = whileServing([&] { return claimInstanceOrForward(address, urls, std::chrono::seconds(5)); });
    EXPECT_EQ(later.outcome, InstanceClaim::Outcome::forwarded) << later.problem;
    EXPECT_FALSE(later.lock);
    EXPECT_EQ(handled, urls);

    // Without URLs, a later start asks for the window.
    handled.clear();
    const auto bare = whileServing([&] { return claimInstanceOrForward(address, {}, std::chrono::seconds(5)); });
    EXPECT_EQ(bare.outcome, InstanceClaim::Outcome::forwarded) << bare.problem;
    EXPECT_EQ(handled, (std::vector<InstanceRequest>{InstanceRequest::activate()}));

    // The running one holds the lock but does not listen (yet): the later start gives up in time
    // and says so rather than starting a second interface.
    const InstanceAddress deaf{dir / "deaf.socket", address.lockPath};
    const auto unanswered = claimInstanceOrForward(deaf, urls, std::chrono::milliseconds(0));
    EXPECT_EQ(unanswered.outcome, InstanceClaim::Outcome::notAnswered);
    EXPECT_FALSE(unanswered.problem.empty());

    // Once the running one has gone, the next start takes its place.
    running.lock.reset();
    const auto next = claimInstanceOrForward(address, urls, std::chrono::milliseconds(0));
    EXPECT_EQ(next.outcome, InstanceClaim::Outcome::primary);
}

TEST(InstanceLock, AnUnusableLockFileIsReportedNotFatal) {
    ulvo::test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.lock");
    InstanceLock folder(dir / "folder.lock");
    EXPECT_EQ(folder.tryAcquire(), InstanceLock::Outcome::unavailable);
    EXPECT_FALSE(folder.problem().empty());
    InstanceLock missingFolder(dir / "missing" / "x.lock");
    EXPECT_EQ(missingFolder.tryAcquire(), InstanceLock::Outcome::unavailable);
    EXPECT_NE(missingFolder.problem().find("missing"), std::string::npos) << missingFolder.problem();
}

// A listener of its own that turns the first `turnedAway` connections away with their request
// unread, as a busy interface does, and answers every later one.
class TurningAwayInstanceListener {
public:
    TurningAwayInstanceListener(const std::filesystem::path& path, int turnedAway) : turnedAway_(turnedAway) {
        descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un bound{};
        bound.sun_family = AF_UNIX;
        std::strncpy(bound.sun_path, path.c_str(), sizeof bound.sun_path - 1);
        listening_ = descriptor_ >= 0 &&
                     ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 &&
                     ::listen(descriptor_, 8) == 0;
        if (listening_) thread_ = std::thread([this] { serve(); });
    }
    ~TurningAwayInstanceListener() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    bool listening() const { return listening_; }
    int connections() const { return connections_; }
    int answered() const { return answered_; }

private:
    void serve() {
        while (!stop_) {
            pollfd incoming{descriptor_, POLLIN, 0};
            if (::poll(&incoming, 1, 20) <= 0) continue;
            const int connection = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            const int index = connections_++;
            pollfd request{connection, POLLIN, 0};
            ::poll(&request, 1, 5000);
            if (index >= turnedAway_) {
                char buffer[256];
                // Counted before the answer goes: the client may check the count as soon as it
                // reads the answer.
                if (::recv(connection, buffer, sizeof buffer, 0) > 0) {
                    ++answered_;
                    ::send(connection, "ok\n", 3, MSG_NOSIGNAL);
                }
            }
            // Closed with the request unread, the client's end is reset.
            ::close(connection);
        }
    }

    int turnedAway_;
    int descriptor_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

// Pauses that pass at once on the manual clock, noted as they come.
class InstantInstanceSleeper final : public Sleeper {
public:
    explicit InstantInstanceSleeper(ManualClock& clock) : clock_(clock) {}
    std::vector<double> pauses;

protected:
    SleepResult sleepFor(double seconds, const CancellationToken&) override {
        pauses.push_back(seconds);
        clock_.advance(seconds);
        return SleepResult::elapsed;
    }

private:
    ManualClock& clock_;
};

TEST(InstanceSender, ABusyInterfaceIsAskedAgainAfterGrowingPausesWithinTheTimeLimit) {
    struct Case {
        const char* what;
        int turnedAway;
        std::chrono::milliseconds limit;
        InstanceSendResult::Outcome outcome;
        std::vector<double> pauses;
    };
    using Outcome = InstanceSendResult::Outcome;
    const Case cases[] = {
        {"two connections turned away, the third taken",
         2,
         std::chrono::milliseconds(5000),
         Outcome::delivered,
         {0.05, 0.1}},
        {"taken at once", 0, std::chrono::milliseconds(5000), Outcome::delivered, {}},
        // 0.05 + 0.1 + 0.2 + 0.4 leave less than the next pause of the second.
        {"turned away until the time is up",
         1000,
         std::chrono::milliseconds(1000),
         Outcome::noAnswer,
         {0.05, 0.1, 0.2, 0.4}},
        {"turned away every time",
         1000,
         std::chrono::milliseconds(5000),
         Outcome::noAnswer,
         {0.05, 0.1, 0.2, 0.4, 0.8, 0.8, 0.8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ulvo::test::TempDir dir;
        TurningAwayInstanceListener listener(dir / "busy.socket", c.turnedAway);
        ASSERT_TRUE(listener.listening());
        ManualClock clock;
        InstantInstanceSleeper sleeper(clock);
        const auto sent =
            sendInstanceRequest(dir / "busy.socket", InstanceRequest::activate(), c.limit, clock, sleeper);
        EXPECT_EQ(sent.outcome, c.outcome) << sent.problem;
        EXPECT_EQ(sleeper.pauses, c.pauses);
        EXPECT_EQ(sent.attempts, static_cast<int>(c.pauses.size()) + 1);
        EXPECT_EQ(listener.connections(), sent.attempts);
        // Carried out once when delivered, never when turned away.
        EXPECT_EQ(listener.answered(), c.outcome == Outcome::delivered ? 1 : 0);
        if (c.outcome != Outcome::delivered) {
            EXPECT_NE(sent.problem.find("busy"), std::string::npos) << sent.problem;
        }
    }
}

// The folder and lock that an instance address names, and what another user (or a mistake)
// can have put in their place.
struct HostileInstanceSetup {
    const char* what;
    InstanceAddress::Folder folder;
    // Prepares `folder` and the lock `lock` in it; `elsewhere` is a folder of this user's own.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& lock,
                       const std::filesystem::path& elsewhere)>
        prepare;
    // What the refusal must say, besides the path.
    std::vector<std::string> says;
    bool needsAnotherOwner = false;
};

constexpr uid_t anotherInstanceOwner = 4242;

void makeInstanceFolder(const std::filesystem::path& folder, mode_t mode) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
}

TEST(InstanceClaimSafety, AFolderOrLockThatOthersCouldControlIsRefusedAndSaysWhatToDo) {
    using Folder = InstanceAddress::Folder;
    const HostileInstanceSetup setups[] = {
        {"our folder made by another user first",
         Folder::privateTemporary,
         [](const auto& folder, const auto&, const auto&) {
             makeInstanceFolder(folder, 0700);
             ASSERT_EQ(::chown(folder.c_str(), anotherInstanceOwner, anotherInstanceOwner), 0);
         },
         {"belongs to uid 4242", "rm -r", "TMPDIR"},
         true},
        {"our folder open to others",
         Folder::privateTemporary,
         [](const auto& folder, const auto&, const auto&) { makeInstanceFolder(folder, 0755); },
         {"mode 0755", "chmod 700"}},
        {"a symbolic link in place of our folder",
         Folder::privateTemporary,
         [](const auto& folder, const auto&, const auto& elsewhere) {
             std::filesystem::create_directory_symlink(elsewhere, folder);
         },
         {"symbolic link", "rm "}},
        {"a file in place of our folder",
         Folder::privateTemporary,
         [](const auto& folder, const auto&, const auto&) { std::ofstream(folder) << "x"; },
         {"is not a folder"}},
        {"the session's folder of another user",
         Folder::provided,
         [](const auto& folder, const auto&, const auto&) {
             makeInstanceFolder(folder, 0700);
             ASSERT_EQ(::chown(folder.c_str(), anotherInstanceOwner, anotherInstanceOwner), 0);
         },
         {"$XDG_RUNTIME_DIR", "belongs to uid 4242", "XDG_RUNTIME_DIR to your own"},
         true},
        {"the session's folder writable by others",
         Folder::provided,
         [](const auto& folder, const auto&, const auto&) { makeInstanceFolder(folder, 01777); },
         {"$XDG_RUNTIME_DIR", "mode 1777", "XDG_RUNTIME_DIR to your own", "unset it"}},
        {"a folder in place of the lock",
         Folder::privateTemporary,
         [](const auto& folder, const auto& lock, const auto&) {
             makeInstanceFolder(folder, 0700);
             std::filesystem::create_directory(lock);
         },
         {"is a folder", "rm -r"}},
        {"a symbolic link in place of the lock",
         Folder::privateTemporary,
         [](const auto& folder, const auto& lock, const auto& elsewhere) {
             makeInstanceFolder(folder, 0700);
             std::filesystem::create_symlink(elsewhere / "planted.lock", lock);
         },
         {"symbolic link"}},
        {"a lock file of another user",
         Folder::provided,
         [](const auto& folder, const auto& lock, const auto&) {
             makeInstanceFolder(folder, 0755);
             std::ofstream(lock) << "";
             ASSERT_EQ(::chown(lock.c_str(), anotherInstanceOwner, anotherInstanceOwner), 0);
         },
         {"belongs to uid 4242"},
         true},
        {"a pipe in place of the lock",
         Folder::privateTemporary,
         [](const auto& folder, const auto& lock, const auto&) {
             makeInstanceFolder(folder, 0700);
             ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
         },
         {"not a plain file", "rm "}},
    };
    std::vector<std::string> notRun;
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.what);
        if (setup.needsAnotherOwner && ::geteuid() != 0) {
            notRun.push_back(setup.what);
            continue;
        }
        ulvo::test::TempDir dir;
        const auto folder = dir / "ulvo-folder";
        const InstanceAddress address{folder / "ulvo-instance.socket", folder / "ulvo-instance.lock", setup.folder};
        std::filesystem::create_directory(dir / "elsewhere");
        setup.prepare(folder, address.lockPath, dir / "elsewhere");

        const auto claim = claimInstanceOrForward(address, {InstanceRequest::activate()}, std::chrono::milliseconds(0));
        EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::unavailable) << claim.problem;
        EXPECT_FALSE(claim.lock);
        EXPECT_NE(claim.problem.find(folder.string()), std::string::npos) << claim.problem;
        for (const auto& phrase : setup.says) EXPECT_NE(claim.problem.find(phrase), std::string::npos) << claim.problem;
        // Nothing was made through what another user could have placed.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
    }
    if (!notRun.empty()) GTEST_SKIP() << notRun.size() << " cases give a file to another user, which needs root";
}

// The advice never has the user delete or open up a folder Ulvo did not make: for the session's
// folder it is the variable that is wrong.
TEST(InstanceClaimSafety, OnlyUlvosOwnFolderIsEverOfferedForRemoval) {
    using Fault = InstanceFolderFinding::Fault;
    constexpr uid_t user = 1000;
    const struct {
        const char* what;
        InstanceFolderFinding finding;
        std::vector<std::string> says;
        std::vector<std::string> neverSays;
    } cases[] = {
        {"XDG_RUNTIME_DIR=/",
         {Fault::foreignOwner, "/", false, 0, 040755, user},
         {"$XDG_RUNTIME_DIR (/) belongs to", "uid 0", "Set XDG_RUNTIME_DIR to your own runtime folder",
          "/run/user/1000", "or unset it"},
         {"rm ", "chmod", "chown"}},
        {"XDG_RUNTIME_DIR=/tmp",
         {Fault::foreignOwner, "/tmp", false, 0, 041777, user},
         {"$XDG_RUNTIME_DIR (/tmp) belongs to", "or unset it"},
         {"rm ", "chmod", "chown"}},
        {"XDG_RUNTIME_DIR=/tmp as the superuser",
         {Fault::openToOthers, "/tmp", false, 0, 041777, 0},
         {"$XDG_RUNTIME_DIR (/tmp) is open to other users (mode 1777)", "or unset it"},
         {"rm ", "chmod", "chown"}},
        {"another user's folder",
         {Fault::foreignOwner, "/home/alice/run", false, 4242, 040700, user},
         {"belongs to uid 4242", "not your session's runtime folder", "or unset it"},
         {"rm ", "chmod", "chown"}},
        {"a folder of the user's open to others",
         {Fault::openToOthers, "/home/me/shared", false, user, 040777, user},
         {"mode 0777", "XDG_RUNTIME_DIR to your own", "or unset it"},
         {"rm ", "chmod", "chown"}},
        {"a file named by the variable",
         {Fault::notAFolder, "/home/me/.bashrc", false, user, 0100644, user},
         {"is not a folder", "or unset it"},
         {"rm ", "chmod"}},
        {"the session's own folder that lost its mode",
         {Fault::openToOthers, "/run/user/1000", false, user, 040777, user},
         {"chmod 700 '/run/user/1000'"},
         {"rm "}},
        {"Ulvo's own folder made by another user",
         {Fault::foreignOwner, "/tmp/ulvo-1000", true, 4242, 040700, user},
         {"/tmp/ulvo-1000 belongs to uid 4242", "rm -r '/tmp/ulvo-1000'", "TMPDIR"},
         {"XDG_RUNTIME_DIR"}},
        {"Ulvo's own folder open to others",
         {Fault::openToOthers, "/tmp/ulvo-1000", true, user, 040755, user},
         {"chmod 700 '/tmp/ulvo-1000'"},
         {"rm "}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto text = instanceFolderProblemText(testCase.finding);
        for (const auto& phrase : testCase.says) EXPECT_NE(text.find(phrase), std::string::npos) << text;
        for (const auto& phrase : testCase.neverSays) EXPECT_EQ(text.find(phrase), std::string::npos) << text;
    }
}

TEST(InstanceClaimSafety, OurOwnPrivateFolderIsMadeOnceAndUsed) {
    ulvo::test::TempDir dir;
    const auto folder = dir / "ulvo-folder";
    const InstanceAddress address{folder / "ulvo-instance.socket", folder / "ulvo-instance.lock",
                                  InstanceAddress::Folder::privateTemporary};
    auto first = claimInstanceOrForward(address, {}, std::chrono::milliseconds(0));
    ASSERT_EQ(first.outcome, InstanceClaim::Outcome::primary) << first.problem;
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());
    // A later start finds the folder there and is told another interface holds the lock.
    const auto second = claimInstanceOrForward(address, {}, std::chrono::milliseconds(0));
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::notAnswered) << second.problem;
    first.lock.reset();
    EXPECT_EQ(claimInstanceOrForward(address, {}, std::chrono::milliseconds(0)).outcome,
              InstanceClaim::Outcome::primary);

    // The session's folder may be readable by others, as long as only its owner writes to it.
    const auto session = dir / "session";
    makeInstanceFolder(session, 0755);
    const InstanceAddress provided{session / "ulvo-instance.socket", session / "ulvo-instance.lock"};
    EXPECT_EQ(claimInstanceOrForward(provided, {}, std::chrono::milliseconds(0)).outcome,
              InstanceClaim::Outcome::primary);
}

// The running interface answers a URL once it has been carried out, which may take a while (it
// waits for the settings locks), and says when it was not carried out and why: the later start
// gets that reason and status, takes the request as taken (it is never sent twice) and goes on
// with its next one. A running interface that does not answer in time is told as such.
TEST_F(SingleInstanceTest, ALaterStartHearsWhyTheRunningInterfaceDidNotCarryOutItsURL) {
    const std::string reason = "설정을 저장할 수 없어 자동화 프리셋을 적용하지 않았습니다: Cannot take the lock file "
                               "/d/ulvo-preferences.lock (process 42 (ulvo), stopped)";
    const auto refusedURL = InstanceRequest::openURL("ulvo://apply-safe-preset?preset=night&scope=all-visible");
    server.setRequestHandler([&](const InstanceRequest& request, InstanceServer::AnswerLine answer) {
        handled.push_back(request);
        // Answered on a later turn of the loop, as once the locks have been waited for.
        QTimer::singleShot(50, &server, [request, refusedURL, reason, answer] {
            answer(request == refusedURL ? InstanceMessage::notCarriedOutAnswer(reason)
                                         : std::string(InstanceMessage::acceptedAnswer));
        });
    });
    auto running = claimInstanceOrForward(address, {}, std::chrono::milliseconds(0));
    ASSERT_EQ(running.outcome, InstanceClaim::Outcome::primary) << running.problem;

    const std::vector<InstanceRequest> urls{refusedURL, InstanceRequest::openURL("ulvo://open")};
    const auto later = whileServing([&] { return claimInstanceOrForward(address, urls, std::chrono::seconds(5)); });
    EXPECT_EQ(later.outcome, InstanceClaim::Outcome::forwarded) << later.problem;
    EXPECT_EQ(handled, urls) << "each request once, in order";
    ASSERT_EQ(later.notCarriedOut.size(), 1u);
    EXPECT_EQ(later.notCarriedOut[0].status, 3);
    EXPECT_EQ(later.notCarriedOut[0].reason, reason);

    // Every URL carried out: nothing to tell.
    handled.clear();
    const auto carriedOut =
        whileServing([&] { return claimInstanceOrForward(address, {urls[1]}, std::chrono::seconds(5)); });
    EXPECT_EQ(carriedOut.outcome, InstanceClaim::Outcome::forwarded) << carriedOut.problem;
    EXPECT_TRUE(carriedOut.notCarriedOut.empty());

    // No answer within the later start's patience: told, within it, not waited for without end.
    handled.clear();
    server.setRequestHandler(
        [&](const InstanceRequest& request, const InstanceServer::AnswerLine&) { handled.push_back(request); });
    const auto silent =
        whileServing([&] { return claimInstanceOrForward(address, {refusedURL}, std::chrono::milliseconds(300)); });
    EXPECT_EQ(silent.outcome, InstanceClaim::Outcome::notAnswered);
    EXPECT_NE(silent.problem.find("did not answer in time"), std::string::npos) << silent.problem;
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(SingleInstanceTest, WithoutAUsableLockTheRequestsGoToTheInterfaceThatAnswersOrNowhere) {
    // The running interface listens; the lock has been replaced by a folder meanwhile.
    std::filesystem::create_directory(address.lockPath);
    const std::vector<InstanceRequest> urls{InstanceRequest::openURL("ulvo://open"),
                                            InstanceRequest::openURL("quillane:diagnostics")};
    const auto handedOver =
        whileServing([&] { return claimInstanceOrForward(address, urls, std::chrono::seconds(5)); });
    EXPECT_EQ(handedOver.outcome, InstanceClaim::Outcome::forwarded) << handedOver.problem;
    EXPECT_EQ(handled, urls);

    // Nobody answers: refused, saying why, and nothing starts.
    const InstanceAddress deaf{dir / "deaf.socket", address.lockPath};
    const auto refused = claimInstanceOrForward(deaf, urls, std::chrono::milliseconds(0));
    EXPECT_EQ(refused.outcome, InstanceClaim::Outcome::unavailable);
    EXPECT_FALSE(refused.lock);
    EXPECT_NE(refused.problem.find("rm -r"), std::string::npos) << refused.problem;
    EXPECT_EQ(handled.size(), urls.size());
}

} // namespace
} // namespace ulvo::test
