#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Services/Network/HTTPTransporting.h"

class QObject;

namespace ulvo {

// The interface's HTTP transport, made when the first request is sent rather than at start:
// the transport through Qt Network lives in a library of its own (libulvo-network.so), so that
// starting the interface loads neither Qt Network nor what it links (Kerberos, libproxy), and
// builds no network access manager, for requests that most runs never send.
//
// Made and destroyed on the thread whose event loop runs the requests (the interface's main
// thread). `send` may be called from any thread and returns at once; the request is handed to the
// real transport on that thread, in the order sent, and completes as that transport says. When
// the transport cannot be made, every request completes at once, unsent, with why in `failure`.
// Requests not yet handed over when this object goes are dropped without their completion.
class OnDemandHTTPTransport final : public HTTPTransporting {
public:
    // Makes the real transport; nothing, with why in `problem`, when it cannot. Called at most
    // once, on the thread this object was made on.
    using Maker = std::function<std::unique_ptr<HTTPTransporting>(std::string& problem)>;

    explicit OnDemandHTTPTransport(Maker maker);
    ~OnDemandHTTPTransport() override;
    OnDemandHTTPTransport(const OnDemandHTTPTransport&) = delete;
    OnDemandHTTPTransport& operator=(const OnDemandHTTPTransport&) = delete;

    void send(const HTTPRequest& request, std::function<void(const HTTPTransportResult&)> completion) override;

    // Whether the real transport has been made (or tried) yet.
    bool madeTransport() const { return made_; }

    // A maker that loads `library` and makes its transport (ulvo_network_make_http_transport).
    // The library stays loaded for the rest of the process.
    static Maker fromLibrary(std::filesystem::path library);
    // libulvo-network.so in the folder of the library (or executable) that holds this code.
    static std::filesystem::path libraryBesideThisCode();

private:
    void sendHere(const HTTPRequest& request, std::function<void(const HTTPTransportResult&)> completion);

    Maker maker_;
    // Lives on the creating thread; requests are handed over through its event queue, and those
    // still queued are dropped with it.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<HTTPTransporting> transport_;
    std::optional<std::string> problem_;
    bool made_ = false;
};

} // namespace ulvo
