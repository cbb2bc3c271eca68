#pragma once

#include <vector>

#include "Services/Network/HTTPTransporting.h"

namespace ulvo::test {

// Keeps every request; answers each at once with `answer`.
class FakeHTTPTransport final : public HTTPTransporting {
public:
    std::vector<HTTPRequest> requests;
    HTTPTransportResult answer{true, 200, ""};

    void send(const HTTPRequest& request, std::function<void(const HTTPTransportResult&)> completion) override {
        requests.push_back(request);
        if (completion) {
            completion(answer);
        }
    }
};

} // namespace ulvo::test
