#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Support/BackgroundProcess.h"

namespace ulvo::test {

class PrivateSessionBus;

// A stand-in for GNOME's display service (org.gnome.Mutter.DisplayConfig) on a private bus,
// written with python3-dbus: for the answers a real GNOME cannot be made to give on demand
// (changes not allowed, no answer, leaving the bus mid-call).
//
// It serves two monitors: DP-1 (primary, at the origin, 2560x1440@59.951 of three modes, scales
// 1, 1.25 and 2) and HDMI-1 (built-in, to its right, 1920x1080@60.000, rotated 90 degrees,
// scale 1), with properties of types Ulvo does not read mixed in. ApplyMonitorsConfig checks what
// GNOME checks first (allowed, serial, connectors and modes), answers with GNOME's error names and
// messages, and on method 1 or 2 takes the configuration, moves on the serial and says
// MonitorsChanged. Every call is logged, reads with the connection that made them.
class StandInDisplayConfig {
public:
    enum class ApplyAnswer { answer, never, leaveTheBus };
    struct Options {
        bool applyAllowed = true;
        // Older GNOME has no ApplyMonitorsConfigAllowed property.
        bool hasAllowedProperty = true;
        ApplyAnswer onApply = ApplyAnswer::answer;
    };

    StandInDisplayConfig(const PrivateSessionBus& bus, const std::filesystem::path& folder, Options options);

    const std::optional<std::string>& failure() const { return failure_; }
    // Every ApplyMonitorsConfig call so far: {"serial", "method", "logicalMonitors": [{"x", "y",
    // "scale", "transform", "primary", "monitors": [[connector, mode]]}], "properties"}.
    std::vector<nlohmann::json> applyCalls() const;
    // Every GetCurrentState and property read so far ("GetCurrentState", "Get <property>"), with
    // the unique name of the connection that asked: one name per connection a client opened.
    struct Read {
        std::string member;
        std::string sender;
    };
    std::vector<Read> reads() const;
    // A change made from outside Ulvo, as GNOME's own settings would make it: the primary moves to
    // HDMI-1, the serial moves on, MonitorsChanged is said. Returns once the signal has left.
    bool changeFromOutside();
    bool running();

private:
    std::unique_ptr<BackgroundProcess> process_;
    std::filesystem::path folder_;
    std::optional<std::string> failure_;
};

} // namespace ulvo::test
