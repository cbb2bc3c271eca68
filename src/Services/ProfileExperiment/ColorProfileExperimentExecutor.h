#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "Models/AdvancedColor/AdvancedColorAdjustment.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManaging.h"
#include "Services/ProfileExperiment/ColorPathLabCancellationToken.h"
#include "Services/ProfileExperiment/ColorProfileExperimentFailure.h"
#include "Services/ProfileExperiment/ColorProfileExperimentResults.h"

namespace ulvo {

using ColorProfileExperimentApplyOutcome =
    std::variant<ColorProfileExperimentApplyResult, ColorProfileExperimentFailure>;
using ColorProfileExperimentRestoreOutcome =
    std::variant<ColorProfileExperimentRestoreResult, ColorProfileExperimentFailure>;

// Runs a visible profile experiment on one display: makes a strongly desaturated test profile the
// display's default, and later puts the previous profile back. Every change is guarded: the display
// must still have the expected UUID, nobody else may have changed its profile in between, the
// request must not be cancelled, and the profile being replaced must be one that can be set again.
// After each change the state is read again to report whether the change took effect.
//
// Operations run one at a time. Locks are taken in one order: the request's token, then the
// colour-profile registry's write lock (inside setDefaultProfile, or here for the factory restore).
class ColorProfileExperimentExecutor {
public:
    ColorProfileExperimentExecutor(
        std::shared_ptr<const ColorProfileManaging> colorProfileManager,
        std::shared_ptr<const GeneratedAdvancedColorProfileManaging> generatedProfileManager);

    // Saturation 1, no vibrance, no hue rotation, grayscale 0.65.
    static AdvancedColorAdjustment testAdjustment();

    // Makes the test profile the display's default. When the display still shows
    // `existingExperimentProfile` (an earlier experiment on it), the profile to restore later
    // stays `preservedPreviousProfile`. When it fails after making a new test profile file and
    // before the display was changed, that file is removed again.
    ColorProfileExperimentApplyOutcome apply(const DisplaySnapshot& display, const std::string& expectedDisplayUUID,
                                             Language language,
                                             const std::optional<DisplayColorProfile>& preservedPreviousProfile,
                                             const std::optional<DisplayColorProfile>& existingExperimentProfile,
                                             ColorPathLabCancellationToken& cancellationToken) const;

    // Puts `previousProfile` back (the factory profile by removing the custom default), unless
    // the display no longer shows `experimentProfile`: then the user's choice is left alone.
    ColorProfileExperimentRestoreOutcome restore(const DisplaySnapshot& display, const std::string& expectedDisplayUUID,
                                                 const DisplayColorProfile& previousProfile,
                                                 const DisplayColorProfile& experimentProfile,
                                                 ColorPathLabCancellationToken& cancellationToken) const;

private:
    // The same id, or files whose standardised paths are equal.
    static bool profilesMatch(const DisplayColorProfile& a, const DisplayColorProfile& b);

    bool generatedFileExists(const std::string& fileName) const;

    std::shared_ptr<const ColorProfileManaging> colorProfileManager_;
    std::shared_ptr<const GeneratedAdvancedColorProfileManaging> generatedProfileManager_;
    mutable std::mutex serial_;
};

} // namespace ulvo
