/*
 * Puts a generated test profile on a display and later puts the earlier profile back. Both
 * operations follow the same path: read the display's profile state, check it, change the default
 * profile under the request's token lock, then read the state again to see what came of it. Errors
 * travel as return values, and each step leaves early with the Failure it met. What `apply`
 * returns as `previousProfile` and `experimentProfile` is what `restore` needs as its arguments.
 */
#include "Services/ProfileExperiment/ColorProfileExperimentExecutor.h"

#include <algorithm>
#include <utility>

#include "Services/ColorProfiles/ColorProfileRegistry.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"

namespace ulvo {
namespace {

using Failure = ColorProfileExperimentFailure;
using StateOrFailure = std::variant<DisplayColorProfileState, Failure>;

Failure guardFailure(ColorProfileExperimentError error) {
    return Failure{error};
}

// Callers test the result for Failure with `get_if` first; only after that is `std::get` for the
// state sure not to throw.
StateOrFailure readState(const ColorProfileManaging& manager, const DisplaySnapshot& display) {
    auto result = manager.profileState(display);
    if (auto* error = std::get_if<ColorProfileError>(&result)) {
        return Failure{std::move(*error)};
    }
    return std::get<DisplayColorProfileState>(std::move(result));
}

// A state that carries no UUID does not match, so a display that cannot be identified is treated
// like one whose connection changed.
bool hasUUID(const DisplayColorProfileState& state, const std::string& expectedDisplayUUID) {
    return state.displayUUID && *state.displayUUID == expectedDisplayUUID;
}

} // namespace

ColorProfileExperimentExecutor::ColorProfileExperimentExecutor(
    std::shared_ptr<const ColorProfileManaging> colorProfileManager,
    std::shared_ptr<const GeneratedAdvancedColorProfileManaging> generatedProfileManager)
    : colorProfileManager_(std::move(colorProfileManager)),
      generatedProfileManager_(std::move(generatedProfileManager)) {}

// `apply` calls this twice, once to work out the file name and once to make the profile. Both
// calls must give equal values, or `fileExisted` would speak of a different file.
AdvancedColorAdjustment ColorProfileExperimentExecutor::testAdjustment() {
    AdvancedColorAdjustment adjustment;
    adjustment.grayscaleAmount = 0.65;
    return adjustment;
}

bool ColorProfileExperimentExecutor::profilesMatch(const DisplayColorProfile& a, const DisplayColorProfile& b) {
    if (a.id == b.id) {
        return true;
    }
    // Reached only when the ids differ. A missing path on either side means no match, so two
    // profiles without files are not taken for the same one.
    if (!a.url || !b.url) {
        return false;
    }
    // Works on the text of the paths alone: `/a/./b.icc` and `/a/x/../b.icc` both become
    // `/a/b.icc`. The disk is not read and links are not followed.
    return a.url->lexically_normal() == b.url->lexically_normal();
}

bool ColorProfileExperimentExecutor::generatedFileExists(const std::string& fileName) const {
    const auto files = generatedProfileManager_->listProfiles();
    return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file.fileName == fileName; });
}

