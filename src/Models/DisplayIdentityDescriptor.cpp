/*
 * Describes how surely each visible display can be recognised again, and builds the keys its alias
 * is looked up by. Displays are counted by identity raw value: a value held by several makes them
 * ambiguous, otherwise the serial decides the confidence. The alias keys start from the same raw
 * value and add a connector or a position only when there is no serial. No state is kept between
 * calls, so an answer holds only for the display list passed in.
 */
#include "Models/DisplayIdentityDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/DisplayIdentity.h"
#include "Models/JSONDecoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {

constexpr auto displayIdentityConfidenceRawValues = rawValueTable<DisplayIdentityConfidence>(
    {
        {DisplayIdentityConfidence::reliable, "reliable"},
        {DisplayIdentityConfidence::serialMissing, "serialMissing"},
        {DisplayIdentityConfidence::ambiguous, "ambiguous"},
    },
    DisplayIdentityConfidence::ambiguous);
// A confidence case that is in the list of all cases but not in this table stops the build.
static_assert(displayIdentityConfidenceRawValues.listsExactly(displayIdentityConfidenceAllCases));

std::string rawValue(DisplayIdentityConfidence confidence) {
    return std::string(displayIdentityConfidenceRawValues.rawValue(confidence));
}

template <>
std::optional<DisplayIdentityConfidence> fromRawValue<DisplayIdentityConfidence>(std::string_view rawValue) {
    return displayIdentityConfidenceRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DisplayIdentityConfidence confidence) {
    json = rawValue(confidence);
}

void from_json(const nlohmann::json& json, DisplayIdentityConfidence& confidence) {
    confidence = json_decoding::enumerationCase<DisplayIdentityConfidence>(json, "identity confidence");
}

