#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulvo {

// One HTTP request, described without any network library's types.
struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    // Header fields in the order they are sent.
    std::vector<std::pair<std::string, std::string>> headers;
    // Empty: no body.
    std::string body;
    double timeoutSeconds = 60;
    // Whether a locally cached answer must not be used.
    bool ignoresLocalCache = false;

    bool operator==(const HTTPRequest&) const = default;
};

// How one request ended: `succeeded` only for an HTTP answer with a status from 200 to 299.
struct HTTPTransportResult {
    bool succeeded = false;
    // The answer's status, when an HTTP answer came at all.
    std::optional<int> statusCode;
    // Why it failed, for tests and diagnostics; never shown.
    std::string failure;

    bool operator==(const HTTPTransportResult&) const = default;
};

// Whether an HTTP status counts as success.
inline bool httpStatusCountsAsSuccess(int statusCode) {
    return statusCode >= 200 && statusCode <= 299;
}

// Sends HTTP requests. `send` returns at once and never blocks the caller; the request runs
// elsewhere and `completion` is called once, on a thread of the transport's choosing, when it
// ends (a request still running when the transport is destroyed is abandoned without a call).
// Never throws.
class HTTPTransporting {
public:
    virtual ~HTTPTransporting() = default;

    virtual void send(const HTTPRequest& request, std::function<void(const HTTPTransportResult&)> completion) = 0;
};

} // namespace ulvo
