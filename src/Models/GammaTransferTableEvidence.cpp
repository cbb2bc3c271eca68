#include "Models/GammaTransferTableEvidence.h"

namespace ulvo {

std::string rawValue(GammaTransferTableEvidence::ReadBackStatus status)
{
    switch (status) {
    case GammaTransferTableEvidence::ReadBackStatus::matched: return "matched";
    case GammaTransferTableEvidence::ReadBackStatus::mismatched: return "mismatched";
    case GammaTransferTableEvidence::ReadBackStatus::unavailable: return "unavailable";
    }
    return "unavailable";
}

template <>
std::optional<GammaTransferTableEvidence::ReadBackStatus> fromRawValue<GammaTransferTableEvidence::ReadBackStatus>(
    std::string_view rawValue)
{
    using Status = GammaTransferTableEvidence::ReadBackStatus;
    if (rawValue == "matched") return Status::matched;
    if (rawValue == "mismatched") return Status::mismatched;
    if (rawValue == "unavailable") return Status::unavailable;
    return std::nullopt;
}

} // namespace ulvo