namespace DisplayIdentityDescriptorBuilder {
namespace {

// An integral coordinate as decimal text. Coordinates the platform could not express (not
// finite, or beyond 64-bit integers) are written as 0 rather than left to undefined conversion.
std::string integralText(double value) {
    // Lies below the 64-bit maximum of about 9.22e18, so the rounded value fits the cast.
    constexpr double limit = 9.0e18;
    if (!std::isfinite(value) || value >= limit || value <= -limit) {
        return "0";
    }
    return std::to_string(static_cast<std::int64_t>(std::llround(value)));
}

// The smallest rectangle with integral origin and size that contains `rect`.
DisplayRect integralRect(const DisplayRect& rect) {
    // Taking the smaller and larger edge copes with a negative size: x 100 with width -40 spans 60
    // to 100.
    const double minX = std::min(rect.x, rect.x + rect.width);
    const double maxX = std::max(rect.x, rect.x + rect.width);
    const double minY = std::min(rect.y, rect.y + rect.height);
    const double maxY = std::max(rect.y, rect.y + rect.height);
    const double left = std::floor(minX);
    const double top = std::floor(minY);
    // The size is measured between the rounded edges, not rounded by itself: x 0.5 with width 10
    // ends at 10.5, which gives left 0 and width 11.
    return DisplayRect{left, top, std::ceil(maxX) - left, std::ceil(maxY) - top};
}

std::map<std::string, int> rawIdentityCounts(const std::vector<DisplaySnapshot>& displays) {
    std::map<std::string, int> counts;
    for (const auto& display : displays) {
        ++counts[DisplayIdentity::of(display).rawValue];
    }
    return counts;
}

} // namespace

std::string reason(DisplayIdentityConfidence confidence) {
    switch (confidence) {
    case DisplayIdentityConfidence::reliable:
        return "고유번호가 확인되어 저장값을 나중에 같은 모니터에 다시 적용할 수 있습니다.";
    case DisplayIdentityConfidence::serialMissing:
        return "이 모니터는 고유번호를 알려 주지 않습니다. 같은 모델을 여러 대 연결하면 저장값이 헷갈릴 수 있습니다.";
    case DisplayIdentityConfidence::ambiguous:
        return "같은 이름·모델·고유번호 없음으로 보이는 모니터가 여러 대라 어느 모니터인지 확실하지 않아 자동 적용을 "
               "멈췄습니다.";
    }
    // Reached only by a value outside the enumeration. With no default label above, a compiler can
    // warn when a new case is not handled.
    return {};
}

std::string positionAliasKey(const DisplaySnapshot& snapshot) {
    const DisplayIdentity identity = DisplayIdentity::of(snapshot);
    // With a serial the raw value alone is the key, so moving the display or making it the main
    // one does not change it.
    if (identity.hasReliableSerial) {
        return identity.rawValue;
    }
    // A secondary external display at 1920, 0 with size 2560 by 1440 adds
    // "#local-bounds-1920x0x2560x1440#secondary-external" to its raw value. A new position, size
    // or role therefore means a new key.
    const DisplayRect integral = integralRect(snapshot.bounds);
    const std::string bounds = integralText(integral.x) + "x" + integralText(integral.y) + "x" +
                               integralText(integral.width) + "x" + integralText(integral.height);
    const std::string role =
        std::string(snapshot.isMain ? "main" : "secondary") + "-" + (snapshot.isBuiltin ? "builtin" : "external");
    return identity.rawValue + "#local-bounds-" + bounds + "#" + role;
}

std::string aliasKey(const DisplaySnapshot& snapshot) {
    const DisplayIdentity identity = DisplayIdentity::of(snapshot);
    if (identity.hasReliableSerial) {
        return identity.rawValue;
    }
    // Without a connector name both key functions give the same text, which positionAliasKeyMoves
    // takes as nothing to move.
    if (snapshot.connector.empty()) {
        return positionAliasKey(snapshot);
    }
    return identity.rawValue + "#connector-" + DisplayIdentity::sanitizedName(snapshot.connector);
}

std::map<std::string, std::string> positionAliasKeyMoves(const std::vector<DisplaySnapshot>& displays) {
    std::map<std::string, std::string> moves;
    std::set<std::string> shared;
    for (const auto& display : displays) {
        const std::string from = positionAliasKey(display);
        const std::string to = aliasKey(display);
        if (from == to) {
            continue;
        }
        // emplace keeps the first target when the key is already there. If one display at a
        // position is on DP-1 and its look-alike there is on HDMI-1, the second insertion fails
        // with a different target and the key is marked as shared. The same target again is no
        // conflict.
        if (!moves.emplace(from, to).second && moves.at(from) != to) {
            shared.insert(from);
        }
    }
    // Erased only after the loop: if the key were removed at the first conflict, a third display
    // at that position could insert it again as though it belonged to that display alone.
    for (const auto& key : shared) {
        moves.erase(key);
    }
    return moves;
}

std::set<std::string> sharedIdentityRawValues(const std::vector<DisplaySnapshot>& displays) {
    std::set<std::string> shared;
    for (const auto& [rawValue, count] : rawIdentityCounts(displays)) {
        if (count > 1) {
            shared.insert(rawValue);
        }
    }
    return shared;
}

std::vector<DisplayIdentityDescriptor> descriptors(const std::vector<DisplaySnapshot>& displays,
                                                   const std::map<std::string, std::string>& aliasesByKey) {
    // Counted once for the whole list, so the loop below does not have to compare each display
    // with the others.
    const auto counts = rawIdentityCounts(displays);
    std::vector<DisplayIdentityDescriptor> result;
    result.reserve(displays.size());
    for (const auto& display : displays) {
        const DisplayIdentity identity = DisplayIdentity::of(display);
        DisplayIdentityDescriptor descriptor;
        descriptor.displayID = display.id;
        descriptor.rawIdentity = identity.rawValue;
        descriptor.displayName = display.name;
        descriptor.aliasKey = aliasKey(display);
        // The alias key is tried first, so a name saved under the connector wins over one saved
        // under the position. A blank alias counts as none and the search goes on to the second
        // key. If neither gives a name, the descriptor's alias is left as it was constructed.
        for (const auto& key : {descriptor.aliasKey, positionAliasKey(display)}) {
            const auto alias = aliasesByKey.find(key);
            if (alias == aliasesByKey.end()) {
                continue;
            }
            std::string trimmed = unicode::trimmingWhitespaceAndNewlines(alias->second);
            if (!trimmed.empty()) {
                descriptor.alias = std::move(trimmed);
                break;
            }
        }
        // The count is checked before the serial: two displays that report the same vendor, model
        // and serial can share a raw value, and then neither is reliable. The lookup cannot fail,
        // because the counts were made from this same list.
        if (counts.at(identity.rawValue) > 1) {
            descriptor.confidence = DisplayIdentityConfidence::ambiguous;
        } else if (identity.hasReliableSerial) {
            descriptor.confidence = DisplayIdentityConfidence::reliable;
        } else {
            descriptor.confidence = DisplayIdentityConfidence::serialMissing;
        }
        descriptor.reason = reason(descriptor.confidence);
        result.push_back(std::move(descriptor));
    }
    return result;
}

std::set<std::string> safeImportTargetIdentityRawValues(const std::vector<DisplaySnapshot>& displays) {
    std::set<std::string> targets;
    for (const auto& [rawValue, count] : rawIdentityCounts(displays)) {
        // Only values held by exactly one display qualify: for raw values A, A and B the result is
        // just B, the opposite choice to sharedIdentityRawValues.
        if (count == 1) {
            targets.insert(rawValue);
        }
    }
    return targets;
}

std::optional<std::string> groupWarning(const std::vector<std::string>& memberIdentityRawValues,
                                        const std::vector<DisplaySnapshot>& visibleDisplays) {
    const auto shared = sharedIdentityRawValues(visibleDisplays);
    for (const auto& member : memberIdentityRawValues) {
        // One shared member is enough for the warning. A member whose display is not visible has
        // no count here and so causes none.
        if (shared.count(member) != 0) {
            return std::string("동일하게 보이는 모니터가 이 묶음에 있어 자동 적용은 건너뜁니다.");
        }
    }
    return std::nullopt;
}

} // namespace DisplayIdentityDescriptorBuilder
} // namespace ulvo
