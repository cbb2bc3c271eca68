#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"
#include "Models/GammaTransferTableEvidence.h"

namespace ulvo {

// What the colour-path lab found for one display: whether the transfer table read back as
// written, and what the user said they saw on the screen.
struct ColorPathLabObservation {
    enum class VisualStatus {
        // The user has not answered yet.
        awaitingConfirmation,
        visible,
        ignored,
    };

    // Made by the store from the display's identity raw value and display number; the
    // observation counts only while it matches the display's present connection.
    std::string displayInstanceKey;
    GammaTransferTableEvidence::ReadBackStatus readBackStatus = GammaTransferTableEvidence::ReadBackStatus::unavailable;
    VisualStatus visualStatus = VisualStatus::awaitingConfirmation;

    bool operator==(const ColorPathLabObservation&) const = default;
};

inline constexpr std::array<ColorPathLabObservation::VisualStatus, 3> colorPathLabVisualStatusAllCases{
    ColorPathLabObservation::VisualStatus::awaitingConfirmation,
    ColorPathLabObservation::VisualStatus::visible,
    ColorPathLabObservation::VisualStatus::ignored,
};

// The case name; any other text reads as no status.
std::string rawValue(ColorPathLabObservation::VisualStatus status);
template <>
std::optional<ColorPathLabObservation::VisualStatus> fromRawValue<ColorPathLabObservation::VisualStatus>(
    std::string_view rawValue);

} // namespace ulvo
