#include "App/Interface/InstanceServer.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "App/Interface/SingleInstance.h"

namespace ulvo {

namespace {

// How long an answered connection may take to pass its answer on before it is dropped.
constexpr int answerDrainMilliseconds = 5000;
// After the listener fails for want of descriptors, how long before it is tried again (it stays
// readable meanwhile, and would otherwise keep the event loop busy).
constexpr int listenerPauseMilliseconds = 100;

// The user at the other end of a local connection; an unknown one is not trusted.
bool instancePeerIsThisUser(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::getuid();
}

} // namespace

// One accepted connection: reads one bounded request, and writes one answer before it closes.
// Ends through exactly one of close() and answer(), counted once; its descriptor is closed and
// the object deleted once nothing more is to be written.
class InstanceConnection final : public QObject {
public:
    InstanceConnection(InstanceServer& server, int descriptor, int timeoutMilliseconds)
        : QObject(&server), server_(server), descriptor_(descriptor),
          reader_(new QSocketNotifier(static_cast<qintptr>(descriptor), QSocketNotifier::Read, this)),
          timeout_(new QTimer(this)) {
        connect(reader_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
        timeout_->setSingleShot(true);
        connect(timeout_, &QTimer::timeout, this, [this] { close(); });
        timeout_->start(timeoutMilliseconds);
    }

    ~InstanceConnection() override {
        if (descriptor_ >= 0) ::close(descriptor_);
    }

    bool finished() const { return finished_; }

    // Ends the exchange without an answer; what the client sent is not read any further.
    void close() {
        if (!end()) return;
        release();
    }

    // Writes `line` and ends the exchange once it is written whole, or once the client has had
    // a while to read it.
    void answer(const std::string& line) {
        if (!end()) return;
        pending_ = line;
        connect(timeout_, &QTimer::timeout, this, [this] { release(); });
        timeout_->start(answerDrainMilliseconds);
        writePending();
    }

    // Set once a whole request was taken: later bytes are not read as another one.
    void markTaken() {
        taken_ = true;
        timeout_->stop();
    }

private:
    // Counts the connection as closed; false when it already was.
    bool end() {
        if (finished_) return false;
        finished_ = true;
        --server_.openConnections_;
        timeout_->stop();
        timeout_->disconnect();
        reader_->setEnabled(false);
        return true;
    }

    // Closes the descriptor and lets the object go.
    void release() {
        reader_->setEnabled(false);
        if (writer_) writer_->setEnabled(false);
        timeout_->stop();
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
        deleteLater();
    }

    void readAvailable() {
        if (finished_) return;
        if (taken_) {
            // A command runs: what else arrives is not read as a request, but a client that has
            // gone ends the connection now rather than when the answer comes.
            char discarded[512];
            const auto count = ::recv(descriptor_, discarded, sizeof discarded, MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) close();
            return;
        }
        // Never more than the limit: what a client sends past it is not read at all.
        const auto room = InstanceMessage::maximumRequestBytes + 1 - received_.size();
        const auto start = received_.size();
        received_.resize(start + room);
        const auto count = ::recv(descriptor_, received_.data() + start, room, MSG_DONTWAIT);
        received_.resize(start + (count > 0 ? static_cast<std::size_t>(count) : 0));
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            // The client closed (or the connection failed) before its request was whole.
            close();
            return;
        }
        if (count < 0) return;
        const auto decoded = InstanceMessage::decode(received_);
        using Status = InstanceMessage::Decoded::Status;
        if (decoded.status == Status::incomplete) return;
        if (decoded.status == Status::malformed) {
            close();
            return;
        }
        markTaken();
        server_.take(*this, *decoded.request);
    }

    void writePending() {
        while (!pending_.empty()) {
            // MSG_NOSIGNAL: a client that went away must not end the interface by a signal.
            const auto sent = ::send(descriptor_, pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && errno == EAGAIN) {
                if (!writer_) {
                    writer_ = new QSocketNotifier(static_cast<qintptr>(descriptor_), QSocketNotifier::Write, this);
                    connect(writer_, &QSocketNotifier::activated, this, [this] { writePending(); });
                }
                writer_->setEnabled(true);
                return;
            }
            if (sent < 0) break;
            pending_.erase(0, static_cast<std::size_t>(sent));
        }
        release();
    }

    InstanceServer& server_;
    int descriptor_;
    QSocketNotifier* reader_;
    QSocketNotifier* writer_ = nullptr;
    QTimer* timeout_;
    std::string received_;
    std::string pending_;
    bool taken_ = false;
    bool finished_ = false;
};

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer() {
    // The socket file goes with the server, so the next start finds nothing to clear away; only
    // our own, from the folder it was made in. The connections still open go with the server (its
    // children) and close their descriptors; an answer that comes later is dropped.
    if (listeningSocket_) listeningSocket_->removeSocketFile();
    stopListening();
}

void InstanceServer::stopListening() {
    delete listenerNotifier_;
    listenerNotifier_ = nullptr;
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

bool InstanceServer::listen(const InstanceFolder& folder, const std::filesystem::path& socketPath,
                            std::string* problem) {
    auto made = InstanceListeningSocket::listen(folder, socketPath, problem);
    if (!made) return false;
    const int descriptor = made->takeDescriptor();
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) {
        if (problem) *problem = "cannot listen at " + socketPath.string() + ": " + std::strerror(errno) + ".";
        ::close(descriptor);
        return false;
    }
    stopListening();
    listener_ = descriptor;
    listenerNotifier_ = new QSocketNotifier(static_cast<qintptr>(descriptor), QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &InstanceServer::acceptPendingConnections);
    listeningSocket_ = std::move(made);
    return true;
}

void InstanceServer::setRequestHandler(RequestHandler handler) {
    handler_ = std::move(handler);
}

void InstanceServer::setCommandHandler(CommandHandler handler) {
    commandHandler_ = std::move(handler);
}

void InstanceServer::acceptPendingConnections() {
    while (listener_ >= 0) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && listenerNotifier_) {
                // Out of descriptors (or memory): the waiting clients stay queued and try again.
                listenerNotifier_->setEnabled(false);
                QTimer::singleShot(listenerPauseMilliseconds, listenerNotifier_,
                                   [notifier = listenerNotifier_] { notifier->setEnabled(true); });
            }
            return;
        }
        // Turned away at once: closed unread, which the client sees as a reset or an end.
        if (openConnections_ >= maximumOpenConnections || !instancePeerIsThisUser(descriptor)) {
            ::close(descriptor);
            continue;
        }
        watch(descriptor);
    }
}

void InstanceServer::watch(int descriptor) {
    ++openConnections_;
    new InstanceConnection(*this, descriptor, requestTimeoutMilliseconds_);
}

void InstanceServer::take(InstanceConnection& connection, const InstanceRequest& request) {
    // The request is carried out for as long as it takes; its answer ends the connection.
    const QPointer<InstanceConnection> guarded(&connection);
    AnswerLine answer = [guarded](const std::string& line) {
        if (!guarded || guarded->finished()) return;
        guarded->answer(line);
    };
    if (request.kind == InstanceRequest::Kind::runCommand) {
        if (!commandHandler_) {
            connection.close();
            return;
        }
        commandHandler_(request.arguments, std::move(answer));
        return;
    }
    if (!handler_) {
        answer(std::string(InstanceMessage::acceptedAnswer));
        return;
    }
    handler_(request, std::move(answer));
}

} // namespace ulvo