// Reads the state three times: to learn which profile is being replaced, to see that nothing moved
// while the test file was made, and to verify the change.
ColorProfileExperimentApplyOutcome ColorProfileExperimentExecutor::apply(
    const DisplaySnapshot& display, const std::string& expectedDisplayUUID, Language language,
    const std::optional<DisplayColorProfile>& preservedPreviousProfile,
    const std::optional<DisplayColorProfile>& existingExperimentProfile,
    ColorPathLabCancellationToken& cancellationToken) const {
    // Held until the return, clean-up included. Otherwise another `apply` on this executor could
    // make or remove the same file after `fileExisted` was determined.
    std::lock_guard serial(serial_);

    auto first = readState(*colorProfileManager_, display);
    if (auto* failure = std::get_if<Failure>(&first)) {
        return std::move(*failure);
    }
    const auto& initialState = std::get<DisplayColorProfileState>(first);
    if (!hasUUID(initialState, expectedDisplayUUID)) {
        return guardFailure(ColorProfileExperimentError::targetConnectionChanged);
    }
    // Kept for the whole call: the second read is compared with it, and `setDefaultProfile`
    // receives it as the profile being replaced.
    const auto current = initialState.currentProfile();
    if (!current) {
        return guardFailure(ColorProfileExperimentError::profileStateUnavailable);
    }
    // A profile without a file cannot be set again later; only the factory one can come back
    // without its file, by removing the custom default.
    if (!current->isFactory && !current->url) {
        return guardFailure(ColorProfileExperimentError::previousProfileNotRestorable);
    }
    // While an earlier experiment's profile is still showing, the profile to return to is the one
    // that experiment replaced, not its test profile.
    DisplayColorProfile previousProfile = *current;
    // Example: the display had profile Photo, an earlier experiment set Test, and Test still
    // shows. `current` is then Test, but `previousProfile` becomes the preserved Photo, so a later
    // restore does not bring Test back. Without a preserved profile it stays Test.
    if (existingExperimentProfile && profilesMatch(*existingExperimentProfile, *current)) {
        previousProfile = preservedPreviousProfile.value_or(*current);
    }

    // The file may already be there: an earlier experiment's test profile, possibly still in use,
    // or one the user made with the same values. Only a file this call creates is taken back.
    const bool fileExisted = generatedFileExists(GeneratedColorProfileNaming::fileName(testAdjustment(), display));
    // Must come after `fileExisted` is determined; asked later, the list would already hold the
    // new file and it would never be taken back.
    auto made = generatedProfileManager_->makeProfile(testAdjustment(), display, language);
    if (auto* error = std::get_if<GeneratedProfileMakeError>(&made)) {
        return Failure{std::move(*error)};
    }
    const auto experimentProfile = std::get<DisplayColorProfile>(std::move(made));
    // For failures before the display is changed: nothing uses the new file, so it goes again.
    const auto discardingTestProfile = [&](Failure failure) -> ColorProfileExperimentApplyOutcome {
        // `removeProfile` takes the bare file name, so without a path there is nothing to ask it
        // for.
        if (!fileExisted && experimentProfile.url) {
            // The failure is what the caller needs to hear; a file that cannot be removed now stays
            // listed with the other generated files, where the user can delete it.
            (void)generatedProfileManager_->removeProfile(experimentProfile.url->filename().string());
        }
        return failure;
    };

    // The display may have been reconnected or given another profile while the test profile was
    // being made, so the first state no longer counts.
    auto second = readState(*colorProfileManager_, display);
    if (auto* failure = std::get_if<Failure>(&second)) {
        return discardingTestProfile(std::move(*failure));
    }
    const auto& checkedState = std::get<DisplayColorProfileState>(second);
    const auto stillCurrent = checkedState.currentProfile();
    // All three cases give the same error, even a profile that can no longer be determined, which
    // the first read reports as `profileStateUnavailable`.
    if (!hasUUID(checkedState, expectedDisplayUUID) || !stillCurrent || !profilesMatch(*stillCurrent, *current)) {
        return discardingTestProfile(guardFailure(ColorProfileExperimentError::targetConnectionChanged));
    }

    {
        // A `unique_lock`, so that it can be released before the file clean-up: `cancel()` then
        // waits for the profile change at most, not for the removal of a file.
        std::unique_lock tokenLock(cancellationToken.lock);
        if (cancellationToken.isCancelled) {
            tokenLock.unlock();
            return discardingTestProfile(Failure{ColorProfileExperimentCancellationError{}});
        }
        const auto changeError =
            colorProfileManager_->setDefaultProfile(experimentProfile, display, expectedDisplayUUID, *current);
        tokenLock.unlock();
        if (changeError) {
            // An error is taken to mean that the display was not changed; only on that condition
            // may the test file be removed here.
            return discardingTestProfile(Failure::from(*changeError));
        }
    }

    // From here on the display may be using the test profile, so its file stays whatever happens.
    auto third = readState(*colorProfileManager_, display);
    // A failure returned from here on comes after the change, so it does not mean that the display
    // kept its old profile.
    if (auto* failure = std::get_if<Failure>(&third)) {
        return std::move(*failure);
    }
    auto& finalState = std::get<DisplayColorProfileState>(third);
    if (!hasUUID(finalState, expectedDisplayUUID)) {
        return guardFailure(ColorProfileExperimentError::targetConnectionChanged);
    }
    const auto nowCurrent = finalState.currentProfile();
    // A mismatch is no failure: the result is still returned, with false, so the caller has the
    // `previousProfile` it needs for a restore.
    const bool isVerifiedCurrent = nowCurrent && profilesMatch(*nowCurrent, experimentProfile);
    return ColorProfileExperimentApplyResult{std::move(previousProfile), experimentProfile, std::move(finalState),
                                             isVerifiedCurrent};
}

