#pragma once

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>
#include <string>
#include <thread>

namespace ulvo::test {

// A session bus of the test's own: a dbus-daemon started for the test and stopped at its end, so
// that no test reaches the user's bus. Its address is read from the daemon's first line.
class PrivateSessionBusDaemon {
public:
    PrivateSessionBusDaemon() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) {
            failure_ = "dbus-daemon is not installed (scripts/setup --test installs it)";
            return;
        }
        daemon_.start(program,
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(10000)) {
            failure_ = "dbus-daemon did not start: " + daemon_.errorString().toStdString();
            return;
        }
        // Blocks on the pipe until the daemon prints its address (or gives up after the limit).
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        if (!daemon_.canReadLine()) {
            failure_ = "dbus-daemon printed no address: " + daemon_.readAllStandardError().toStdString();
            return;
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBusDaemon() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }

    const std::optional<std::string>& failure() const { return failure_; }
    const QString& address() const { return address_; }

    // A new connection to the bus under `name` (unique within the test process).
    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }

private:
    QProcess daemon_;
    QString address_;
    std::optional<std::string> failure_;
};

// What a caller got back from one method call.
struct BusCallAnswer {
    bool succeeded = false;
    std::string errorName;
    std::string errorMessage;
};

// Calls `method` of the safe-automation service as another program would: from a thread of its
// own, blocking on the reply, while this (the main) thread runs the event loop that serves the
// call. A service that never answers ends in the bus's own time-out, not in a hang.
inline BusCallAnswer callSafeAutomationFromAnotherProgram(const QDBusConnection& caller, const QString& method,
                                                          const QString& first, const QString& target,
                                                          const QString& selector) {
    BusCallAnswer answer;
    QEventLoop loop;
    bool finished = false;
    std::thread callingThread([&] {
        QDBusInterface remote(QStringLiteral("org.ulvo.Ulvo"), QStringLiteral("/org/ulvo/Ulvo"),
                              QStringLiteral("org.ulvo.Ulvo.SafeAutomation"), caller);
        const QDBusMessage reply = remote.call(method, first, target, selector);
        answer.succeeded = reply.type() == QDBusMessage::ReplyMessage;
        answer.errorName = reply.errorName().toStdString();
        answer.errorMessage = reply.errorMessage().toStdString();
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    while (!finished) loop.exec();
    callingThread.join();
    return answer;
}

} // namespace ulvo::test
