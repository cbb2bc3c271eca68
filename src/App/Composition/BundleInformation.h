#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// The application's bundle information: the values fixed when the program was built (running
// version and build, distribution channel, update feed, update key and download-count server),
// as one JSON object keyed like the platform's information list. Keys left empty at build time
// are absent.
struct BundleInformation {
    // The values fixed at build time, then the members of `overrides` (a JSON object's text) put
    // over them, so that tests and packagers can give other values. Overrides that are not a JSON
    // object are ignored.
    static nlohmann::json load(const std::optional<std::string>& overrides);

    // load() with $ULVO_BUNDLE_INFORMATION as the overrides.
    static nlohmann::json current();
};

} // namespace ulvo
