#include "Services/Brightness/DisplayServiceSelection.h"

#include <algorithm>
#include <iterator>

namespace ulvo {
namespace {

bool contradicts(const std::optional<std::uint32_t>& reported, std::uint32_t expected) {
    return reported && *reported != 0 && *reported != expected;
}

} // namespace

std::optional<platform::IOServiceHandle> selectDisplayService(const std::vector<DisplayServiceCandidate>& candidates,
                                                              std::uint32_t expectedVendor,
                                                              std::uint32_t expectedProduct,
                                                              std::uint32_t expectedSerial, bool isBuiltIn) {
    std::vector<DisplayServiceCandidate> matches;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(matches), [&](const auto& candidate) {
        return candidate.vendor == expectedVendor && candidate.product == expectedProduct;
    });

    if (expectedSerial != 0) {
        std::vector<DisplayServiceCandidate> exact;
        std::copy_if(matches.begin(), matches.end(), std::back_inserter(exact),
                     [&](const auto& candidate) { return candidate.serial == expectedSerial; });
        if (exact.size() == 1) {
            return exact.front().service;
        }
        if (exact.size() > 1) {
            // Two services claim the same panel: choosing either could dim the wrong display.
            return std::nullopt;
        }
        std::erase_if(matches, [](const auto& candidate) { return candidate.serial.value_or(0) != 0; });
    }

    if (matches.size() == 1) {
        return matches.front().service;
    }

    // Built-in panels often publish an info dictionary without numbers; when the registry has
    // only one display service it can only be the panel's, unless it says otherwise.
    if (isBuiltIn && candidates.size() == 1) {
        const auto& sole = candidates.front();
        const bool serialContradicts = expectedSerial != 0 && contradicts(sole.serial, expectedSerial);
        if (!contradicts(sole.vendor, expectedVendor) && !contradicts(sole.product, expectedProduct) &&
            !serialContradicts) {
            return sole.service;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
