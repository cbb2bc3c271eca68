#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Services/Network/HTTPTransporting.h"

namespace ulvo {

// Counts a downloaded update. Main thread; returns at once; never throws.
class UpdateDownloadRecording {
public:
    virtual ~UpdateDownloadRecording() = default;

    virtual void recordSuccessfulUpdateDownload() = 0;
};

// Counts nothing: for builds that do not update themselves or have no count server.
class NoopUpdateDownloadRecorder final : public UpdateDownloadRecording {
public:
    void recordSuccessfulUpdateDownload() override {}
};

// Sends one POST without a body to the count server for every recorded download. The request
// goes out through the transport without the caller waiting; its outcome, success or failure,
// is dropped: the count never affects the update, and nothing is retried or shown.
class UpdateDownloadCountRecorder final : public UpdateDownloadRecording {
public:
    // `serverAddress` is the server's https address without a path, e.g. "https://example.org".
    UpdateDownloadCountRecorder(std::string serverAddress, std::shared_ptr<HTTPTransporting> transport);

    void recordSuccessfulUpdateDownload() override;

    // The count request for a server address: POST to "/api/download-counts/ulvo/update" with
    // "Accept: application/json", no body, 8 s time-out, local cache ignored.
    static HTTPRequest downloadCountRequest(const std::string& serverAddress);

    // The bundle information's key for the server address.
    static constexpr const char* serverAddressKey = "UlvoDownloadCountServer";
    // A usable server address from the bundle information: text that, trimmed and without a
    // trailing "/", is an https address with a host. Nothing otherwise.
    static std::optional<std::string> serverAddress(const nlohmann::json& bundleInformation);

private:
    std::string serverAddress_;
    std::shared_ptr<HTTPTransporting> transport_;
    // Built once, on first use.
    std::once_flag requestOnce_;
    HTTPRequest request_;
};

} // namespace ulvo
