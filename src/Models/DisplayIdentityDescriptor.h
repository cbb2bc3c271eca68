#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/RawValue.h"

namespace ulvo {

// How surely a display's identity names one physical monitor.
enum class DisplayIdentityConfidence {
    reliable,
    serialMissing,
    ambiguous,
};

inline constexpr std::array<DisplayIdentityConfidence, 3> displayIdentityConfidenceAllCases{
    DisplayIdentityConfidence::reliable,
    DisplayIdentityConfidence::serialMissing,
    DisplayIdentityConfidence::ambiguous,
};

std::string rawValue(DisplayIdentityConfidence confidence);
template <>
std::optional<DisplayIdentityConfidence> fromRawValue<DisplayIdentityConfidence>(std::string_view rawValue);

void to_json(nlohmann::json& json, DisplayIdentityConfidence confidence);
void from_json(const nlohmann::json& json, DisplayIdentityConfidence& confidence);

// The identity diagnosis of one active display.
struct DisplayIdentityDescriptor {
    DisplayID displayID = 0;
    std::string rawIdentity;
    std::string displayName;
    std::string aliasKey;
    // The user's alias stored under the alias key, trimmed; absent when none or blank.
    std::optional<std::string> alias;
    DisplayIdentityConfidence confidence = DisplayIdentityConfidence::reliable;
    // The Korean explanation that belongs to the confidence.
    std::string reason;

    bool operator==(const DisplayIdentityDescriptor&) const = default;
};

// Displays of one model that report no serial number share an identity raw value; these rules
// recognise such look-alike displays and tell them apart by the port they are plugged into
// (where the platform names none, by where they stand). All are pure functions of the snapshots.
namespace DisplayIdentityDescriptorBuilder {

// The raw value for a display with a reliable serial; otherwise the raw value with the
// display's connector, e.g. "<raw>#connector-DP-1", or, where the platform names no connector,
// the position key below. A connector stays the same when the arrangement, the resolution or
// the main display changes, or the look-alike leaves; a position does not.
std::string aliasKey(const DisplaySnapshot& snapshot);

// The key of the display's integral bounds and role, e.g.
// "<raw>#local-bounds-1512x0x2560x1440#secondary-external" (the raw value for a display with a
// reliable serial): what aliases and colour values of look-alikes were saved under before
// connectors told them apart, still read where nothing is saved under the alias key.
std::string positionAliasKey(const DisplaySnapshot& snapshot);

// For the visible displays whose alias key is their connector's, position alias key -> alias
// key, so that what was saved under where a display stood moves to its port. A position key
// that two visible displays share is left where it is: which of them it meant is unknown.
std::map<std::string, std::string> positionAliasKeyMoves(const std::vector<DisplaySnapshot>& displays);

// The raw values that two or more of the displays produce.
std::set<std::string> sharedIdentityRawValues(const std::vector<DisplaySnapshot>& displays);

// One descriptor per display, in the order of the displays. A display's alias is the one under
// its alias key, else the one under its position alias key.
std::vector<DisplayIdentityDescriptor> descriptors(const std::vector<DisplaySnapshot>& displays,
                                                   const std::map<std::string, std::string>& aliasesByKey);

// The raw values to which imported per-display settings may be mapped: those that name exactly
// one of the displays.
std::set<std::string> safeImportTargetIdentityRawValues(const std::vector<DisplaySnapshot>& displays);

// The warning for a display group whose members (identity raw values, in member order) include
// look-alike displays that are visible now; nothing otherwise.
std::optional<std::string> groupWarning(const std::vector<std::string>& memberIdentityRawValues,
                                        const std::vector<DisplaySnapshot>& visibleDisplays);

// The reason text shown for a confidence.
std::string reason(DisplayIdentityConfidence confidence);

} // namespace DisplayIdentityDescriptorBuilder
} // namespace ulvo
