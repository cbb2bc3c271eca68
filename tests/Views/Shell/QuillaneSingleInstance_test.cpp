/*
 * Checks how one running program is kept to itself and how later starts hand their requests to it,
 * over a real local socket and lock file in a temporary folder. The fixture starts a server that
 * notes each request it handles. Raw clients send it good and bad bytes, while the blocking sender
 * and the claiming function work as a later start would. The server answers from the event loop of
 * the test's thread, so blocking calls that need its answer run on a second thread while this one
 * spins. The lock, not the socket, decides who is the running one.
 */
#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "App/Interface/QuillaneInstanceAddress.h"
#include "App/Interface/QuillaneInstanceServer.h"
#include "App/Interface/QuillaneSingleInstance.h"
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

class QuillaneSingleInstanceTest : public ::testing::Test {
protected:
    // Qt keeps references to argc and argv, so they come before the application. The order below
    // matters too: address is built from dir, and the server is destroyed before the folder and
    // the application it relies on.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    ulvo::test::TempDir dir;
    QuillaneInstanceAddress address{dir / "instance.socket", dir / "instance.lock"};
    QuillaneInstanceServer server;
    std::vector<QuillaneInstanceRequest> handled;

    void SetUp() override {
        std::string problem;
        // A fatal failure here keeps the test body from running against a server that does not
        // listen.
        ASSERT_TRUE(server.listen(address.socketPath, &problem)) << problem;
        server.setRequestHandler([this](const QuillaneInstanceRequest& request) { handled.push_back(request); });
    }

    // Sends `bytes` as a raw client and waits until the server answers and closes, or closes.
    InstanceExchange exchange(const std::string& bytes) {
        QLocalSocket client;
        client.connectToServer(QString::fromStdString(address.socketPath.string()));
        EXPECT_TRUE(client.waitForConnected(2000));
        InstanceExchange seen;
        // Connecting this late misses nothing: the server shares this thread and cannot close the
        // client until the event loop runs below.
        QObject::connect(&client, &QLocalSocket::disconnected, [&] { seen.closedByServer = true; });
        client.write(bytes.data(), static_cast<qint64>(bytes.size()));
        client.flush();
        EXPECT_TRUE(spinInstanceEventLoopUntil([&] {
            // Reads before looking at the connection, so bytes that came in together with the
            // closing still end up in the answer.
            const auto read = client.readAll();
            seen.answer.append(read.constData(), static_cast<std::size_t>(read.size()));
            return seen.closedByServer || client.state() == QLocalSocket::UnconnectedState;
        }));
        return seen;
    }

    // Runs blocking client work on another thread while this one serves.
    template <typename Work>
    auto whileServing(Work work) {
        // The async policy is needed. Deferred work would not start until get() is called, so the
        // wait below could not see it become ready.
        auto result = std::async(std::launch::async, work);
        // A wait of zero seconds just asks for the state and leaves this thread free to run the
        // server.
        EXPECT_TRUE(spinInstanceEventLoopUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }
};

TEST_F(QuillaneSingleInstanceTest, ARequestIsHandedOverOnTheMainThreadAndAnswered) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<bool> onMainThread;
    server.setRequestHandler([&](const QuillaneInstanceRequest& request) {
        handled.push_back(request);
        onMainThread.push_back(std::this_thread::get_id() == mainThread);
    });
    const auto url = QuillaneInstanceRequest::openURL("ulvo://apply-safe-preset?preset=night&display=2");
    const auto seen = exchange(*QuillaneInstanceMessage::encode(url));
    EXPECT_EQ(seen.answer, "ok\n");
    EXPECT_EQ(exchange("ULVO1 activate\n").answer, "ok\n");
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0], url);
    EXPECT_EQ(handled[1], QuillaneInstanceRequest::activate());
    EXPECT_EQ(onMainThread, (std::vector<bool>{true, true}));
    // The server lets go of a connection in a later turn of the event loop, so the count is waited
    // for and not read at once.
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));
}

