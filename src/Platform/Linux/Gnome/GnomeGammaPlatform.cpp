/*
 * Answers every colour-table request without contacting GNOME: a capacity of 0, the same refusal
 * for loading and for reading, a restore that does nothing, and one fixed sentence as the reason,
 * whichever display is asked about.
 */
#include "Platform/Linux/Gnome/GnomeGammaPlatform.h"

namespace ulvo::platform {

std::uint32_t GnomeGammaPlatform::gammaTableCapacity(DisplayID) {
    return 0;
}

std::int32_t GnomeGammaPlatform::setTransferTables(DisplayID, std::span<const float>, std::span<const float>,
                                                   std::span<const float>) {
    return DisplayErrorCode::notImplemented;
}

GammaReadResult GnomeGammaPlatform::getTransferTables(DisplayID, std::uint32_t) {
    return {DisplayErrorCode::notImplemented, {}, 0};
}

void GnomeGammaPlatform::restoreCalibratedColour() {}

std::string GnomeGammaPlatform::unavailableReason(DisplayID) {
    return std::string(unavailableText);
}

} // namespace ulvo::platform
