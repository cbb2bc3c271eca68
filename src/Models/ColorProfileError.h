/*
 * Represents a failed colour-profile operation as one of four cases, each carrying the detail that
 * belongs to it. The static functions wrap that detail into the variant, and errorDescription
 * reads it back as text.
 */
#pragma once

#include <string>
#include <variant>

#include "Models/DisplayID.h"

namespace ulvo {

// The error of a colour-profile operation; its description is the text shown to the user.
struct ColorProfileError {
    // The ID takes part in comparison but does not appear in the description.
    struct DisplayUUIDUnavailable {
        DisplayID displayID = 0;
        bool operator==(const DisplayUUIDUnavailable&) const = default;
    };
    struct ProfileNotFound {
        std::string profileID;
        bool operator==(const ProfileNotFound&) const = default;
    };
    struct ProfileURLUnavailable {
        std::string profileName;
        bool operator==(const ProfileURLUnavailable&) const = default;
    };
    // The message is itself the whole description, shown without a prefix.
    struct WriteFailed {
        std::string message;
        bool operator==(const WriteFailed&) const = default;
    };

    using Case = std::variant<DisplayUUIDUnavailable, ProfileNotFound, ProfileURLUnavailable, WriteFailed>;
    // A default-constructed error holds the first alternative, DisplayUUIDUnavailable with ID 0,
    // so reordering Case changes that default.
    Case value;

    static ColorProfileError displayUUIDUnavailable(DisplayID displayID) { return {DisplayUUIDUnavailable{displayID}}; }
    static ColorProfileError profileNotFound(std::string profileID) { return {ProfileNotFound{std::move(profileID)}}; }
    static ColorProfileError profileURLUnavailable(std::string profileName) {
        return {ProfileURLUnavailable{std::move(profileName)}};
    }
    static ColorProfileError writeFailed(std::string message) { return {WriteFailed{std::move(message)}}; }

    std::string errorDescription() const;

    bool operator==(const ColorProfileError&) const = default;
};

} // namespace ulvo
