#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// What a verified gamma write found when it read the display's tables back.
struct GammaTransferTableEvidence {
    enum class ReadBackStatus {
        // The tables read back match the written ones within the tolerance.
        matched,
        // They were read back and at least one channel differs by more than the tolerance.
        mismatched,
        // Reading them back gave no usable result (no capacity, a read error, too few samples).
        unavailable,
    };

    ReadBackStatus readBackStatus = ReadBackStatus::unavailable;

    bool operator==(const GammaTransferTableEvidence&) const = default;
};

std::string rawValue(GammaTransferTableEvidence::ReadBackStatus status);
template <>
std::optional<GammaTransferTableEvidence::ReadBackStatus> fromRawValue<GammaTransferTableEvidence::ReadBackStatus>(
    std::string_view rawValue);

} // namespace ulvo
