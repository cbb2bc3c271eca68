#include "Services/ColorProfiles/ProfileRegistryKeys.h"

namespace ulvo {

std::string colorSyncKey(platform::ColorProfilePlatform& platform, platform::ProfileRegistryConstant constant) {
    if (auto value = platform.constant(constant)) return *value;
    return std::string("UlvoMissingColorSyncConstant.") + platform::profileRegistryConstantName(constant);
}

ProfileRegistryKeys ProfileRegistryKeys::resolve(platform::ColorProfilePlatform& platform) {
    using platform::ProfileRegistryConstant;
    return ProfileRegistryKeys{
        .deviceIDKey = colorSyncKey(platform, ProfileRegistryConstant::deviceID),
        .deviceClassKey = colorSyncKey(platform, ProfileRegistryConstant::deviceClass),
        .displayDeviceClass = colorSyncKey(platform, ProfileRegistryConstant::displayDeviceClass),
        .profileURLKey = colorSyncKey(platform, ProfileRegistryConstant::deviceProfileURL),
        .profileIDKey = colorSyncKey(platform, ProfileRegistryConstant::deviceProfileID),
        .modeDescriptionKey = colorSyncKey(platform, ProfileRegistryConstant::deviceModeDescription),
        .isFactoryKey = colorSyncKey(platform, ProfileRegistryConstant::deviceProfileIsFactory),
        .isDefaultKey = colorSyncKey(platform, ProfileRegistryConstant::deviceProfileIsDefault),
        .isCurrentKey = colorSyncKey(platform, ProfileRegistryConstant::deviceProfileIsCurrent),
        .defaultProfileIDKey = colorSyncKey(platform, ProfileRegistryConstant::deviceDefaultProfileID),
    };
}

} // namespace ulvo
