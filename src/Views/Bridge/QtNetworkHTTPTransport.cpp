/*
 * Sends HTTP requests through a QNetworkAccessManager and reduces each reply to a status, a
 * success flag and a failure text. `send` only queues the work for the manager's thread. There the
 * request is translated and started, and the reply's finished signal later builds the result and
 * hands it to the completion.
 */
#include "Views/Bridge/QtNetworkHTTPTransport.h"

#include <QByteArray>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cmath>
#include <string>
#include <utility>

namespace ulvo {

namespace {

void startHTTPRequest(QNetworkAccessManager& manager, const HTTPRequest& request,
                      std::function<void(const HTTPTransportResult&)> completion) {
    const QByteArray body = QByteArray::fromStdString(request.body);
    QNetworkReply* reply = request.method == "POST"
                               ? manager.post(QtNetworkHTTPTransport::networkRequest(request), body)
                               : manager.sendCustomRequest(QtNetworkHTTPTransport::networkRequest(request),
                                                           QByteArray::fromStdString(request.method), body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion = std::move(completion)] {
        HTTPTransportResult result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The status is looked at before Qt's error text, because an answer such as 404 is an
        // error to Qt too: it gives statusCode 404 and "bad server response: HTTP 404". Without a
        // status, as after a refused connection, statusCode stays unset.
        if (status.isValid()) {
            result.statusCode = status.toInt();
            result.succeeded = httpStatusCountsAsSuccess(*result.statusCode);
            if (!result.succeeded) {
                result.failure = "bad server response: HTTP " + std::to_string(*result.statusCode);
            }
        } else {
            result.failure = reply->errorString().toStdString();
            if (result.failure.empty()) {
                result.failure = "no HTTP response";
            }
        }
        // Deletion has to wait for the event loop: the reply is still emitting the signal that
        // runs this lambda.
        reply->deleteLater();
        if (completion) {
            completion(result);
        }
    });
}

} // namespace

QtNetworkHTTPTransport::QtNetworkHTTPTransport() : manager_(std::make_unique<QNetworkAccessManager>()) {}

QtNetworkHTTPTransport::~QtNetworkHTTPTransport() = default;

QNetworkRequest QtNetworkHTTPTransport::networkRequest(const HTTPRequest& request) {
    QNetworkRequest networkRequest(QUrl(QString::fromStdString(request.url)));
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    // 2.5 seconds becomes 2500 ms; a zero, negative, infinite or NaN value sets no time-out here.
    if (std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0) {
        networkRequest.setTransferTimeout(static_cast<int>(std::lround(request.timeoutSeconds * 1000)));
    }
    if (request.ignoresLocalCache) {
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    // A 302 therefore ends the request and reaches the finished handler as a plain status.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return networkRequest;
}

void QtNetworkHTTPTransport::send(const HTTPRequest& request,
                                  std::function<void(const HTTPTransportResult&)> completion) {
    // The queued call runs after `send` has returned, so it holds its own copy of the request and
    // a pointer that turns null with the manager.
    QPointer<QNetworkAccessManager> manager = manager_.get();
    QMetaObject::invokeMethod(
        manager_.get(),
        [manager, request, completion = std::move(completion)]() mutable {
            if (manager) {
                startHTTPRequest(*manager, request, std::move(completion));
            }
        },
        Qt::QueuedConnection);
}

} // namespace ulvo
