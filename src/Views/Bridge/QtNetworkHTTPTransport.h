#pragma once

#include <functional>
#include <memory>

#include "Services/Network/HTTPTransporting.h"

class QNetworkAccessManager;
class QNetworkRequest;

namespace ulvo {

// HTTP through Qt Network. The requests run on the event loop of the thread that created the
// transport (the interface's main thread); `send` may be called from any thread and returns at
// once. Success is an HTTP answer with a status from 200 to 299; a redirect is not followed and
// counts as a failure like any other status. Requests still running when the transport is
// destroyed are abandoned without their completion being called.
class QtNetworkHTTPTransport final : public HTTPTransporting {
public:
    QtNetworkHTTPTransport();
    ~QtNetworkHTTPTransport() override;
    QtNetworkHTTPTransport(const QtNetworkHTTPTransport&) = delete;
    QtNetworkHTTPTransport& operator=(const QtNetworkHTTPTransport&) = delete;

    void send(const HTTPRequest& request, std::function<void(const HTTPTransportResult&)> completion) override;

    // The Qt request for `request`: its address, header fields, time-out, cache rule and no
    // redirects.
    static QNetworkRequest networkRequest(const HTTPRequest& request);

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace ulvo
