#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Interface/InstanceMessage.h"

class QSocketNotifier;

namespace ulvo {

class InstanceConnection;
class InstanceFolder;
class InstanceListeningSocket;

// The running interface's end of the local socket: takes the requests of later starts of
// `ulvo` (an automation URL, or "bring the window forward") and hands each to the request
// handler on the main thread, which answers it once it was carried out (a URL with its outcome,
// InstanceMessage). A handed-over command is answered once it has run, with its result; the time
// limit applies to receiving the request, not to carrying it out. A connection that is not this user's, sends more
// than one bounded line, sends something else or stays silent is closed without an answer;
// nothing a client sends can end the process. Main thread only.
//
// Plain local sockets watched by the event loop (QSocketNotifier), not Qt's local server, which
// would load the whole network module (and what it links) into every start of the interface.
class InstanceServer final : public QObject {
    Q_OBJECT
public:
    // Answers a request with one line (newline included), on the main thread, at once or later;
    // an answer for a connection that has gone meanwhile is dropped, and so is a second one.
    using AnswerLine = std::function<void(const std::string& line)>;
    // Carries out an automation URL or an activation (InstanceRequest::Kind::openURL,
    // ::activate) and calls `answer` once it was carried out, with InstanceMessage::acceptedAnswer
    // or, for a URL it did not carry out completely, InstanceMessage::notCarriedOutAnswer.
    using RequestHandler = std::function<void(const InstanceRequest& request, AnswerLine answer)>;
    // Runs a handed-over command (InstanceRequest::Kind::runCommand) and calls `answer`
    // with the answer line, later and on the main thread. A connection's end does not end its
    // command, so the handler bounds how many run at once and answers the rest with a refusal (see
    // InstanceCommandRunner). Without one such requests are closed without an answer.
    using CommandHandler = std::function<void(const std::vector<std::string>& arguments, AnswerLine answer)>;

    // A connection that has not sent its whole request by then is closed. Later starts write
    // their request as soon as they are connected, so only a stray or stuck client is ever this
    // slow; closing it soon frees its place for the next start, which tries again meanwhile.
    static constexpr int defaultRequestTimeoutMilliseconds = 2000;
    // Connections beyond this many at once are closed at once (the later start tries again).
    // Generous, so that a few stray clients leave room for real ones; bounded, so that no
    // client can make the interface hold unbounded state.
    static constexpr int maximumOpenConnections = 64;

    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens at `socketPath`, readable and writable by this user only, made in the checked
    // instance folder `folder` (the socket's folder) through its held descriptor, never by its
    // path (see InstanceListeningSocket). Whoever calls this holds the instance lock, so a
    // socket file already there is a crashed run's and is replaced. False, with the reason naming
    // the path in `problem`, when it cannot listen, or when the folder's path no longer leads to
    // `folder` once it listens. The socket file goes with the server, taken from the folder it was
    // made in, and only while it is still this server's socket.
    bool listen(const InstanceFolder& folder, const std::filesystem::path& socketPath, std::string* problem);
    // Without a handler, requests are still answered ("ok") and dropped.
    void setRequestHandler(RequestHandler handler);
    void setCommandHandler(CommandHandler handler);
    // For connections accepted from now on.
    void setRequestTimeout(int milliseconds) { requestTimeoutMilliseconds_ = milliseconds; }

    int openConnectionCount() const { return openConnections_; }

private:
    friend class InstanceConnection;

    void acceptPendingConnections();
    void watch(int descriptor);
    // A request read whole from `connection`: handed to its handler and answered.
    void take(InstanceConnection& connection, const InstanceRequest& request);
    void stopListening();

    std::unique_ptr<InstanceListeningSocket> listeningSocket_;
    int listener_ = -1;
    QSocketNotifier* listenerNotifier_ = nullptr;
    RequestHandler handler_;
    CommandHandler commandHandler_;
    int openConnections_ = 0;
    int requestTimeoutMilliseconds_ = defaultRequestTimeoutMilliseconds;
};

} // namespace ulvo
