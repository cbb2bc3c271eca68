/*
 * Answers each gamma request with a fixed refusal, whatever the display, and touches no hardware;
 * the only state is the reason text given at construction.
 */
#include "Platform/Linux/WithheldColorTablesGammaPlatform.h"

namespace ulvo::platform {

std::uint32_t WithheldColorTablesGammaPlatform::gammaTableCapacity(DisplayID) {
    return 0;
}

std::int32_t WithheldColorTablesGammaPlatform::setTransferTables(DisplayID, std::span<const float>,
                                                                 std::span<const float>, std::span<const float>) {
    return DisplayErrorCode::notImplemented;
}

GammaReadResult WithheldColorTablesGammaPlatform::getTransferTables(DisplayID, std::uint32_t) {
    // The tables stay empty and the count 0, matching the capacity reported above.
    return {DisplayErrorCode::notImplemented, {}, 0};
}

void WithheldColorTablesGammaPlatform::restoreCalibratedColour() {}

std::string WithheldColorTablesGammaPlatform::unavailableReason(DisplayID) {
    return reason_;
}

} // namespace ulvo::platform
