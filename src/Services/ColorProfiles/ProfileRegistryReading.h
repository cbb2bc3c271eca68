#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "Models/DisplayColorProfile.h"
#include "Platform/ColorProfilePlatform.h"
#include "Platform/ProfileRegistryValue.h"
#include "Services/ColorProfiles/ProfileRegistryKeys.h"

namespace ulvo {

// A profile built from one device-profile info dictionary; nothing when the entry has no profile
// id. Its name is, of these, the first there is: the description in its file (an empty one
// included), its mode description, its file name without the extension, its id. A flag is set
// when stored as true or as a non-zero number; anything else leaves it unset.
std::optional<DisplayColorProfile> makeRegistryProfile(const platform::ProfileRegistryDictionary& info,
                                                       const ProfileRegistryKeys& keys,
                                                       platform::ColorProfilePlatform& platform);

// The profiles registered for the display device `displayUUID`, in the registry's order. Entries
// of other device classes or other devices, and entries without a profile id, are left out.
std::vector<DisplayColorProfile> collectRegistryProfiles(platform::ColorProfilePlatform& platform,
                                                         const ProfileRegistryKeys& keys,
                                                         const platform::ProfileRegistryUUID& displayUUID);

// Whether an entry of any display device, in the registry now or not, is flagged default and has
// the file `url` (both paths with dot segments resolved).
bool isRegistryDefaultProfileOfAnyDisplay(platform::ColorProfilePlatform& platform, const ProfileRegistryKeys& keys,
                                          const std::filesystem::path& url);

} // namespace ulvo
