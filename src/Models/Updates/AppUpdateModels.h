#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// A running or offered version: the version the user sees and the build number.
struct AppVersion {
    std::string version;
    std::string build;

    // "1.4.2 (58)".
    std::string text() const;

    bool operator==(const AppVersion&) const = default;
};

// What the update indicator shows.
struct AppUpdateState {
    enum class Case {
        // No newer update; `current` is the running version.
        current,
        // `current` runs and `latest` is offered.
        updateAvailable,
        checking,
        // This build does not update itself (not directly distributed, or sandboxed).
        unsupported,
        // Updates would be offered, but the configuration, the running version or the updater
        // itself is missing, or a check failed.
        unavailable,
    };

    Case kind = Case::unsupported;
    AppVersion currentVersion;
    AppVersion latestVersion;

    static AppUpdateState of(Case kind) { return {kind, {}, {}}; }
    static AppUpdateState currentState(AppVersion running) { return {Case::current, std::move(running), {}}; }
    static AppUpdateState updateAvailable(AppVersion current, AppVersion latest) {
        return {Case::updateAvailable, std::move(current), std::move(latest)};
    }

    // Versions count only in the cases that carry them.
    bool operator==(const AppUpdateState& other) const {
        if (kind != other.kind) {
            return false;
        }
        switch (kind) {
        case Case::current: return currentVersion == other.currentVersion;
        case Case::updateAvailable:
            return currentVersion == other.currentVersion && latestVersion == other.latestVersion;
        case Case::checking:
        case Case::unsupported:
        case Case::unavailable: return true;
        }
        return true;
    }
};

// The kind of an update cycle.
enum class UpdateCheck {
    // A check the user asked for.
    updates,
    updatesInBackground,
    // A silent check that only gathers what is offered.
    updateInformation,
};

// An updater failure reduced to its domain and code.
struct UpdaterError {
    std::string domain;
    long long code = 0;

    bool operator==(const UpdaterError&) const = default;
};

// The updater's own "no update found" answer: its domain with code 1001.
struct FrameworkUpdateError {
    static constexpr const char* domain = "ulvo.updater";
    static UpdaterError noUpdate() { return {domain, 1001}; }
};

// The update settings of the build: where the feed is and the key its updates are signed with.
// They only decide whether updates are offered.
struct AppUpdateConfiguration {
    std::string feedURL;
    std::string publicKey;

    // The bundle information's keys.
    static constexpr const char* feedURLKey = "UlvoUpdateFeedURL";
    static constexpr const char* publicKeyKey = "UlvoUpdatePublicKey";

    // From the bundle information: a feed address that, trimmed, is an https URL, and a public
    // key that is not blank. Nothing when either is missing, blank, not text, or the feed is
    // not https. The values are kept as stored.
    static std::optional<AppUpdateConfiguration> load(const nlohmann::json& bundleInformation);

    bool operator==(const AppUpdateConfiguration&) const = default;
};

// The process's own answer to "is this build sandboxed".
enum class SandboxEntitlement {
    // The process could not be inspected, or the value is not a boolean.
    undetermined,
    // No such entitlement: not sandboxed.
    absent,
    notSandboxed,
    sandboxed,
};

struct DistributionRuntime {
    // The bundle information's key naming how the build is distributed.
    static constexpr const char* channelKey = "UlvoDistributionChannel";

    // Only a build that is known not to be sandboxed and whose channel, trimmed and lower-cased,
    // is "developerid" updates itself.
    static bool currentSupportsDirectDistributionUpdates(const nlohmann::json& bundleInformation,
                                                         SandboxEntitlement entitlement);
};

// The running version from "CFBundleShortVersionString" and "CFBundleVersion": both text that is
// not blank once trimmed; the result holds the trimmed texts.
std::optional<AppVersion> bundleVersion(const nlohmann::json& bundleInformation);

// Trimmed of white space and line ends at both ends.
std::string updateTrimmed(const std::string& text);

} // namespace ulvo
