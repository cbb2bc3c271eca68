#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/ColorProfilePlatform.h"
#include "Platform/ProfileRegistryValue.h"
#include "Platform/DisplayPlatform.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/ColorProfiles/ProfileRegistryKeys.h"

namespace ulvo {

// The system's one link to the device-profile registry: reads a display's profiles into a
// profile state, makes a profile the display's custom default, or clears the custom default so
// that the factory profile applies again. Displays are addressed by their UUID. Holds nothing
// but the platforms and the registry's keys (resolved once, when it is built); may be called
// from any thread.
class ColorProfileRegistry final : public ColorProfileManaging {
public:
    ColorProfileRegistry(std::shared_ptr<platform::ColorProfilePlatform> colorProfiles,
                         std::shared_ptr<platform::DisplayPlatform> displays);

    // Serialises every change of a display's default profile in the process, each together with
    // its checks. Not re-entrant: whoever holds it calls only restoreFactoryProfileUnlocked.
    static std::mutex& writeLock();

    ColorProfileStateResult profileState(const DisplaySnapshot& display) const override;
    [[nodiscard]] std::optional<ColorProfileChangeError> setDefaultProfile(
        const DisplayColorProfile& profile, const DisplaySnapshot& display) const override;
    [[nodiscard]] std::optional<ColorProfileChangeError> setDefaultProfile(
        const DisplayColorProfile& profile, const DisplaySnapshot& display, const std::string& expectedDisplayUUID,
        const DisplayColorProfile& previousCurrentProfile) const override;
    [[nodiscard]] std::optional<ColorProfileChangeError> restoreFactoryProfileUnlocked(
        const DisplaySnapshot& display, const std::optional<std::string>& expectedDisplayUUID,
        const std::optional<DisplayColorProfile>& previousCurrentProfile) const override;
    [[nodiscard]] std::optional<ColorProfileChangeError> restoreFactoryProfile(
        const DisplaySnapshot& display) const override;
    bool isDefaultProfileOfAnyDisplay(const std::filesystem::path& url) const override;

    const ProfileRegistryKeys& keys() const { return keys_; }

private:
    std::optional<platform::ProfileRegistryUUID> displayUUID(DisplayID display) const;
    std::optional<ColorProfileChangeError> validate(
        const platform::ProfileRegistryUUID& uuid, const std::optional<std::string>& expectedDisplayUUID,
        const std::optional<DisplayColorProfile>& previousCurrentProfile) const;
    std::optional<ColorProfileChangeError> setDefaultProfileLocked(
        const DisplayColorProfile& profile, const DisplaySnapshot& display,
        const std::optional<std::string>& expectedDisplayUUID,
        const std::optional<DisplayColorProfile>& previousCurrentProfile) const;

    std::shared_ptr<platform::ColorProfilePlatform> colorProfiles_;
    std::shared_ptr<platform::DisplayPlatform> displays_;
    ProfileRegistryKeys keys_;
};

} // namespace ulvo
