/*
 * Checks the request that reports a finished update download, and which configured server
 * addresses are accepted for it. The recorder sends through a fake transport, so the tests compare
 * whole requests without a network.
 */
#include "Services/Updates/UpdateDownloadRecording.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Support/Fakes/FakeHTTPTransport.h"

namespace ulvo {
namespace {

TEST(UpdateDownloadCountRecorder, SendsOnePostWithoutABodyPerRecordAndDropsTheOutcome) {
    auto transport = std::make_shared<test::FakeHTTPTransport>();
    // The transport answers with a failure, yet the second record still sends: a failed report
    // neither throws nor stops later ones.
    transport->answer = {false, 500, "bad server response"};
    UpdateDownloadCountRecorder recorder("https://counts.example.org", transport);
    recorder.recordSuccessfulUpdateDownload();
    recorder.recordSuccessfulUpdateDownload();
    ASSERT_EQ(transport->requests.size(), 2U);
    HTTPRequest expected;
    expected.method = "POST";
    expected.url = "https://counts.example.org/api/download-counts/ulvo/update";
    expected.headers = {{"Accept", "application/json"}};
    expected.body = "";
    expected.timeoutSeconds = 8;
    expected.ignoresLocalCache = true;
    EXPECT_EQ(transport->requests[0], expected);
    EXPECT_EQ(transport->requests[1], expected);
}

TEST(UpdateDownloadCountRecorder, TheServerAddressMustBeHttps) {
    const struct {
        nlohmann::json value;
        std::optional<std::string> address;
    } cases[] = {
        {"https://counts.example.org", "https://counts.example.org"},
        {" https://counts.example.org/ \n", "https://counts.example.org"},
        {"http://counts.example.org", std::nullopt},
        {"https://", std::nullopt},
        {"https://counts.example.org/?x=1", std::nullopt},
        {"", std::nullopt},
        {42, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.value.dump());
        EXPECT_EQ(UpdateDownloadCountRecorder::serverAddress({{"UlvoDownloadCountServer", testCase.value}}),
                  testCase.address);
    }
    // A bundle without the entry gives no address either.
    EXPECT_EQ(UpdateDownloadCountRecorder::serverAddress(nlohmann::json::object()), std::nullopt);
}

} // namespace
} // namespace ulvo
