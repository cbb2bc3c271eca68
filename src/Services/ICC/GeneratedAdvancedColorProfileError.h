#pragma once

#include <string>
#include <utility>

namespace ulvo {

// Why a generated advanced-colour profile could not be made, verified or removed.
struct GeneratedAdvancedColorProfileError {
    enum class Case {
        // The profile opened but failed verification; `verificationMessage` says why.
        profileVerificationFailed,
        neutralAdjustment,
        // The bytes could not be opened as a profile at all.
        profileCreationFailed,
        profileDataCopyFailed,
        profileFileNotFound,
        unsupportedProfileFileName,
        profileFileRemovalFailed,
    };

    Case kind = Case::profileCreationFailed;
    // Only for profileVerificationFailed; empty when the check gave no reason.
    std::string verificationMessage;

    static GeneratedAdvancedColorProfileError profileVerificationFailed(std::string message) {
        return {Case::profileVerificationFailed, std::move(message)};
    }
    static GeneratedAdvancedColorProfileError of(Case kind) { return {kind, {}}; }

    // The Korean text shown to the user.
    std::string errorDescription() const;

    // The same case, and for a failed verification the same text.
    bool operator==(const GeneratedAdvancedColorProfileError& other) const;
};

} // namespace ulvo
