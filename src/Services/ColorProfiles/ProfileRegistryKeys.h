#pragma once

#include <string>

#include "Platform/ColorProfilePlatform.h"
#include "Platform/ProfileRegistryValue.h"

namespace ulvo {

// The dictionary keys and the display device class the profile manager works with. Each is the
// service's constant when the platform has it at run time, else "UlvoMissingProfileRegistryConstant."
// followed by the constant's name: no dictionary holds such a key, so reading by it finds
// nothing, and a write passes it on as it is.
struct ProfileRegistryKeys {
    std::string deviceIDKey;
    std::string deviceClassKey;
    std::string displayDeviceClass;
    std::string profileURLKey;
    std::string profileIDKey;
    std::string modeDescriptionKey;
    std::string isFactoryKey;
    std::string isDefaultKey;
    std::string isCurrentKey;
    std::string defaultProfileIDKey;

    static ProfileRegistryKeys resolve(platform::ColorProfilePlatform& platform);

    bool operator==(const ProfileRegistryKeys&) const = default;
};

// The key for one constant: the platform's value, or the fallback text when it lacks it.
std::string profileRegistryKey(platform::ColorProfilePlatform& platform, platform::ProfileRegistryConstant constant);

} // namespace ulvo
