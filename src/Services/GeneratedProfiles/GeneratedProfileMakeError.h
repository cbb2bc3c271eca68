#pragma once

#include <string>
#include <variant>

#include "Services/GeneratedProfiles/GeneratedProfileFileSystemError.h"
#include "Services/ICC/GeneratedAdvancedColorProfileError.h"

namespace ulvo {

// Why no generated profile was made: nothing to make, a profile that failed verification, or a
// folder or file that could not be written.
struct GeneratedProfileMakeError {
    using Case = std::variant<GeneratedAdvancedColorProfileError, GeneratedProfileFileSystemError>;
    Case value;

    std::string errorDescription() const {
        return std::visit([](const auto& error) { return error.errorDescription(); }, value);
    }

    bool operator==(const GeneratedProfileMakeError&) const = default;
};

} // namespace ulvo
