// Placeholder definitions until the brightness facet is built.
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

void DisplayStore::setHardwareBrightness(double, DisplayID) {}
void DisplayStore::requestHardwareBrightness(double, DisplayID, BrightnessWriteOrigin,
                                             std::function<void(const HardwareBrightnessOutcome&)>) {}
void DisplayStore::replaceDisplayHardwareBrightness(DisplayID, double) {}
bool DisplayStore::applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult&) {
    return false;
}
void DisplayStore::restoreSoftwareDimmingFallbackIfNeeded(DisplayID) {}
void DisplayStore::restoreAllSoftwareDimmingFallbacks() {}
std::optional<std::vector<DisplaySnapshot>> DisplayStore::brightnessSyncTargetDisplays(DisplayID) {
    return std::nullopt;
}
void DisplayStore::applySynchronizedBrightness(DisplayID, double, const std::vector<DisplaySnapshot>&) {}
double DisplayStore::brightnessSyncCalibrationOffset(DisplayID) const {
    return 0;
}

} // namespace ulvo
