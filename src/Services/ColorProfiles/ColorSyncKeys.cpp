/*
 * Builds the set of ColorSync names by asking the platform for each constant at run time. A
 * constant the platform lacks does not stop the resolving; its field gets a marker text instead.
 */
#include "Services/ColorProfiles/ColorSyncKeys.h"

namespace ulvo {

std::string colorSyncKey(platform::ColorProfilePlatform& platform, platform::ColorSyncConstant constant) {
    // Only absence leads to the fallback; a value the platform does return is used unchanged.
    if (auto value = platform.constant(constant)) return *value;
    return std::string("UlvoMissingColorSyncConstant.") + platform::colorSyncConstantName(constant);
}

ColorSyncKeys ColorSyncKeys::resolve(platform::ColorProfilePlatform& platform) {
    using platform::ColorSyncConstant;
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new key goes at the matching place in both.
    return ColorSyncKeys{
        .deviceIDKey = colorSyncKey(platform, ColorSyncConstant::deviceID),
        .deviceClassKey = colorSyncKey(platform, ColorSyncConstant::deviceClass),
        .displayDeviceClass = colorSyncKey(platform, ColorSyncConstant::displayDeviceClass),
        .profileURLKey = colorSyncKey(platform, ColorSyncConstant::deviceProfileURL),
        .profileIDKey = colorSyncKey(platform, ColorSyncConstant::deviceProfileID),
        .modeDescriptionKey = colorSyncKey(platform, ColorSyncConstant::deviceModeDescription),
        .isFactoryKey = colorSyncKey(platform, ColorSyncConstant::deviceProfileIsFactory),
        .isDefaultKey = colorSyncKey(platform, ColorSyncConstant::deviceProfileIsDefault),
        .isCurrentKey = colorSyncKey(platform, ColorSyncConstant::deviceProfileIsCurrent),
        .defaultProfileIDKey = colorSyncKey(platform, ColorSyncConstant::deviceDefaultProfileID),
    };
}

} // namespace ulvo
