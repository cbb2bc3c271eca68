/*
 * Checks the decisions behind self-updating that rest on the app's bundle data, passed in as JSON:
 * whether this build may update itself, where the feed and public key come from, and which version
 * is running. Missing, blank or wrongly typed entries have to give false or no value instead of an
 * exception. The last test covers equality of the update states that carry those versions.
 */
#include "Models/Updates/AppUpdateModels.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ulvo {
namespace {

using Entitlement = SandboxEntitlement;

TEST(AppUpdateModels, OnlyAnUnsandboxedDirectBuildUpdatesItself) {
    struct Case {
        const char* name;
        nlohmann::json bundle;
        Entitlement entitlement;
        bool supported;
    };
    // The channel is trimmed and compared without regard to case, so "  DeveloperID\n" matches,
    // while the inner space of "developer id" does not go away. An entitlement that could not be
    // read counts against updating, just like a sandboxed one. The empty bundle is written as
    // object() because empty braces would make a JSON null.
    const std::vector<Case> cases{
        {"direct, entitlement absent", {{"UlvoDistributionChannel", "developerid"}}, Entitlement::absent, true},
        {"direct, not sandboxed", {{"UlvoDistributionChannel", "developerid"}}, Entitlement::notSandboxed, true},
        {"capitals and spaces", {{"UlvoDistributionChannel", "  DeveloperID\n"}}, Entitlement::absent, true},
        {"sandboxed", {{"UlvoDistributionChannel", "developerid"}}, Entitlement::sandboxed, false},
        {"entitlement unreadable", {{"UlvoDistributionChannel", "developerid"}}, Entitlement::undetermined, false},
        {"store channel", {{"UlvoDistributionChannel", "appstore"}}, Entitlement::absent, false},
        {"channel missing", nlohmann::json::object(), Entitlement::absent, false},
        {"channel not text", {{"UlvoDistributionChannel", 1}}, Entitlement::absent, false},
        {"channel with a word inside", {{"UlvoDistributionChannel", "developer id"}}, Entitlement::absent, false},
        {"bundle not an object", nlohmann::json::array(), Entitlement::absent, false},
    };
    for (const auto& testCase : cases) {
        // The expectation has no message of its own, so the trace names the failing case. It ends
        // with each pass of the loop.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(DistributionRuntime::currentSupportsDirectDistributionUpdates(testCase.bundle, testCase.entitlement),
                  testCase.supported);
    }
}

TEST(AppUpdateModels, ConfigurationNeedsAnHttpsFeedAndAPublicKey) {
    struct Case {
        const char* name;
        nlohmann::json bundle;
        std::optional<AppUpdateConfiguration> expected;
    };
    // Spaces around the feed and capitals in its scheme do not stop it from being accepted, but
    // the loaded texts keep them exactly as stored, so whoever uses them has to expect untrimmed
    // values. A key of white space alone counts as missing.
    const std::vector<Case> cases{
        {"complete",
         {{"UlvoUpdateFeedURL", "https://example.org/feed.xml"}, {"UlvoUpdatePublicKey", "key"}},
         AppUpdateConfiguration{"https://example.org/feed.xml", "key"}},
        {"kept as stored",
         {{"UlvoUpdateFeedURL", " HTTPS://example.org/feed.xml\n"}, {"UlvoUpdatePublicKey", " key "}},
         AppUpdateConfiguration{" HTTPS://example.org/feed.xml\n", " key "}},
        {"http feed",
         {{"UlvoUpdateFeedURL", "http://example.org/feed.xml"}, {"UlvoUpdatePublicKey", "key"}},
         std::nullopt},
        {"feed without a host", {{"UlvoUpdateFeedURL", "https://"}, {"UlvoUpdatePublicKey", "key"}}, std::nullopt},
        {"feed not a URL", {{"UlvoUpdateFeedURL", "feed.xml"}, {"UlvoUpdatePublicKey", "key"}}, std::nullopt},
        {"empty key", {{"UlvoUpdateFeedURL", "https://example.org/f"}, {"UlvoUpdatePublicKey", ""}}, std::nullopt},
        {"blank key", {{"UlvoUpdateFeedURL", "https://example.org/f"}, {"UlvoUpdatePublicKey", " \n"}}, std::nullopt},
        {"key missing", {{"UlvoUpdateFeedURL", "https://example.org/f"}}, std::nullopt},
        {"feed missing", {{"UlvoUpdatePublicKey", "key"}}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(AppUpdateConfiguration::load(testCase.bundle), testCase.expected);
    }
}

TEST(AppUpdateModels, RunningVersionNeedsBothTextsTrimmed) {
    struct Case {
        const char* name;
        nlohmann::json bundle;
        std::optional<AppVersion> expected;
    };
    // Unlike the update configuration, these texts are returned trimmed: "58\n" becomes "58". A
    // build stored as the number 58 is refused and not converted, and one missing part discards
    // the whole version.
    const std::vector<Case> cases{
        {"both", {{"CFBundleShortVersionString", " 1.4.2 "}, {"CFBundleVersion", "58\n"}}, AppVersion{"1.4.2", "58"}},
        {"build missing", {{"CFBundleShortVersionString", "1.4.2"}}, std::nullopt},
        {"build blank", {{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", "  "}}, std::nullopt},
        {"build a number", {{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", 58}}, std::nullopt},
        {"version missing", {{"CFBundleVersion", "58"}}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(bundleVersion(testCase.bundle), testCase.expected);
    }
    // The parentheses around AppVersion keep its comma from being read as a macro argument
    // separator.
    EXPECT_EQ((AppVersion{"1.4.2", "58"}).text(), "1.4.2 (58)");
}

TEST(AppUpdateModels, StatesCompareTheVersionsTheyCarry) {
    using State = AppUpdateState;
    const AppVersion one{"1.0", "1"};
    const AppVersion two{"2.0", "2"};
    EXPECT_EQ(State::currentState(one), State::currentState(one));
    EXPECT_NE(State::currentState(one), State::currentState(two));
    // The running version is the same on both sides, so only the offered version can tell these
    // two apart.
    EXPECT_NE(State::updateAvailable(one, two), State::updateAvailable(one, one));
    // Both carry version one, so the kind of state has to take part in the comparison as well.
    EXPECT_NE(State::currentState(one), State::updateAvailable(one, two));
    // States built with of carry no version here, which leaves the case alone to decide equality.
    EXPECT_NE(State::of(State::Case::checking), State::of(State::Case::unavailable));
    EXPECT_EQ(State::of(State::Case::checking), State::of(State::Case::checking));
}

} // namespace
} // namespace ulvo
