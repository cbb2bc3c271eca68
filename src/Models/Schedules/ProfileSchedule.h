#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// Every day at this local time. Stored as given; the rules clamp hour to 0-23 and minute to 0-59.
struct ProfileScheduleDailyTrigger {
    std::int64_t hour = 0;
    std::int64_t minute = 0;

    bool operator==(const ProfileScheduleDailyTrigger&) const = default;
};

// When the system wakes the displays.
struct ProfileScheduleWakeTrigger {
    bool operator==(const ProfileScheduleWakeTrigger&) const = default;
};

// When the display of this identity raw value is connected.
struct ProfileScheduleDisplayConnectedTrigger {
    std::string identityRawValue;

    bool operator==(const ProfileScheduleDisplayConnectedTrigger&) const = default;
};

// Applies a scene automatically: every day at a set local time, when the system wakes the
// displays, or when a given display is connected. The time each schedule last ran is kept
// beside the schedules, by schedule id, in the preferences.
struct ProfileSchedule {
    using Daily = ProfileScheduleDailyTrigger;
    using Wake = ProfileScheduleWakeTrigger;
    using DisplayConnected = ProfileScheduleDisplayConnectedTrigger;
    using Trigger = std::variant<Daily, Wake, DisplayConnected>;

    std::string id;
    std::string name;
    // The id of the scene to apply, built-in or custom.
    std::string sceneID;
    Trigger trigger;
    // A disabled schedule is never due.
    bool isEnabled = false;

    bool operator==(const ProfileSchedule&) const = default;
};

// A trigger is an object with exactly one of the keys "daily" ({"hour", "minute"}), "wake" ({})
// and "displayConnected" ({"identityRawValue"}). None or several of them fail with
// JSONDecodingError "Invalid number of keys found, expected one."; other keys are ignored and
// not counted. Members inside "wake" are ignored, but it must be an object.
void to_json(nlohmann::json& json, const ProfileSchedule::Trigger& trigger);
void from_json(const nlohmann::json& json, ProfileSchedule::Trigger& trigger);

// All five keys are written and required; no default is filled in. A bad trigger fails the
// schedule with the trigger's error. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const ProfileSchedule& schedule);
void from_json(const nlohmann::json& json, ProfileSchedule& schedule);

} // namespace ulvo

// A trigger hashes as its case index (daily 0, wake 1, displayConnected 2), then its payload.
template <>
struct std::hash<ulvo::ProfileSchedule> {
    std::size_t operator()(const ulvo::ProfileSchedule& schedule) const noexcept;
};