TEST_F(QuillaneSingleInstanceTest, OverLongOrMalformedInputIsClosedWithoutAnswerAndTheServerGoesOn) {
    // The first input passes the limit without a newline, the second passes it although it ends in
    // one. The others are short: a foreign protocol, a foreign scheme, two requests at once, and
    // raw bytes whose length is given because they start with a null.
    const std::string inputs[] = {
        std::string(QuillaneInstanceMessage::maximumRequestBytes * 4, 'u'),
        "ULVO1 url ulvo://open?" + std::string(QuillaneInstanceMessage::maximumRequestBytes, 'a') + "\n",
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
    // The one request counted is the good one just sent; none of the bad inputs reached the
    // handler.
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(QuillaneSingleInstanceTest, SilentClientsAreClosedInTimeAndCannotPileUp) {
    const auto socketName = QString::fromStdString(address.socketPath.string());
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int index = 0; index < QuillaneInstanceServer::maximumOpenConnections; ++index) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(socketName);
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
    }
    // A connected client may still be waiting for the server to accept it. The next step needs all
    // the places taken from the server's point of view, so its own count is awaited.
    ASSERT_TRUE(spinInstanceEventLoopUntil(
        [&] { return server.openConnectionCount() == QuillaneInstanceServer::maximumOpenConnections; }));
    // One more is turned away at once, whatever it would send.
    const auto turnedAway = exchange("ULVO1 activate\n");
    // The request was well formed, so it is the full house and not its content that closes the
    // connection. The empty list at the end confirms that it was not handled either.
    EXPECT_TRUE(turnedAway.closedByServer);
    EXPECT_EQ(turnedAway.answer, "");
    // Destroying the sockets closes them from the client's side, and the server has to notice that
    // and free the places.
    silent.clear();
    ASSERT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));

    // A client that connects and says nothing is closed once its time is up.
    server.setRequestTimeout(0);
    QLocalSocket quiet;
    bool closed = false;
    QObject::connect(&quiet, &QLocalSocket::disconnected, [&] { closed = true; });
    quiet.connectToServer(socketName);
    ASSERT_TRUE(quiet.waitForConnected(2000));
    // The client sends nothing and does not close, so the signal can come from the server's side
    // alone. A timeout of 0 spares the test a real wait.
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return closed; }));
    EXPECT_TRUE(spinInstanceEventLoopUntil([&] { return server.openConnectionCount() == 0; }));
    EXPECT_TRUE(handled.empty());
}

TEST_F(QuillaneSingleInstanceTest, TheBlockingSenderDeliversAndReportsWhatItFound) {
    const auto request = QuillaneInstanceRequest::openURL("quillane:open");
    // The sender blocks until it is answered. Called on this thread, it would hold up the event
    // loop that has to answer it.
    const auto sent =
        whileServing([&] { return sendInstanceRequest(address.socketPath, request, std::chrono::milliseconds(5000)); });
    EXPECT_EQ(sent.outcome, QuillaneInstanceSendResult::Outcome::delivered) << sent.problem;
    EXPECT_EQ(handled, (std::vector<QuillaneInstanceRequest>{request}));

    // A request that cannot be written is not sent at all.
    const auto unsendable = sendInstanceRequest(address.socketPath, QuillaneInstanceRequest::openURL("ulvo://a\nb"),
                                                std::chrono::milliseconds(100));
    EXPECT_EQ(unsendable.outcome, QuillaneInstanceSendResult::Outcome::refused);
    // Nothing there at all.
    const auto missing = sendInstanceRequest(dir / "nobody.socket", request, std::chrono::milliseconds(100));
    // Kept apart from refused, because here a caller may take the place to be free.
    EXPECT_EQ(missing.outcome, QuillaneInstanceSendResult::Outcome::nobodyListening);
    // A plain file where a socket should be is not spoken to.
    { std::ofstream(dir / "plain.socket") << "x"; }
    const auto plain = sendInstanceRequest(dir / "plain.socket", request, std::chrono::milliseconds(100));
    EXPECT_EQ(plain.outcome, QuillaneInstanceSendResult::Outcome::refused);
    // Still the one delivered request; none of the three failed attempts reached the server.
    EXPECT_EQ(handled.size(), 1u);
}

// Leaves a socket file behind that nothing listens on, as a crashed run does.
void leaveStaleInstanceSocket(const std::filesystem::path& path) {
    // bind() creates the socket file and close() leaves it in place. Without a call to listen(), a
    // client that connects is turned away by the system.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un bound{};
    bound.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds, and the array starts out zeroed, so the
    // path stays null-terminated.
    std::strncpy(bound.sun_path, path.c_str(), sizeof bound.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0);
    ::close(descriptor);
    ASSERT_TRUE(std::filesystem::is_socket(path));
}

