#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "Models/ColorProfileError.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplaySnapshot.h"
#include "Services/ColorProfiles/ColorProfileChangeError.h"

namespace ulvo {

// A display's profile state, or why it could not be read.
using ColorProfileStateResult = std::variant<DisplayColorProfileState, ColorProfileError>;

// How every caller reaches the colour-profile registry. Only the display number of a snapshot
// is used. Every change of a display's default profile in the process runs under the one
// ColorProfileRegistry::writeLock(); none of these re-reads the state after a change.
class ColorProfileManaging {
public:
    virtual ~ColorProfileManaging() = default;

    // The display's registered profiles. Takes no lock, so it may overlap a change.
    virtual ColorProfileStateResult profileState(const DisplaySnapshot& display) const = 0;

    // Makes the profile's file the display's custom default profile. Takes the write lock.
    [[nodiscard]] virtual std::optional<ColorProfileChangeError> setDefaultProfile(
        const DisplayColorProfile& profile, const DisplaySnapshot& display) const = 0;

    // The same change, made only while the display still has `expectedDisplayUUID` and its
    // current profile is still `previousCurrentProfile`; checked under the write lock, just
    // before the change.
    [[nodiscard]] virtual std::optional<ColorProfileChangeError> setDefaultProfile(
        const DisplayColorProfile& profile, const DisplaySnapshot& display, const std::string& expectedDisplayUUID,
        const DisplayColorProfile& previousCurrentProfile) const = 0;

    // Removes the display's custom default profile so that its factory profile applies again,
    // after checking whichever expectations are given. The caller must hold the write lock.
    [[nodiscard]] virtual std::optional<ColorProfileChangeError> restoreFactoryProfileUnlocked(
        const DisplaySnapshot& display, const std::optional<std::string>& expectedDisplayUUID,
        const std::optional<DisplayColorProfile>& previousCurrentProfile) const = 0;

    // The unconditional factory restore under the write lock, taken and released here.
    [[nodiscard]] virtual std::optional<ColorProfileChangeError> restoreFactoryProfile(
        const DisplaySnapshot& display) const = 0;

    // Whether the file is the default profile of any display the registry keeps, connected now
    // or not (the registry keeps every display's custom default until it is changed). Paths are
    // compared with dot segments resolved. Takes no lock.
    virtual bool isDefaultProfileOfAnyDisplay(const std::filesystem::path& url) const = 0;
};

} // namespace ulvo
