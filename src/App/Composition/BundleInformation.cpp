/*
 * Gathers the values that the build passes in as macros into one JSON object, then lays the
 * members of an optional JSON text over them. Build values go in first so that an override of the
 * same key wins.
 */
#include "App/Composition/BundleInformation.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

// The build defines these for this file alone (CMakeLists.txt); a build without them still
// has a version.
#ifndef ULVO_BUNDLE_SHORT_VERSION
#define ULVO_BUNDLE_SHORT_VERSION "0.0.0"
#endif
#ifndef ULVO_BUNDLE_VERSION
#define ULVO_BUNDLE_VERSION "0"
#endif
#ifndef ULVO_BUNDLE_DISTRIBUTION_CHANNEL
#define ULVO_BUNDLE_DISTRIBUTION_CHANNEL ""
#endif
#ifndef ULVO_BUNDLE_UPDATE_FEED_URL
#define ULVO_BUNDLE_UPDATE_FEED_URL ""
#endif
#ifndef ULVO_BUNDLE_UPDATE_PUBLIC_KEY
#define ULVO_BUNDLE_UPDATE_PUBLIC_KEY ""
#endif
#ifndef ULVO_BUNDLE_DOWNLOAD_COUNT_SERVER
#define ULVO_BUNDLE_DOWNLOAD_COUNT_SERVER ""
#endif

namespace ulvo {

nlohmann::json BundleInformation::load(const std::optional<std::string>& overrides) {
    nlohmann::json information = nlohmann::json::object();
    const auto setUnlessEmpty = [&information](const char* key, const char* value) {
        if (value[0] != '\0') {
            information[key] = value;
        }
    };
    setUnlessEmpty("CFBundleShortVersionString", ULVO_BUNDLE_SHORT_VERSION);
    setUnlessEmpty("CFBundleVersion", ULVO_BUNDLE_VERSION);
    setUnlessEmpty("UlvoDistributionChannel", ULVO_BUNDLE_DISTRIBUTION_CHANNEL);
    setUnlessEmpty("UlvoUpdateFeedURL", ULVO_BUNDLE_UPDATE_FEED_URL);
    setUnlessEmpty("UlvoUpdatePublicKey", ULVO_BUNDLE_UPDATE_PUBLIC_KEY);
    setUnlessEmpty("UlvoDownloadCountServer", ULVO_BUNDLE_DOWNLOAD_COUNT_SERVER);
    if (overrides) {
        // With exceptions off, malformed text yields a discarded value, for which is_object() is
        // false. Broken text and valid JSON of another kind, such as [1], thus both leave the
        // build's values untouched.
        const auto parsed = nlohmann::json::parse(*overrides, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object()) {
            for (const auto& [key, value] : parsed.items()) {
                // Replaces whole top-level members and adds unknown ones: {"CFBundleVersion": "7"}
                // changes the build number and leaves the short version alone. A null is stored as
                // null; it does not remove the key.
                information[key] = value;
            }
        }
    }
    return information;
}

nlohmann::json BundleInformation::current() {
    const char* overrides = std::getenv("ULVO_BUNDLE_INFORMATION");
    return load(overrides ? std::optional<std::string>(overrides) : std::nullopt);
}

} // namespace ulvo
