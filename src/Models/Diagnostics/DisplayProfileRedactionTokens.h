#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayColorProfile.h"

namespace ulvo {

// The identifying texts of colour profiles (ids, names, file locations) that a diagnostic report
// must never show, listed in the order the store remembers them. Pure.
struct DisplayProfileRedactionTokens {
    // Appends the trimmed text unless it is absent or blank. No duplicate check.
    static void appendToken(const std::optional<std::string>& token, std::vector<std::string>& tokens);

    // A profile's id, name, display name, its mode description when the name is blank, and for a
    // profile with a file: the file URL, the path, the file name, the file name without its
    // extension and the folder path.
    static void appendTokens(const DisplayColorProfile& profile, std::vector<std::string>& tokens);

    // appendTokens over the profiles, in their order.
    static std::vector<std::string> tokens(const std::vector<DisplayColorProfile>& profiles);

    // "file://" followed by the path, percent-encoded as a file URL writes it.
    static std::string fileURLText(const std::string& path);
};

} // namespace ulvo
