/*
 * Builds and sends the request that counts a downloaded update, and picks the server address for
 * it out of the bundle information. The address is checked before a recorder is made from it,
 * since the request builder appends its path without looking at the text.
 */
#include "Services/Updates/UpdateDownloadRecording.h"

#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/Updates/AppUpdateModels.h"

namespace ulvo {

UpdateDownloadCountRecorder::UpdateDownloadCountRecorder(std::string serverAddress,
                                                         std::shared_ptr<HTTPTransporting> transport)
    : serverAddress_(std::move(serverAddress)), transport_(std::move(transport)) {}

HTTPRequest UpdateDownloadCountRecorder::downloadCountRequest(const std::string& serverAddress) {
    HTTPRequest request;
    request.method = "POST";
    request.url = serverAddress + "/api/download-counts/ulvo/update";
    request.headers = {{"Accept", "application/json"}};
    request.timeoutSeconds = 8;
    request.ignoresLocalCache = true;
    return request;
}

std::optional<std::string> UpdateDownloadCountRecorder::serverAddress(const nlohmann::json& bundleInformation) {
    if (!bundleInformation.is_object()) {
        return std::nullopt;
    }
    const auto found = bundleInformation.find(serverAddressKey);
    // Reading a value that is not text as a string would throw, so it is turned away first.
    if (found == bundleInformation.end() || !found->is_string()) {
        return std::nullopt;
    }
    auto address = updateTrimmed(found->get<std::string>());
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    constexpr std::string_view scheme = "https://";
    // A "?" or "#" would pull the appended path into the query or fragment. The scheme must be in
    // lower case.
    if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0 ||
        address.find_first_of(" \t\r\n?#") != std::string::npos) {
        return std::nullopt;
    }
    return address;
}

void UpdateDownloadCountRecorder::recordSuccessfulUpdateDownload() {
    std::call_once(requestOnce_, [this] { request_ = downloadCountRequest(serverAddress_); });
    if (!transport_) {
        return;
    }
    transport_->send(request_, [](const HTTPTransportResult&) {});
}

} // namespace ulvo
