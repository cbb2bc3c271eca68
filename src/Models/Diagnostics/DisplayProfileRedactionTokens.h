#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayColorProfile.h"

namespace ulvo {

// The identifying texts of colour profiles (ids, names, file locations) that a diagnostic report
// must never show, and the bounded list in which the store remembers them for the run. Pure.
struct DisplayProfileRedactionTokens {
    // How many remembered tokens the store keeps; the oldest give way.
    static constexpr std::size_t rememberedCapacity = 200;

    // Appends the trimmed text unless it is absent or blank. No duplicate check.
    static void appendToken(const std::optional<std::string>& token, std::vector<std::string>& tokens);

    // A profile's id, name, display name, its mode description when the name is blank, and for a
    // profile with a file: the file URL, the path, the file name, the file name without its
    // extension and the folder path.
    static void appendTokens(const DisplayColorProfile& profile, std::vector<std::string>& tokens);

    // appendTokens over the profiles, in their order.
    static std::vector<std::string> tokens(const std::vector<DisplayColorProfile>& profiles);

    // Adds each token, trimmed, unless blank or already remembered; then drops the oldest so that
    // at most `rememberedCapacity` remain.
    static void remember(const std::vector<std::string>& tokens, std::vector<std::string>& remembered);

    // "file://" followed by the path, percent-encoded as a file URL writes it.
    static std::string fileURLText(const std::string& path);
};

} // namespace ulvo
