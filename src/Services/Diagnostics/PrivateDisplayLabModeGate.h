#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Models/DisplayModeSnapshot.h"
#include "Models/GammaTransferTableEvidence.h"

namespace ulvo {

// The lab's rules for switching a display to a mode of its report: only a mode the display lists
// right now passes, never the one already in use, and for the recommended HiDPI action only a
// mode classified as HiDPI. Pure; the store takes the fresh snapshot and performs the switch.
struct PrivateDisplayLabModeGate {
    // The gate refused; `message` is the Korean status text, naming the mode.
    struct Refused {
        std::string message;
        bool operator==(const Refused&) const = default;
    };
    // The gate let the mode through: switch to `mode`, the listed one (not the requested copy).
    struct Switch {
        DisplayModeSnapshot mode;
        bool operator==(const Switch&) const = default;
    };
    using Decision = std::variant<Refused, Switch>;

    // Both name the same platform mode: equal mode id, point and pixel sizes, and refresh rates
    // less than 0.01 Hz apart (rates read at different times differ in their last digits).
    static bool sameMode(const DisplayModeSnapshot& a, const DisplayModeSnapshot& b);

    // The gate over the display's modes as read just now, in list order, and its current mode.
    static Decision decide(const DisplayModeSnapshot& requested, const std::vector<DisplayModeSnapshot>& listedModes,
                           const std::optional<DisplayModeSnapshot>& currentMode, bool requiresHiDPI);

    // The outcome after the switch, from the current mode read afterwards: the success title with
    // the mode's label when it is the switched mode, else the not-confirmed text naming the mode
    // in use (or "확인되지 않음" without one).
    static std::string switchOutcomeText(const DisplayModeSnapshot& switched,
                                         const std::optional<DisplayModeSnapshot>& currentModeAfterwards,
                                         std::string_view successTitle);
};

// The transfer-table check's result line for a read-back status.
std::string colorPathLabTransferTableResultText(GammaTransferTableEvidence::ReadBackStatus status);

} // namespace ulvo
