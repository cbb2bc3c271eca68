#include "Platform/ProfileRegistryValue.h"

#include <cctype>

namespace ulvo::platform {

ProfileRegistryUUID::ProfileRegistryUUID(std::string uuid) : text(std::move(uuid)) {
    for (auto& character : text) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
}

const char* profileRegistryConstantName(ProfileRegistryConstant constant) {
    switch (constant) {
    case ProfileRegistryConstant::deviceID: return "kColorSyncDeviceID";
    case ProfileRegistryConstant::deviceClass: return "kColorSyncDeviceClass";
    case ProfileRegistryConstant::displayDeviceClass: return "kColorSyncDisplayDeviceClass";
    case ProfileRegistryConstant::deviceProfileURL: return "kColorSyncDeviceProfileURL";
    case ProfileRegistryConstant::deviceProfileID: return "kColorSyncDeviceProfileID";
    case ProfileRegistryConstant::deviceModeDescription: return "kColorSyncDeviceModeDescription";
    case ProfileRegistryConstant::deviceProfileIsFactory: return "kColorSyncDeviceProfileIsFactory";
    case ProfileRegistryConstant::deviceProfileIsDefault: return "kColorSyncDeviceProfileIsDefault";
    case ProfileRegistryConstant::deviceProfileIsCurrent: return "kColorSyncDeviceProfileIsCurrent";
    case ProfileRegistryConstant::deviceDefaultProfileID: return "kColorSyncDeviceDefaultProfileID";
    }
    return "";
}

const char* colorSyncConstantValue(ProfileRegistryConstant constant) {
    switch (constant) {
    case ProfileRegistryConstant::deviceID: return "DeviceID";
    case ProfileRegistryConstant::deviceClass: return "DeviceClass";
    case ProfileRegistryConstant::displayDeviceClass: return "mntr";
    case ProfileRegistryConstant::deviceProfileURL: return "DeviceProfileURL";
    case ProfileRegistryConstant::deviceProfileID: return "DeviceProfileID";
    case ProfileRegistryConstant::deviceModeDescription: return "DeviceModeDescription";
    case ProfileRegistryConstant::deviceProfileIsFactory: return "DeviceProfileIsFactory";
    case ProfileRegistryConstant::deviceProfileIsDefault: return "DeviceProfileIsDefault";
    case ProfileRegistryConstant::deviceProfileIsCurrent: return "DeviceProfileIsCurrent";
    case ProfileRegistryConstant::deviceDefaultProfileID: return "DeviceDefaultProfileID";
    }
    return "";
}

} // namespace ulvo::platform
