#pragma once

#include <cstdint>
#include <optional>

namespace ulvo {

// What a monitor slider row shows and what it has committed but not yet seen confirmed. Read and
// written whole.
struct PendingHardwareAdjustment {
    // The draft value, normalised 0 ... 1.
    double draftValue = 0;
    // The last committed value the monitor's published value has not yet confirmed.
    std::optional<double> pendingCommittedValue;
    // The monitor maximum the record was made for.
    std::optional<std::uint16_t> maximumRawValue;

    bool operator==(const PendingHardwareAdjustment&) const = default;
};

} // namespace ulvo
