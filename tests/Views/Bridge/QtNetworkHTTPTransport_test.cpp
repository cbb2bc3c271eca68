/*
 * Checks the Qt Network transport against a small HTTP server on the local machine, using the
 * request that counts an update download. Server and transport share the test's thread, so neither
 * makes progress until runUntil runs the event loop; a test sends, runs the loop until the
 * completion has stored a result, and then looks at both the result and what the server received.
 * The remaining tests cover a port where no server listens and the Qt request built from the count
 * request, which is examined without being sent.
 */
#include "Views/Bridge/QtNetworkHTTPTransport.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Services/Updates/UpdateDownloadRecording.h"

namespace ulvo::test {
namespace {

// A local HTTP server that records each request it receives whole and answers it with
// `response` (or closes the connection without a word when that is empty).
class LocalHTTPTestServer {
public:
    // Read when a request is complete, not when the server is built, so a test can set it after
    // construction.
    std::string response;
    std::vector<std::string> requests;

    LocalHTTPTestServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // A request may arrive in several pieces. The buffer belongs to one connection and
                // lives as long as the handler that captures it.
                auto buffer = std::make_shared<std::string>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll().toStdString();
                    if (!requestIsComplete(*buffer)) {
                        return;
                    }
                    requests.push_back(*buffer);
                    buffer->clear();
                    // An empty response writes nothing, and the peer just sees the connection
                    // close. Otherwise disconnectFromHost waits until the written bytes have gone
                    // out before it closes.
                    socket->write(response.data(), static_cast<qint64>(response.size()));
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port; address() reads it back, so it is of use only
        // once listening() is true.
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return listening_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

private:
    static bool requestIsComplete(const std::string& text) {
        const auto headerEnd = text.find("\r\n\r\n");
        if (headerEnd == std::string::npos) {
            return false;
        }
        // Without a length field the request ends with its headers. With headers ending at 60 and
        // a Content-Length of 2, the text is complete at 60 + 4 + 2 = 66 bytes, the 4 being the
        // blank line's "\r\n\r\n". A match past the headers is body text and is not taken as the
        // length.
        std::size_t length = 0;
        const auto lengthField = text.find("Content-Length: ");
        if (lengthField != std::string::npos && lengthField < headerEnd) {
            length = std::stoul(text.substr(lengthField + 16));
        }
        return text.size() >= headerEnd + 4 + length;
    }

    QTcpServer server_;
    bool listening_ = false;
};

class QtNetworkHTTPTransportTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};

    // Runs the event loop until `done` holds; a failing test gives up after five seconds.
    void runUntil(const std::function<bool()>& done) {
        // Reaching the limit also returns normally, so callers assert their condition again before
        // they use the result.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &application, &QCoreApplication::quit);
        guard.start(5000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &application, [&] {
            if (done()) application.quit();
        });
        poll.start(1);
        application.exec();
    }
};

TEST_F(QtNetworkHTTPTransportTest, TheDownloadCountPostsOnceWithoutABodyAndOnlyTwoHundredsSucceed) {
    struct Case {
        const char* name;
        std::string response;
        bool succeeded;
        std::optional<int> status;
        // Qt Network itself sends a request once more when the connection drops before any
        // answer; an answer, whatever its status, is never followed by another request.
        std::size_t requestsReceived;
    };
    // The status is set whenever an answer came, even for a failure such as 301 or 500. It is
    // empty only in the last case, where the connection closed without one.
    const std::vector<Case> cases{
        {"no content", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", true, 204, 1},
        {"ok with a body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}", true, 200, 1},
        {"moved, not followed",
         "HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         false, 301, 1},
        {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false,
         500, 1},
        {"closed without an answer", "", false, std::nullopt, 2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LocalHTTPTestServer server;
        ASSERT_TRUE(server.listening());
        server.response = testCase.response;
        QtNetworkHTTPTransport transport;
        std::optional<HTTPTransportResult> result;
        int completions = 0;
        // The completion writes to locals of this loop pass, so they have to stay alive until it
        // has been called.
        transport.send(UpdateDownloadCountRecorder::downloadCountRequest(server.address()),
                       [&](const HTTPTransportResult& finished) {
                           result = finished;
                           ++completions;
                       });
        // The caller does not wait: nothing has happened before the event loop runs.
        EXPECT_FALSE(result.has_value());
        runUntil([&] { return result.has_value(); });
        ASSERT_TRUE(result.has_value());
        // Success and failure text exclude each other: the text is empty exactly when the request
        // succeeded.
        EXPECT_EQ(result->succeeded, testCase.succeeded);
        EXPECT_EQ(result->statusCode, testCase.status);
        EXPECT_EQ(result->failure.empty(), testCase.succeeded);
        // A redirect followed would show as a second request.
        ASSERT_EQ(server.requests.size(), testCase.requestsReceived);
        // There is a first request to read because the ASSERT above ends the test on a wrong
        // count, and the expected counts are 1 or 2.
        const auto& received = server.requests.front();
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // beginning of the request.
        EXPECT_EQ(received.rfind("POST /api/download-counts/ulvo/update HTTP/1.1\r\n", 0), 0U) << received;
        EXPECT_NE(received.find("\r\nAccept: application/json\r\n"), std::string::npos) << received;
        EXPECT_TRUE(received.ends_with("\r\n\r\n")) << "no body: " << received;
        EXPECT_EQ(received.find("Content-Length: ") == std::string::npos ||
                      received.find("Content-Length: 0\r\n") != std::string::npos,
                  true)
            << received;
        // Gives a second completion still waiting in the event queue the chance to show up in the
        // count.
        QCoreApplication::processEvents();
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(QtNetworkHTTPTransportTest, AServerThatIsNotThereIsAFailureWithoutAStatus) {
    // Listening first and then closing yields a port number that was free a moment ago and now has
    // no listener, so the connection fails before there is any HTTP answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const auto port = closed.serverPort();
    closed.close();
    QtNetworkHTTPTransport transport;
    std::optional<HTTPTransportResult> result;
    transport.send(UpdateDownloadCountRecorder::downloadCountRequest("http://127.0.0.1:" + std::to_string(port)),
                   [&](const HTTPTransportResult& finished) { result = finished; });
    runUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->statusCode, std::nullopt);
    EXPECT_FALSE(result->failure.empty());
}

TEST_F(QtNetworkHTTPTransportTest, TheCountRequestCarriesItsTimeOutAndIgnoresTheCache) {
    // Builds the Qt request without sending it, so the host does not have to exist. The path is
    // appended to the address given.
    const auto request = QtNetworkHTTPTransport::networkRequest(
        UpdateDownloadCountRecorder::downloadCountRequest("https://counts.example.org"));
    EXPECT_EQ(request.url().toString().toStdString(), "https://counts.example.org/api/download-counts/ulvo/update");
    // In milliseconds, so the request may go 8 s without any data moving before Qt aborts it.
    EXPECT_EQ(request.transferTimeout(), 8000);
    EXPECT_EQ(request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(),
              static_cast<int>(QNetworkRequest::AlwaysNetwork));
    // With the manual policy Qt hands a redirect back as the answer, which is why the 301 case
    // above ends with status 301 and a single request.
    EXPECT_EQ(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              static_cast<int>(QNetworkRequest::ManualRedirectPolicy));
    EXPECT_EQ(request.rawHeader("Accept").toStdString(), "application/json");
}

} // namespace
} // namespace ulvo::test
