/*
 * Checks how a run's override text is laid over the build's own information, and which update
 * state follows from the result. Both tests start from the JSON object that load returns; the
 * second hands it to a production coordinator and reads the state at once.
 */
#include "App/Composition/BundleInformation.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/Updates/AppUpdateModels.h"
#include "Services/Updates/AppUpdateCoordinator.h"

namespace ulvo {
namespace {

TEST(BundleInformation, TheBuildGivesAVersionAndOverridesReplaceSingleKeys) {
    const auto built = BundleInformation::load(std::nullopt);
    ASSERT_TRUE(built.is_object());
    const auto version = bundleVersion(built);
    // Stops the test here when no version is found, since the next line dereferences the optional.
    ASSERT_TRUE(version.has_value()) << built.dump();
    EXPECT_FALSE(version->version.empty());

    const auto overridden =
        BundleInformation::load(R"({"UlvoDistributionChannel": "developerid", "CFBundleVersion": "77"})");
    EXPECT_EQ(overridden["UlvoDistributionChannel"], "developerid");
    EXPECT_EQ(overridden["CFBundleVersion"], "77");
    // The override text leaves this key out, so the build's value must survive the merge. Both
    // objects are const, and a const lookup in nlohmann::json cannot add a missing key, so the
    // build has to supply it.
    EXPECT_EQ(overridden["CFBundleShortVersionString"], built["CFBundleShortVersionString"]);

    // Text that does not parse and valid JSON that is not an object, such as [1, 2], both leave
    // the build's values unchanged.
    for (const char* ignored : {"not json", "[1, 2]", "\"text\"", ""}) {
        SCOPED_TRACE(ignored);
        EXPECT_EQ(BundleInformation::load(std::string(ignored)), built);
    }
}

TEST(BundleInformation, TheRunsCoordinatorNeverStaysChecking) {
    using Case = AppUpdateState::Case;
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
        const auto coordinator = AppUpdateCoordinator::production(BundleInformation::load(testCase.overrides),
                                                                  SandboxEntitlement::absent, {}, nullptr, {});
        EXPECT_EQ(coordinator->state().value(), AppUpdateState::of(testCase.state));
    }
}

} // namespace
} // namespace ulvo
