/*
 * Turns the registry's loosely typed dictionaries into colour profiles. Both registry walks keep
 * only entries of the display device class; one gathers the profiles of a single display, the
 * other looks for a default entry that uses a given file. The small helpers look up a key and
 * convert its value, treating a missing key or an unsuitable kind as no value rather than an
 * error. Nothing is kept between calls.
 */
#include "Services/ColorProfiles/ProfileRegistryReading.h"

#include <filesystem>
#include <string>
#include <type_traits>

#include "Foundation/FixedPointText.h"

namespace ulvo {
namespace {

using platform::ProfileRegistryDictionary;
using platform::ProfileRegistryValue;

// Null means the key is absent, which differs from a stored ProfileRegistryNull. The pointer
// refers into `info` and must not outlive it.
const ProfileRegistryValue* valueFor(const ProfileRegistryDictionary& info, const std::string& key) {
    auto found = info.find(key);
    return found == info.end() ? nullptr : &found->second;
}

// Text as it is, a number through its decimal text, anything else through its description.
std::string stringValue(const ProfileRegistryValue& value) {
    return std::visit(
        [](const auto& content) -> std::string {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::string>) {
                return content;
            } else if constexpr (std::is_same_v<Content, std::int64_t>) {
                return std::to_string(content);
            } else if constexpr (std::is_same_v<Content, double>) {
                // Its shortest exact decimal form, as the registry's number objects print.
                return shortestNumberText(content);
            } else if constexpr (std::is_same_v<Content, bool>) {
                // A Boolean is a number object whose value is 1 or 0.
                return content ? "1" : "0";
            } else if constexpr (std::is_same_v<Content, platform::ProfileRegistryUUID>) {
                return content.text;
            } else if constexpr (std::is_same_v<Content, platform::ProfileRegistryFilePath>) {
                return "file://" + content.path;
            } else {
                // A kind added to the value type without a branch above stops the build here
                // instead of being printed as null.
                static_assert(std::is_same_v<Content, platform::ProfileRegistryNull>);
                return "<null>";
            }
        },
        value);
}

// A Boolean's value or a number's truth; false for anything else and for a missing value.
bool boolValue(const ProfileRegistryValue* value) {
    if (value == nullptr) return false;
    if (const auto* flag = std::get_if<bool>(value)) return *flag;
    if (const auto* integer = std::get_if<std::int64_t>(value)) return *integer != 0;
    if (const auto* number = std::get_if<double>(value)) return *number != 0;
    // Text is not interpreted, so a stored "1" or "true" counts as false.
    return false;
}

std::optional<std::filesystem::path> profileURL(const ProfileRegistryValue* value) {
    if (value == nullptr) return std::nullopt;
    // Only a value of the file path kind is taken; a path stored as plain text gives no file.
    if (const auto* url = std::get_if<platform::ProfileRegistryFilePath>(value))
        return std::filesystem::path(url->path);
    return std::nullopt;
}

// The last path component without its extension; empty when the path names no file.
std::string fileNameWithoutExtension(const std::filesystem::path& url) {
    // A path ending in a slash has an empty last component, so trailing slashes go first:
    // "/p/Wide.v2.icc/" becomes "/p/Wide.v2.icc" and gives "Wide.v2". A lone "/" is kept and gives
    // empty text.
    std::string text = url.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(text).stem().string();
}

} // namespace

std::optional<DisplayColorProfile> makeRegistryProfile(const ProfileRegistryDictionary& info,
                                                       const ProfileRegistryKeys& keys,
                                                       platform::ColorProfilePlatform& platform) {
    const ProfileRegistryValue* id = valueFor(info, keys.profileIDKey);
    // The id is the one required value; whatever else is missing is left unset or replaced below.
    if (id == nullptr) return std::nullopt;

    DisplayColorProfile profile;
    profile.id = stringValue(*id);
    profile.url = profileURL(valueFor(info, keys.profileURLKey));
    if (const ProfileRegistryValue* mode = valueFor(info, keys.modeDescriptionKey))
        if (const auto* text = std::get_if<std::string>(mode)) profile.modeDescription = *text;

    // Kept apart from the name because its presence decides, not its content. The platform is
    // asked only when the entry has a file.
    std::optional<std::string> description;
    if (profile.url)
        description = platform.profileDescription(platform::ProfileRegistryFilePath{profile.url->string()});
    if (description) {
        profile.name = *description;
    } else if (profile.modeDescription) {
        // An empty mode description also wins here, whereas an empty file name is passed over in
        // favour of the id. With neither description, "/p/Wide.icc" gives the name "Wide".
        profile.name = *profile.modeDescription;
    } else if (std::string fileName = profile.url ? fileNameWithoutExtension(*profile.url) : std::string();
               !fileName.empty()) {
        profile.name = fileName;
    } else {
        profile.name = profile.id;
    }

    profile.isCurrent = boolValue(valueFor(info, keys.isCurrentKey));
    profile.isDefault = boolValue(valueFor(info, keys.isDefaultKey));
    profile.isFactory = boolValue(valueFor(info, keys.isFactoryKey));
    return profile;
}

std::vector<DisplayColorProfile> collectRegistryProfiles(platform::ColorProfilePlatform& platform,
                                                         const ProfileRegistryKeys& keys,
                                                         const platform::ProfileRegistryUUID& displayUUID) {
    // Wrapped once before the walk, so that entries are compared with whole registry values rather
    // than converted to text.
    const ProfileRegistryValue displayClass(keys.displayDeviceClass);
    const ProfileRegistryValue device(displayUUID);
    std::vector<DisplayColorProfile> profiles;
    platform.iterateDeviceProfiles([&](const ProfileRegistryDictionary& info) {
        const ProfileRegistryValue* deviceClass = valueFor(info, keys.deviceClassKey);
        // Returning true moves on to the next entry; an entry that does not fit must not end the
        // walk.
        if (deviceClass == nullptr || *deviceClass != displayClass) return true;
        const ProfileRegistryValue* deviceID = valueFor(info, keys.deviceIDKey);
        if (deviceID == nullptr || *deviceID != device) return true;
        if (auto profile = makeRegistryProfile(info, keys, platform)) profiles.push_back(std::move(*profile));
        return true;
    });
    return profiles;
}

bool isRegistryDefaultProfileOfAnyDisplay(platform::ColorProfilePlatform& platform, const ProfileRegistryKeys& keys,
                                          const std::filesystem::path& url) {
    const ProfileRegistryValue displayClass(keys.displayDeviceClass);
    // Normalised once here; each entry's path gets the same treatment below, so "/p/x/../a.icc"
    // matches "/p/a.icc".
    const auto wanted = url.lexically_normal();
    bool found = false;
    platform.iterateDeviceProfiles([&](const ProfileRegistryDictionary& info) {
        const ProfileRegistryValue* deviceClass = valueFor(info, keys.deviceClassKey);
        if (deviceClass == nullptr || *deviceClass != displayClass) return true;
        // Tested before the path, so a file that is merely registered for a display, without being
        // its default, does not count.
        if (!boolValue(valueFor(info, keys.isDefaultKey))) return true;
        const auto profileFile = profileURL(valueFor(info, keys.profileURLKey));
        // Overwritten by each default entry, so the result depends on the walk ending at the first
        // match, which the false returned below asks for. An entry without a file never matches.
        found = profileFile && profileFile->lexically_normal() == wanted;
        return !found;
    });
    return found;
}

} // namespace ulvo
