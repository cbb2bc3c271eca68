#include "Services/Brightness/BacklightSelection.h"

#include <algorithm>
#include <iterator>

namespace ulvo {
namespace {

bool contradicts(const std::optional<std::uint32_t>& reported, std::uint32_t expected) {
    return reported && *reported != 0 && *reported != expected;
}

} // namespace

std::optional<platform::BacklightHandle> selectBacklight(const std::vector<BacklightCandidate>& candidates,
                                                              std::uint32_t expectedVendor,
                                                              std::uint32_t expectedProduct,
                                                              std::uint32_t expectedSerial, bool isBuiltIn) {
    std::vector<BacklightCandidate> matches;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(matches), [&](const auto& candidate) {
        return candidate.vendor == expectedVendor && candidate.product == expectedProduct;
    });

    if (expectedSerial != 0) {
        std::vector<BacklightCandidate> exact;
        std::copy_if(matches.begin(), matches.end(), std::back_inserter(exact),
                     [&](const auto& candidate) { return candidate.serial == expectedSerial; });
        if (exact.size() == 1) {
            return exact.front().device;
        }
        if (exact.size() > 1) {
            // Two backlight devices claim the same panel: choosing either could dim the wrong display.
            return std::nullopt;
        }
        std::erase_if(matches, [](const auto& candidate) { return candidate.serial.value_or(0) != 0; });
    }

    if (matches.size() == 1) {
        return matches.front().device;
    }

    // Built-in panels often publish an info dictionary without numbers; when the device list has
    // only one display backlight device it can only be the panel's, unless it says otherwise.
    if (isBuiltIn && candidates.size() == 1) {
        const auto& sole = candidates.front();
        const bool serialContradicts = expectedSerial != 0 && contradicts(sole.serial, expectedSerial);
        if (!contradicts(sole.vendor, expectedVendor) && !contradicts(sole.product, expectedProduct) &&
            !serialContradicts) {
            return sole.device;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
