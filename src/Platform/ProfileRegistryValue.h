#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace ulvo::platform {

// A device identifier: a UUID, kept in upper-case 8-4-4-4-12 form so that two
// spellings of one UUID compare equal.
struct ProfileRegistryUUID {
    std::string text;

    ProfileRegistryUUID() = default;
    explicit ProfileRegistryUUID(std::string uuid);
    bool operator==(const ProfileRegistryUUID&) const = default;
};

// A file location; `path` is absolute.
struct ProfileRegistryFilePath {
    std::string path;
    bool operator==(const ProfileRegistryFilePath&) const = default;
};

// The null value, which in a custom-profile dictionary removes an entry.
struct ProfileRegistryNull {
    bool operator==(const ProfileRegistryNull&) const = default;
};

// One value of a colour-management dictionary. Numbers keep whether they were
// stored as integers.
using ProfileRegistryValue = std::variant<ProfileRegistryNull, bool, std::int64_t, double, std::string,
                                          ProfileRegistryUUID, ProfileRegistryFilePath>;

using ProfileRegistryDictionary = std::map<std::string, ProfileRegistryValue>;

// The dictionary keys and values of the colour-management service.
enum class ProfileRegistryConstant {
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

// The platform's name of a constant, e.g. "deviceID".
const char* profileRegistryConstantName(ProfileRegistryConstant constant);

// The value the colour-management service uses for a constant.
const char* profileRegistryConstantValue(ProfileRegistryConstant constant);

} // namespace ulvo::platform
