/*
 * Covers two steps in a row: merging optional override text into the build's information, then
 * choosing a coordinator's first update state from the merged object. Each case passes its
 * overrides through load, so the state test also relies on the merge that the first test checks.
 */
#include "App/Composition/QuillaneBundleInformation.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/Updates/QuillaneAppUpdateModels.h"
#include "Services/Updates/QuillaneAppUpdateCoordinator.h"

namespace ulvo {
namespace {

TEST(QuillaneBundleInformation, TheBuildGivesAVersionAndOverridesReplaceSingleKeys) {
    // Loading with no overrides gives the baseline that the later comparisons in this test use.
    const auto built = QuillaneBundleInformation::load(std::nullopt);
    ASSERT_TRUE(built.is_object());
    const auto version = quillaneBundleVersion(built);
    ASSERT_TRUE(version.has_value()) << built.dump();
    EXPECT_FALSE(version->version.empty());

    // Replacement works key by key: the two keys named here take the new values, 77 staying a
    // string, while the short version keeps the baseline's.
    const auto overridden =
        QuillaneBundleInformation::load(R"({"UlvoDistributionChannel": "developerid", "CFBundleVersion": "77"})");
    EXPECT_EQ(overridden["UlvoDistributionChannel"], "developerid");
    EXPECT_EQ(overridden["CFBundleVersion"], "77");
    EXPECT_EQ(overridden["CFBundleShortVersionString"], built["CFBundleShortVersionString"]);

    for (const char* ignored : {"not json", "[1, 2]", "\"text\"", ""}) {
        SCOPED_TRACE(ignored);
        EXPECT_EQ(QuillaneBundleInformation::load(std::string(ignored)), built);
    }
}

TEST(QuillaneBundleInformation, TheRunsCoordinatorNeverStaysChecking) {
    using Case = QuillaneAppUpdateState::Case;
    // The last case supplies both a feed and a key and still expects unavailable, so configuration
    // alone does not make updates available.
    const struct {
        const char* name;
        std::optional<std::string> overrides;
        Case state;
    } cases[] = {
        {"as built", R"({"UlvoDistributionChannel": ""})", Case::unsupported},
        {"direct without a feed", R"({"UlvoDistributionChannel": "developerid", "UlvoUpdateFeedURL": ""})",
         Case::unavailable},
        {"direct and configured, but no updater",
         R"({"UlvoDistributionChannel": "developerid", "UlvoUpdateFeedURL": "https://example.org/feed",
             "UlvoUpdatePublicKey": "key"})",
         Case::unavailable},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto coordinator = QuillaneAppUpdateCoordinator::production(
            QuillaneBundleInformation::load(testCase.overrides), QuillaneSandboxEntitlement::absent, {}, nullptr, {});
        // The state is read right after construction, with no wait or event loop between, so it
        // must already be settled by then.
        EXPECT_EQ(coordinator->state().value(), QuillaneAppUpdateState::of(testCase.state));
    }
}

} // namespace
} // namespace ulvo
