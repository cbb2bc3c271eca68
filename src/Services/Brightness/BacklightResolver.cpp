#include "Services/Brightness/BacklightResolver.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ulvo {
namespace {

// A number of the dictionary as an unsigned 32-bit value, wrapping like the platform's own
// conversion; fractions are cut off. Texts, Booleans and other values are not numbers.
std::optional<std::uint32_t> uint32Entry(const nlohmann::json& info, std::string_view key) {
    const auto entry = info.find(std::string(key));
    if (entry == info.end()) {
        return std::nullopt;
    }
    if (entry->is_number_unsigned()) {
        return static_cast<std::uint32_t>(entry->get<std::uint64_t>());
    }
    if (entry->is_number_integer()) {
        return static_cast<std::uint32_t>(entry->get<std::int64_t>());
    }
    if (entry->is_number_float()) {
        const double value = entry->get<double>();
        // Beyond the 64-bit range the cast would be undefined; such a value names no display.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    }
    return std::nullopt;
}

} // namespace

BacklightCandidate describeBacklight(platform::BacklightPlatform& backlight,
                                               platform::BacklightHandle device) {
    BacklightCandidate candidate;
    candidate.device = device;
    const auto info = backlight.displayInfo(device, platform::displayInfoOnlyPreferredName);
    if (!info || !info->is_object()) {
        return candidate;
    }
    candidate.vendor = uint32Entry(*info, platform::displayVendorIDKey);
    candidate.product = uint32Entry(*info, platform::displayProductIDKey);
    candidate.serial = uint32Entry(*info, platform::displaySerialNumberKey);
    return candidate;
}

std::optional<platform::BacklightHandle> resolveBacklight(platform::BacklightPlatform& backlight,
                                                               platform::DisplayPlatform& displays,
                                                               DisplayID displayID) {
    const auto list = backlight.listBacklights();
    if (list.error != platform::BacklightResultCode::success) {
        // Whatever came with a failed query still carries references that are ours to give back.
        for (const auto device : list.backlights) {
            backlight.release(device);
        }
        return std::nullopt;
    }

    std::vector<BacklightCandidate> candidates;
    candidates.reserve(list.backlights.size());
    for (const auto device : list.backlights) {
        candidates.push_back(describeBacklight(backlight, device));
    }

    const auto chosen =
        selectBacklight(candidates, displays.vendorNumber(displayID), displays.modelNumber(displayID),
                             displays.serialNumber(displayID), displays.isBuiltin(displayID));

    // Every listed handle carries one reference; the chosen one (its first occurrence) keeps it.
    bool kept = false;
    for (const auto device : list.backlights) {
        if (chosen && !kept && device == *chosen) {
            kept = true;
            continue;
        }
        backlight.release(device);
    }
    return chosen;
}

} // namespace ulvo