TEST_F(QuillaneSingleInstanceTest, AStaleSocketFromACrashedRunDoesNotBlockTheNextStart) {
    const auto stale = dir / "stale.socket";
    leaveStaleInstanceSocket(stale);
    const auto request = QuillaneInstanceRequest::activate();
    // A file with no listener behind it gives the same outcome as no file at all.
    EXPECT_EQ(sendInstanceRequest(stale, request, std::chrono::milliseconds(100)).outcome,
              QuillaneInstanceSendResult::Outcome::nobodyListening);

    // The lock is free, so the starting process is the running one and clears the file away.
    const QuillaneInstanceAddress crashed{stale, dir / "stale.lock"};
    // The claim is kept in a variable to the end of the test, so its lock is still held while the
    // new server listens on the path.
    auto claim = claimInstanceOrForward(crashed, {request}, std::chrono::milliseconds(0));
    ASSERT_EQ(claim.outcome, QuillaneInstanceClaim::Outcome::primary) << claim.problem;
    QuillaneInstanceServer restarted;
    std::string problem;
    ASSERT_TRUE(restarted.listen(stale, &problem)) << problem;
    int activations = 0;
    restarted.setRequestHandler([&](const QuillaneInstanceRequest&) { ++activations; });
    const auto sent =
        whileServing([&] { return sendInstanceRequest(stale, request, std::chrono::milliseconds(5000)); });
    EXPECT_EQ(sent.outcome, QuillaneInstanceSendResult::Outcome::delivered) << sent.problem;
    EXPECT_EQ(activations, 1);
}

TEST_F(QuillaneSingleInstanceTest, TheLockDecidesWhoRunsAndLaterStartsForwardEveryRequestInOrder) {
    const std::vector<QuillaneInstanceRequest> urls{
        QuillaneInstanceRequest::openURL("ulvo://open"),
        QuillaneInstanceRequest::openURL("ulvo://apply-safe-scene?scene=work&scope=all-visible")};

    auto running = claimInstanceOrForward(address, urls, std::chrono::milliseconds(0));
    ASSERT_EQ(running.outcome, QuillaneInstanceClaim::Outcome::primary) << running.problem;
    ASSERT_TRUE(running.lock);
    // The running one keeps its own requests: nothing is sent, and it is left to the caller to
    // carry them out.
    EXPECT_EQ(running.deliveredCount, 0u);

    // Both claims are made in one process, so the lock must also hold against a second attempt
    // from the same process.
    const auto later = whileServing([&] { return claimInstanceOrForward(address, urls, std::chrono::seconds(5)); });
    EXPECT_EQ(later.outcome, QuillaneInstanceClaim::Outcome::forwarded) << later.problem;
    EXPECT_FALSE(later.lock);
    // The list equals one set of URLs in their order, which shows both that nothing was sent twice
    // and that the first claim forwarded nothing.
    EXPECT_EQ(handled, urls);

    // Without URLs, a later start asks for the window.
    handled.clear();
    const auto bare = whileServing([&] { return claimInstanceOrForward(address, {}, std::chrono::seconds(5)); });
    EXPECT_EQ(bare.outcome, QuillaneInstanceClaim::Outcome::forwarded) << bare.problem;
    EXPECT_EQ(handled, (std::vector<QuillaneInstanceRequest>{QuillaneInstanceRequest::activate()}));

    // The running one holds the lock but does not listen (yet): the later start gives up in time
    // and says so rather than starting a second interface.
    const QuillaneInstanceAddress deaf{dir / "deaf.socket", address.lockPath};
    // With no time to wait it makes no use of the event loop and can run on this thread.
    const auto unanswered = claimInstanceOrForward(deaf, urls, std::chrono::milliseconds(0));
    EXPECT_EQ(unanswered.outcome, QuillaneInstanceClaim::Outcome::notAnswered);
    EXPECT_FALSE(unanswered.problem.empty());

    // Once the running one has gone, the next start takes its place.
    running.lock.reset();
    // The fixture's server still listens on this socket, yet the claim succeeds, because the free
    // lock is what counts.
    const auto next = claimInstanceOrForward(address, urls, std::chrono::milliseconds(0));
    EXPECT_EQ(next.outcome, QuillaneInstanceClaim::Outcome::primary);
}

TEST(QuillaneInstanceLock, AnUnusableLockFileIsReportedNotFatal) {
    ulvo::test::TempDir dir;
    // A folder stands where the lock file should be, so it cannot be opened as one.
    std::filesystem::create_directory(dir / "folder.lock");
    QuillaneInstanceLock folder(dir / "folder.lock");
    // A separate outcome from a lock held by somebody else, so a caller can tell a broken place
    // from a running program.
    EXPECT_EQ(folder.tryAcquire(), QuillaneInstanceLock::Outcome::unavailable);
    EXPECT_FALSE(folder.problem().empty());
    // The parent folder does not exist, and trying to lock does not create it.
    QuillaneInstanceLock missingFolder(dir / "missing" / "x.lock");
    EXPECT_EQ(missingFolder.tryAcquire(), QuillaneInstanceLock::Outcome::unavailable);
    // The text must name the path, so that a user can see which folder is at fault.
    EXPECT_NE(missingFolder.problem().find("missing"), std::string::npos) << missingFolder.problem();
}

} // namespace
} // namespace ulvo::test
