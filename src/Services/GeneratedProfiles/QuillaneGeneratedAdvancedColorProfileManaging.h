#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Models/AdvancedColor/QuillaneAdvancedColorAdjustment.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplaySnapshot.h"
#include "Models/QuillaneLanguage.h"
#include "Services/GeneratedProfiles/GeneratedProfileMakeError.h"
#include "Models/GeneratedProfiles/QuillaneGeneratedColorProfileFile.h"
#include "Services/ICC/QuillaneGeneratedAdvancedColorProfileError.h"

namespace ulvo {

// The profile of a written file, or why none was written.
using GeneratedProfileMakeResult = std::variant<DisplayColorProfile, GeneratedProfileMakeError>;

// Generated advanced-colour profile files: made from a display's values, listed and removed.
class QuillaneGeneratedAdvancedColorProfileManaging {
public:
    virtual ~QuillaneGeneratedAdvancedColorProfileManaging() = default;

    // Writes the profile of `adjustment` (clamped) for `display` and returns it as a profile
    // record whose url is the file. A neutral adjustment makes nothing.
    virtual GeneratedProfileMakeResult makeProfile(const QuillaneAdvancedColorAdjustment& adjustment,
                                                   const DisplaySnapshot& display, QuillaneLanguage language) const = 0;

    // The generated files, sorted by name with runs of digits compared as numbers. Never fails:
    // what cannot be read is left out.
    virtual std::vector<QuillaneGeneratedColorProfileFile> listProfiles() const = 0;

    // Deletes one generated file; refuses names that are not generated names and anything that
    // is not a regular file.
    [[nodiscard]] virtual std::optional<QuillaneGeneratedAdvancedColorProfileError> removeProfile(
        const std::string& named) const = 0;
};

} // namespace ulvo
