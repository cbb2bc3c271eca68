#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace ulvo::platform {

// A device identifier: a UUID, kept in upper-case 8-4-4-4-12 form so that two
// spellings of one UUID compare equal.
struct ColorSyncUUID {
    std::string text;

    ColorSyncUUID() = default;
    explicit ColorSyncUUID(std::string uuid);
    bool operator==(const ColorSyncUUID&) const = default;
};

// A file location; `path` is absolute.
struct ColorSyncFileURL {
    std::string path;
    bool operator==(const ColorSyncFileURL&) const = default;
};

// The null value, which in a custom-profile dictionary removes an entry.
struct ColorSyncNull {
    bool operator==(const ColorSyncNull&) const = default;
};

// One value of a colour-management dictionary. Numbers keep whether they were
// stored as integers.
using ColorSyncValue =
    std::variant<ColorSyncNull, bool, std::int64_t, double, std::string, ColorSyncUUID, ColorSyncFileURL>;

using ColorSyncDictionary = std::map<std::string, ColorSyncValue>;

// The dictionary keys and values of the colour-management service.
enum class ColorSyncConstant {
    deviceID,
    deviceClass,
    displayDeviceClass,
    deviceProfileURL,
    deviceProfileID,
    deviceModeDescription,
    deviceProfileIsFactory,
    deviceProfileIsDefault,
    deviceProfileIsCurrent,
    deviceDefaultProfileID,
};

// The platform's name of a constant, e.g. "kColorSyncDeviceID".
const char* colorSyncConstantName(ColorSyncConstant constant);

// The value the colour-management service uses for a constant.
const char* colorSyncConstantValue(ColorSyncConstant constant);

} // namespace ulvo::platform
