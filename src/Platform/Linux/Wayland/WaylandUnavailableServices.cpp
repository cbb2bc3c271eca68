#include "Platform/Linux/Wayland/WaylandUnavailableServices.h"

namespace ulvo::platform {

void WaylandUnavailableGlobalHotKeyPlatform::setPressHandler(PressHandler) {}

bool WaylandUnavailableGlobalHotKeyPlatform::connect() {
    return false;
}

KeyChordGrabOutcome WaylandUnavailableGlobalHotKeyPlatform::grab(const KeyChord&) {
    return KeyChordGrabOutcome::unavailable;
}

void WaylandUnavailableGlobalHotKeyPlatform::releaseAll() {}

void WaylandUnavailableMediaKeyPlatform::setPressHandler(PressHandler) {}

bool WaylandUnavailableMediaKeyPlatform::requiresAsynchronousReconciliation() const {
    return false;
}

MediaKeyTapStatus WaylandUnavailableMediaKeyPlatform::reconcile(bool enabled) {
    return enabled ? MediaKeyTapStatus::unavailable : MediaKeyTapStatus::off;
}

std::uint32_t WithheldColorTablesGammaPlatform::gammaTableCapacity(DisplayID) {
    return 0;
}

std::int32_t WithheldColorTablesGammaPlatform::setTransferTables(DisplayID, std::span<const float>,
                                                                 std::span<const float>, std::span<const float>) {
    return DisplayErrorCode::notImplemented;
}

GammaReadResult WithheldColorTablesGammaPlatform::getTransferTables(DisplayID, std::uint32_t) {
    return {DisplayErrorCode::notImplemented, {}, 0};
}

void WithheldColorTablesGammaPlatform::restoreCalibratedColour() {}

std::string WithheldColorTablesGammaPlatform::unavailableReason(DisplayID) {
    return reason_;
}

} // namespace ulvo::platform
