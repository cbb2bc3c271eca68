/*
 * Looks up, once per resolve call, the texts by which registry entries are read and written. Each
 * constant is requested from the platform separately, so one that is absent affects its own field
 * and no other.
 */
#include "Services/ColorProfiles/ProfileRegistryKeys.h"

namespace ulvo {

std::string profileRegistryKey(platform::ColorProfilePlatform& platform, platform::ProfileRegistryConstant constant) {
    if (auto value = platform.constant(constant)) return *value;
    // Ending in the constant's name, the marker shows which constant was absent wherever the key
    // turns up.
    return std::string("UlvoMissingProfileRegistryConstant.") + platform::profileRegistryConstantName(constant);
}

ProfileRegistryKeys ProfileRegistryKeys::resolve(platform::ColorProfilePlatform& platform) {
    using platform::ProfileRegistryConstant;
    // displayDeviceClass is not a key but the value that entries hold under deviceClassKey when
    // they belong to a display. The initialisers must keep the struct's declaration order.
    return ProfileRegistryKeys{
        .deviceIDKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceID),
        .deviceClassKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceClass),
        .displayDeviceClass = profileRegistryKey(platform, ProfileRegistryConstant::displayDeviceClass),
        .profileURLKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceProfileURL),
        .profileIDKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceProfileID),
        .modeDescriptionKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceModeDescription),
        .isFactoryKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceProfileIsFactory),
        .isDefaultKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceProfileIsDefault),
        .isCurrentKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceProfileIsCurrent),
        .defaultProfileIDKey = profileRegistryKey(platform, ProfileRegistryConstant::deviceDefaultProfileID),
    };
}

} // namespace ulvo
