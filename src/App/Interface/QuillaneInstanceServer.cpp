#include "App/Interface/QuillaneInstanceServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "App/Interface/QuillaneSingleInstance.h"

namespace ulvo {

namespace {

// How long an answered connection may take to pass its answer on before it is dropped.
constexpr int answerDrainMilliseconds = 5000;

// The user at the other end of a local connection; an unknown one is not trusted.
bool instancePeerIsThisUser(const QLocalSocket& socket) {
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0) return false;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::getuid();
}

} // namespace

QuillaneInstanceServer::QuillaneInstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &QuillaneInstanceServer::acceptPendingConnections);
}

QuillaneInstanceServer::~QuillaneInstanceServer() {
    // The socket file goes with the server, so the next start finds nothing to clear away; only
    // our own, from the folder it was made in. Closing the server removes nothing of ours: the
    // name it knows the socket by was the socket's name before it was put in place.
    if (listeningSocket_) listeningSocket_->removeSocketFile();
    server_->close();
}

bool QuillaneInstanceServer::listen(const QuillaneInstanceFolder& folder, const std::filesystem::path& socketPath,
                                    std::string* problem) {
    auto made = QuillaneInstanceListeningSocket::listen(folder, socketPath, problem);
    if (!made) return false;
    const int descriptor = made->takeDescriptor();
    if (!server_->listen(static_cast<qintptr>(descriptor))) {
        ::close(descriptor);
        if (problem) *problem = server_->errorString().toStdString();
        return false;
    }
    listeningSocket_ = std::move(made);
    return true;
}

void QuillaneInstanceServer::setRequestHandler(RequestHandler handler) {
    handler_ = std::move(handler);
}

void QuillaneInstanceServer::setCommandHandler(CommandHandler handler) {
    commandHandler_ = std::move(handler);
}

void QuillaneInstanceServer::acceptPendingConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (openConnections_ >= maximumOpenConnections || !instancePeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        watch(socket);
    }
}

void QuillaneInstanceServer::watch(QLocalSocket* socket) {
    ++openConnections_;
    auto received = std::make_shared<std::string>();
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    // Closing is idempotent: a socket ends through exactly one of these paths, counted once.
    auto finished = std::make_shared<bool>(false);
    const auto close = [this, socket, finished](bool answered) {
        if (*finished) return;
        *finished = true;
        --openConnections_;
        if (answered) {
            // Gone once the answer is written whole (a long one may take a few turns), or after
            // a while at most should the client not read it.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(answerDrainMilliseconds, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
        } else {
            socket->abort();
            socket->deleteLater();
        }
    };
    connect(timeout, &QTimer::timeout, socket, [close] { close(false); });
    connect(socket, &QLocalSocket::disconnected, socket, [close] { close(false); });
    // Set once a whole request was taken: later bytes are not read as another one.
    auto taken = std::make_shared<bool>(false);
    const auto readAvailable = [this, socket, received, close, taken, timeout, finished] {
        if (*taken || *finished) return;
        // Never more than the limit: what a client sends past it is not read at all.
        const auto room = static_cast<qint64>(QuillaneInstanceMessage::maximumRequestBytes + 1 - received->size());
        const QByteArray bytes = socket->read(room);
        received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const auto decoded = QuillaneInstanceMessage::decode(*received);
        using Status = QuillaneInstanceMessage::Decoded::Status;
        if (decoded.status == Status::incomplete) return;
        if (decoded.status == Status::malformed) {
            close(false);
            return;
        }
        *taken = true;
        if (decoded.request->kind == QuillaneInstanceRequest::Kind::runCommand) {
            if (!commandHandler_) {
                close(false);
                return;
            }
            // The command runs for as long as it takes; its answer ends the connection.
            timeout->stop();
            const QPointer<QLocalSocket> guarded(socket);
            commandHandler_(decoded.request->arguments, [guarded, close, finished](const std::string& line) {
                if (!guarded || *finished) return;
                guarded->write(line.data(), static_cast<qint64>(line.size()));
                guarded->flush();
                close(true);
            });
            return;
        }
        if (handler_) handler_(*decoded.request);
        const auto answer = QuillaneInstanceMessage::acceptedAnswer;
        socket->write(answer.data(), static_cast<qint64>(answer.size()));
        socket->flush();
        close(true);
    };
    connect(socket, &QLocalSocket::readyRead, socket, readAvailable);
    timeout->start(requestTimeoutMilliseconds_);
    // Bytes that arrived with the connection are already waiting and signal nothing more.
    if (socket->bytesAvailable() > 0) readAvailable();
}

} // namespace ulvo
