/*
 * Normalises the letter case of UUID text and maps each ColorSyncConstant to two strings, its
 * platform name and its service value. The two switches share no state, so a new enumerator needs
 * a case in both. They return string literals, which live for the whole run and are not freed by
 * callers.
 */
#include "Platform/ColorSyncValue.h"

#include <cctype>

namespace ulvo::platform {

ColorSyncUUID::ColorSyncUUID(std::string uuid) : text(std::move(uuid)) {
    // The defaulted operator== compares text exactly, so "ab-1" must become "AB-1" here. The
    // unsigned char cast matters because toupper is undefined for negative char values.
    for (auto& character : text) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
}

const char* colorSyncConstantName(ColorSyncConstant constant) {
    switch (constant) {
    case ColorSyncConstant::deviceID: return "kColorSyncDeviceID";
    case ColorSyncConstant::deviceClass: return "kColorSyncDeviceClass";
    case ColorSyncConstant::displayDeviceClass: return "kColorSyncDisplayDeviceClass";
    case ColorSyncConstant::deviceProfileURL: return "kColorSyncDeviceProfileURL";
    case ColorSyncConstant::deviceProfileID: return "kColorSyncDeviceProfileID";
    case ColorSyncConstant::deviceModeDescription: return "kColorSyncDeviceModeDescription";
    case ColorSyncConstant::deviceProfileIsFactory: return "kColorSyncDeviceProfileIsFactory";
    case ColorSyncConstant::deviceProfileIsDefault: return "kColorSyncDeviceProfileIsDefault";
    case ColorSyncConstant::deviceProfileIsCurrent: return "kColorSyncDeviceProfileIsCurrent";
    case ColorSyncConstant::deviceDefaultProfileID: return "kColorSyncDeviceDefaultProfileID";
    }
    // Reached only by a value outside the enumerators; the result is never null.
    return "";
}

const char* colorSyncConstantValue(ColorSyncConstant constant) {
    switch (constant) {
    case ColorSyncConstant::deviceID: return "DeviceID";
    case ColorSyncConstant::deviceClass: return "DeviceClass";
    // The one value that is not its name minus the "kColorSync" prefix, so values cannot be
    // derived by stripping it.
    case ColorSyncConstant::displayDeviceClass: return "mntr";
    case ColorSyncConstant::deviceProfileURL: return "DeviceProfileURL";
    case ColorSyncConstant::deviceProfileID: return "DeviceProfileID";
    case ColorSyncConstant::deviceModeDescription: return "DeviceModeDescription";
    case ColorSyncConstant::deviceProfileIsFactory: return "DeviceProfileIsFactory";
    case ColorSyncConstant::deviceProfileIsDefault: return "DeviceProfileIsDefault";
    case ColorSyncConstant::deviceProfileIsCurrent: return "DeviceProfileIsCurrent";
    case ColorSyncConstant::deviceDefaultProfileID: return "DeviceDefaultProfileID";
    }
    return "";
}

} // namespace ulvo::platform
