#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Models/AdvancedColor/AdvancedColorAdjustment.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Services/GeneratedProfiles/GeneratedProfileMakeError.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileFile.h"
#include "Services/ICC/GeneratedAdvancedColorProfileError.h"

namespace ulvo {

// The profile of a written file, or why none was written.
using GeneratedProfileMakeResult = std::variant<DisplayColorProfile, GeneratedProfileMakeError>;

// Generated advanced-colour profile files: made from a display's values, listed and removed.
class GeneratedAdvancedColorProfileManaging {
public:
    virtual ~GeneratedAdvancedColorProfileManaging() = default;

    // Writes the profile of `adjustment` (clamped) for `display` and returns it as a profile
    // record whose url is the file. A neutral adjustment makes nothing.
    virtual GeneratedProfileMakeResult makeProfile(const AdvancedColorAdjustment& adjustment,
                                                   const DisplaySnapshot& display, Language language) const = 0;

    // The generated files, sorted by name with runs of digits compared as numbers. Never fails:
    // what cannot be read is left out.
    virtual std::vector<GeneratedColorProfileFile> listProfiles() const = 0;

    // Deletes one generated file; refuses names that are not generated names and anything that
    // is not a regular file.
    [[nodiscard]] virtual std::optional<GeneratedAdvancedColorProfileError> removeProfile(
        const std::string& named) const = 0;
};

} // namespace ulvo
