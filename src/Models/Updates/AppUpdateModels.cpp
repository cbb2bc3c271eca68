/*
 * Reads the update settings, the distribution channel and the running version out of the bundle
 * information JSON. Each reader fetches its texts through one helper that treats a missing key and
 * a non-text value alike, then judges them after trimming. A value that fails its check yields an
 * empty optional or false rather than an exception.
 */
#include "Models/Updates/AppUpdateModels.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace ulvo {

namespace {

// The text under `key` of a bundle information object; nothing when absent or not text.
std::optional<std::string> updateBundleText(const nlohmann::json& bundleInformation, const char* key) {
    if (!bundleInformation.is_object()) {
        return std::nullopt;
    }
    const auto found = bundleInformation.find(key);
    // The type check must come before get, which throws for a value that isn't a string.
    if (found == bundleInformation.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

bool isUpdateTrimmedSpace(unsigned char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\v' ||
           character == '\f';
}

std::string asciiLowercasedUpdateText(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

} // namespace

std::string AppVersion::text() const {
    return version + " (" + build + ")";
}

std::string updateTrimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isUpdateTrimmedSpace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    // The bound on first also protects empty and all-blank text, where both indexes meet and the
    // result is empty.
    while (last > first && isUpdateTrimmedSpace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}

std::optional<AppUpdateConfiguration> AppUpdateConfiguration::load(const nlohmann::json& bundleInformation) {
    const auto feed = updateBundleText(bundleInformation, feedURLKey);
    if (!feed) {
        return std::nullopt;
    }
    const auto trimmedFeed = updateTrimmed(*feed);
    const auto schemeEnd = trimmedFeed.find("://");
    // The scheme is compared without regard to case, so "HTTPS" passes. The size test rejects a
    // feed with nothing after "://", and the last test rejects blanks left inside the address.
    if (schemeEnd == std::string::npos || asciiLowercasedUpdateText(trimmedFeed.substr(0, schemeEnd)) != "https" ||
        schemeEnd + 3 >= trimmedFeed.size() || trimmedFeed.find_first_of(" \t\n\r") != std::string::npos) {
        return std::nullopt;
    }
    const auto key = updateBundleText(bundleInformation, publicKeyKey);
    if (!key || updateTrimmed(*key).empty()) {
        return std::nullopt;
    }
    // The checks ran on trimmed copies, so these stored texts may still carry blanks at their
    // ends.
    return AppUpdateConfiguration{*feed, *key};
}

bool DistributionRuntime::currentSupportsDirectDistributionUpdates(const nlohmann::json& bundleInformation,
                                                                   SandboxEntitlement entitlement) {
    // An undetermined answer counts as sandboxed; only absent and notSandboxed go on to the
    // channel check.
    if (entitlement == SandboxEntitlement::undetermined || entitlement == SandboxEntitlement::sandboxed) {
        return false;
    }
    const auto channel = updateBundleText(bundleInformation, channelKey);
    // A channel stored as " DeveloperID " matches; a missing one gives false.
    return channel && asciiLowercasedUpdateText(updateTrimmed(*channel)) == "developerid";
}

std::optional<AppVersion> bundleVersion(const nlohmann::json& bundleInformation) {
    const auto version = updateBundleText(bundleInformation, "CFBundleShortVersionString");
    const auto build = updateBundleText(bundleInformation, "CFBundleVersion");
    if (!version || !build) {
        return std::nullopt;
    }
    auto trimmedVersion = updateTrimmed(*version);
    auto trimmedBuild = updateTrimmed(*build);
    // Checked again after trimming, since a text of blanks alone is present but names no version.
    if (trimmedVersion.empty() || trimmedBuild.empty()) {
        return std::nullopt;
    }
    return AppVersion{std::move(trimmedVersion), std::move(trimmedBuild)};
}

} // namespace ulvo
