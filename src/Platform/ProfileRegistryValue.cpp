/*
 * Brings device identifiers to one spelling and maps each colour-management constant to two
 * strings: its name and the value the service uses. The two switches share no table, so a new
 * enumerator needs a case in both.
 */
#include "Platform/ProfileRegistryValue.h"

#include <cctype>

namespace ulvo::platform {

ProfileRegistryUUID::ProfileRegistryUUID(std::string uuid) : text(std::move(uuid)) {
    // Only letter case changes ("ab12" becomes "AB12"); length and hyphens are not checked. The
    // cast to unsigned char is needed because toupper is undefined for negative values other than
    // EOF, which a plain char may hold.
    for (auto& character : text) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
}

const char* profileRegistryConstantName(ProfileRegistryConstant constant) {
    switch (constant) {
    case ProfileRegistryConstant::deviceID: return "deviceID";
    case ProfileRegistryConstant::deviceClass: return "deviceClass";
    case ProfileRegistryConstant::displayDeviceClass: return "displayDeviceClass";
    case ProfileRegistryConstant::deviceProfileURL: return "deviceProfileURL";
    case ProfileRegistryConstant::deviceProfileID: return "deviceProfileID";
    case ProfileRegistryConstant::deviceModeDescription: return "deviceModeDescription";
    case ProfileRegistryConstant::deviceProfileIsFactory: return "deviceProfileIsFactory";
    case ProfileRegistryConstant::deviceProfileIsDefault: return "deviceProfileIsDefault";
    case ProfileRegistryConstant::deviceProfileIsCurrent: return "deviceProfileIsCurrent";
    case ProfileRegistryConstant::deviceDefaultProfileID: return "deviceDefaultProfileID";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer; the caller then
    // gets an empty string, not null.
    return "";
}

const char* profileRegistryConstantValue(ProfileRegistryConstant constant) {
    switch (constant) {
    case ProfileRegistryConstant::deviceID: return "DeviceID";
    case ProfileRegistryConstant::deviceClass: return "DeviceClass";
    // The one value that is not its constant's name with a capital first letter.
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
