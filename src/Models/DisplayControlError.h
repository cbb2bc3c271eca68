#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "Models/DisplayID.h"
#include "Platform/AccessProblem.h"

namespace ulvo {

// The error of every display-control operation. Its description is the one text shown to the
// user (Korean source text; numbers in decimal).
struct DisplayControlError {
    struct DisplayNotFound {
        DisplayID displayID = 0;
        bool operator==(const DisplayNotFound&) const = default;
    };
    struct DisplayService {
        std::int32_t code = 0;
        // What the display system said about the failure, when it says more than the code: a
        // sentence that tells the user what to do. Empty: try again later.
        std::string reason;
        bool operator==(const DisplayService&) const = default;
    };
    struct BacklightService {
        std::int32_t code = 0;
        bool operator==(const BacklightService&) const = default;
    };
    struct NoActiveDisplays {
        bool operator==(const NoActiveDisplays&) const = default;
    };
    struct ModeNotFound {
        bool operator==(const ModeNotFound&) const = default;
    };
    struct BrightnessUnsupported {
        bool operator==(const BrightnessUnsupported&) const = default;
    };
    struct LayoutUnsupported {
        bool operator==(const LayoutUnsupported&) const = default;
    };

    // The hardware refused this user: which file, why, and what to do, said in words rather than
    // as a code.
    struct HardwareAccess {
        platform::AccessProblem problem;
        bool operator==(const HardwareAccess&) const = default;
    };

    using Case = std::variant<DisplayNotFound, DisplayService, BacklightService, NoActiveDisplays, ModeNotFound,
                              BrightnessUnsupported, LayoutUnsupported, HardwareAccess>;
    Case value;

    static DisplayControlError displayNotFound(DisplayID displayID) { return {DisplayNotFound{displayID}}; }
    static DisplayControlError displayService(std::int32_t code, std::string reason = {}) {
        return {DisplayService{code, std::move(reason)}};
    }
    static DisplayControlError backlightService(std::int32_t code) { return {BacklightService{code}}; }
    static DisplayControlError noActiveDisplays() { return {NoActiveDisplays{}}; }
    static DisplayControlError modeNotFound() { return {ModeNotFound{}}; }
    static DisplayControlError brightnessUnsupported() { return {BrightnessUnsupported{}}; }
    static DisplayControlError layoutUnsupported() { return {LayoutUnsupported{}}; }
    static DisplayControlError hardwareAccess(platform::AccessProblem problem) {
        return {HardwareAccess{std::move(problem)}};
    }

    std::string description() const;

    bool operator==(const DisplayControlError&) const = default;
};

} // namespace ulvo