ColorProfileExperimentRestoreOutcome ColorProfileExperimentExecutor::restore(
    const DisplaySnapshot& display, const std::string& expectedDisplayUUID, const DisplayColorProfile& previousProfile,
    const DisplayColorProfile& experimentProfile, ColorPathLabCancellationToken& cancellationToken) const {
    using Result = ColorProfileExperimentRestoreResult;
    // The same mutex as in `apply`, so a restore cannot run in the middle of an apply on this
    // executor.
    std::lock_guard serial(serial_);

    auto first = readState(*colorProfileManager_, display);
    if (auto* failure = std::get_if<Failure>(&first)) {
        return std::move(*failure);
    }
    auto& initialState = std::get<DisplayColorProfileState>(first);
    if (!hasUUID(initialState, expectedDisplayUUID)) {
        return guardFailure(ColorProfileExperimentError::targetConnectionChanged);
    }
    const auto current = initialState.currentProfile();
    if (!current) {
        return guardFailure(ColorProfileExperimentError::profileStateUnavailable);
    }
    // Someone switched profiles since the experiment began; that choice is left alone.
    if (!profilesMatch(*current, experimentProfile)) {
        return Result{Result::CurrentProfileChanged{std::move(initialState)}};
    }

    {
        // Held to the end of the block, through the change and its error return; with no file to
        // clean up, there is no reason to release it early.
        std::lock_guard tokenLock(cancellationToken.lock);
        if (cancellationToken.isCancelled) {
            return Failure{ColorProfileExperimentCancellationError{}};
        }
        std::optional<ColorProfileChangeError> changeError;
        if (previousProfile.isFactory) {
            // Taken in this branch only, because `setDefaultProfile` takes the registry's lock
            // itself.
            std::lock_guard writeLock(ColorProfileRegistry::writeLock());
            changeError =
                colorProfileManager_->restoreFactoryProfileUnlocked(display, expectedDisplayUUID, experimentProfile);
        } else {
            changeError = colorProfileManager_->setDefaultProfile(previousProfile, display, expectedDisplayUUID,
                                                                  experimentProfile);
        }
        if (changeError) {
            return Failure::from(*changeError);
        }
    }

    auto second = readState(*colorProfileManager_, display);
    if (auto* failure = std::get_if<Failure>(&second)) {
        return std::move(*failure);
    }
    auto& restoredState = std::get<DisplayColorProfileState>(second);
    if (!hasUUID(restoredState, expectedDisplayUUID)) {
        return guardFailure(ColorProfileExperimentError::targetConnectionChanged);
    }
    const auto nowCurrent = restoredState.currentProfile();
    // The factory restore sets no particular profile, it only removes the custom default, so the
    // `isFactory` flag decides. Id and path are compared only for a profile that was set
    // explicitly.
    const bool restored =
        nowCurrent && (previousProfile.isFactory ? nowCurrent->isFactory : profilesMatch(*nowCurrent, previousProfile));
    if (restored) {
        return Result{Result::Restored{std::move(restoredState)}};
    }
    // Also the outcome when the state read afterwards has no current profile at all.
    return Result{Result::VerificationFailed{std::move(restoredState)}};
}

} // namespace ulvo
