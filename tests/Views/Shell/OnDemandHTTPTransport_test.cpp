/*
 * Checks a transport that puts off making its real HTTP transport until a request needs one. The
 * tests give it a maker, a function that returns a transport or a null pointer with a reason, and
 * watch how often and on which thread it runs. Requests are handed over by the event loop of the
 * test's own thread, so a test sends first and then runs the loop to see the outcome. The last
 * test leaves the recording maker aside and sends through the built network library to a local TCP
 * server.
 */
#include "App/Interface/OnDemandHTTPTransport.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Runs the event loop until `done` holds; the limit of real time only ends a failing test.
bool spinOnDemandTransportUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A transport that records what it is asked to send and answers each request at once with 204.
class RecordingHTTPTransport final : public HTTPTransporting {
public:
    // Keeps a reference to the caller's list, so the test can still read the URLs although the
    // transport itself belongs to the object under test.
    explicit RecordingHTTPTransport(std::vector<std::string>& sent) : sent_(sent) {}
    void send(const HTTPRequest& request, std::function<void(const HTTPTransportResult&)> completion) override {
        sent_.push_back(request.url);
        completion({true, 204, {}});
    }

private:
    std::vector<std::string>& sent_;
};

HTTPRequest onDemandRequest(std::string url) {
    HTTPRequest request;
    request.method = "POST";
    request.url = std::move(url);
    return request;
}

class OnDemandHTTPTransportTest : public ::testing::Test {
protected:
    // Qt keeps references to argc and argv, so these members must be declared before the
    // application and so outlive it.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};

    int makerCalls = 0;
    // Stays empty until a maker has run, so comparing it with a thread id also fails if none did.
    std::optional<std::thread::id> makerThread;
    std::vector<std::string> sent;

    OnDemandHTTPTransport::Maker recordingMaker() {
        return [this](std::string&) -> std::unique_ptr<HTTPTransporting> {
            ++makerCalls;
            makerThread = std::this_thread::get_id();
            return std::make_unique<RecordingHTTPTransport>(sent);
        };
    }
};

TEST_F(OnDemandHTTPTransportTest, NothingIsMadeUntilTheFirstRequestThenOnceOnItsOwnThreadInOrder) {
    OnDemandHTTPTransport transport(recordingMaker());
    // A turn of the event loop before any request shows that construction alone queues no making.
    QCoreApplication::processEvents();
    EXPECT_EQ(makerCalls, 0);
    EXPECT_FALSE(transport.madeTransport());

    std::vector<HTTPTransportResult> results;
    const auto record = [&results](const HTTPTransportResult& result) { results.push_back(result); };
    // Sent from another thread first, then from this one: handed over here, in that order.
    std::thread([&] {
        transport.send(onDemandRequest("https://example.invalid/a"), record);
        transport.send(onDemandRequest("https://example.invalid/b"), record);
    }).join();
    // The join above has ended the other thread, so this request is certainly the third and the
    // expected order a, b, c is fixed.
    transport.send(onDemandRequest("https://example.invalid/c"), record);
    // Sending from the transport's own thread does not make anything on the spot either; that
    // waits for the event loop.
    EXPECT_EQ(makerCalls, 0);

    ASSERT_TRUE(spinOnDemandTransportUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(makerCalls, 1);
    EXPECT_EQ(makerThread, std::this_thread::get_id());
    EXPECT_EQ(sent, (std::vector<std::string>{"https://example.invalid/a", "https://example.invalid/b",
                                              "https://example.invalid/c"}));
    for (const auto& result : results) EXPECT_EQ(result, (HTTPTransportResult{true, 204, {}}));
}

TEST_F(OnDemandHTTPTransportTest, ATransportThatCannotBeMadeFailsEveryRequestWithWhyAndIsTriedOnce) {
    OnDemandHTTPTransport transport([this](std::string& problem) -> std::unique_ptr<HTTPTransporting> {
        ++makerCalls;
        problem = "cannot load the network library /nowhere/libulvo-network.so";
        return nullptr;
    });
    std::vector<HTTPTransportResult> results;
    // Both requests are waiting before the event loop runs, so one failed attempt has to answer
    // the two of them.
    for (int index = 0; index < 2; ++index)
        transport.send(onDemandRequest("https://example.invalid/count"),
                       [&results](const HTTPTransportResult& result) { results.push_back(result); });
    ASSERT_TRUE(spinOnDemandTransportUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(makerCalls, 1);
    for (const auto& result : results) {
        EXPECT_FALSE(result.succeeded);
        // No exchange took place, so there is no status to report, just the maker's text in
        // failure.
        EXPECT_FALSE(result.statusCode);
        EXPECT_EQ(result.failure, "cannot load the network library /nowhere/libulvo-network.so");
    }
}

TEST_F(OnDemandHTTPTransportTest, RequestsNotYetHandedOverGoWithTheTransportUnansweredAndNothingIsMade) {
    bool completed = false;
    {
        // The inner scope destroys the transport before the event loop has run, while the request
        // is still waiting.
        OnDemandHTTPTransport transport(recordingMaker());
        transport.send(onDemandRequest("https://example.invalid/late"),
                       [&completed](const HTTPTransportResult&) { completed = true; });
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
    EXPECT_EQ(makerCalls, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(OnDemandHTTPTransportTest, TheNetworkLibraryBesideUlvoSendsARealRequestAndAMissingOneSaysWhere) {
    // A local server that answers every request with 204.
    QTcpServer server;
    int requestsSeen = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        // Takes connections until none is pending, so it does not matter how many one signal
        // stands for.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Each connection gets its own buffer, shared with the handler, because a request may
            // arrive over several reads.
            auto buffer = std::make_shared<std::string>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, &requestsSeen] {
                *buffer += socket->readAll().toStdString();
                // An empty line ends the HTTP headers; until it has arrived there is nothing to
                // answer.
                if (buffer->find("\r\n\r\n") == std::string::npos) return;
                ++requestsSeen;
                const std::string answer = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
                socket->write(answer.data(), static_cast<qint64>(answer.size()));
                // Closes after the pending bytes are written, so the answer is not cut off.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system choose a free port, which serverPort() gives back below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    const auto library = std::filesystem::path(ULVO_EXECUTABLE).parent_path() / "libulvo-network.so";
    ASSERT_TRUE(std::filesystem::exists(library)) << library;
    OnDemandHTTPTransport transport(OnDemandHTTPTransport::fromLibrary(library));
    std::optional<HTTPTransportResult> result;
    transport.send(onDemandRequest("http://127.0.0.1:" + std::to_string(server.serverPort()) + "/count"),
                   [&result](const HTTPTransportResult& answer) { result = answer; });
    // The server runs on this thread's event loop, so a blocking wait here would keep it from
    // answering.
    ASSERT_TRUE(spinOnDemandTransportUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, (HTTPTransportResult{true, 204, {}}));
    EXPECT_EQ(requestsSeen, 1);

    std::string problem;
    const ulvo::test::TempDir dir;
    const auto missing = dir / "libulvo-network.so";
    // fromLibrary() accepts a path with nothing there; the failure shows when the maker it returns
    // is called.
    EXPECT_FALSE(OnDemandHTTPTransport::fromLibrary(missing)(problem));
    EXPECT_NE(problem.find(missing.string()), std::string::npos) << problem;
}

} // namespace
} // namespace ulvo::test
