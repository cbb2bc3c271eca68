/*
 * Reads and changes a display's colour profiles through the platform's device-profile registry.
 * Work on one display starts by turning its id into a UUID; reads then collect the registry
 * entries under that UUID, while changes may first compare the display and its current profile
 * with what the caller last saw, then write a one-entry dictionary. setDefaultProfile and
 * restoreFactoryProfile hold one process-wide lock around check and write;
 * restoreFactoryProfileUnlocked leaves that to its caller. An empty result from a change means
 * success.
 */
#include "Services/ColorProfiles/ColorProfileRegistry.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "Services/ColorProfiles/ProfileRegistryReading.h"

namespace ulvo {
namespace {

constexpr const char* setDefaultFailedMessage = "색상 프로파일을 적용하지 못했습니다.";
constexpr const char* restoreFactoryFailedMessage = "기본 색상 프로파일로 복원하지 못했습니다.";

ColorProfileChangeError changeError(ColorProfileError error) {
    return ColorProfileChangeError{std::move(error)};
}

// Reported both when the display's UUID differs from the expected one and when its current profile
// is no longer the expected one.
ColorProfileChangeError targetConnectionChanged() {
    return ColorProfileChangeError{ColorProfileExperimentError::targetConnectionChanged};
}

// The same profile: the same id, or else files whose standardised paths agree.
bool profilesMatch(const DisplayColorProfile& a, const DisplayColorProfile& b) {
    if (a.id == b.id) return true;
    if (!a.url || !b.url) return false;
    // Works on the text alone, without touching the disk: "/p/./a.icc" equals "/p/a.icc", but a
    // symbolic link and its target stay different.
    return a.url->lexically_normal() == b.url->lexically_normal();
}

} // namespace

// The keys are resolved through the member, since the parameter has already been moved from. This
// relies on colorProfiles_ being declared before keys_ in the class.
ColorProfileRegistry::ColorProfileRegistry(std::shared_ptr<platform::ColorProfilePlatform> colorProfiles,
                                           std::shared_ptr<platform::DisplayPlatform> displays)
    : colorProfiles_(std::move(colorProfiles)), displays_(std::move(displays)),
      keys_(ProfileRegistryKeys::resolve(*colorProfiles_)) {}

std::mutex& ColorProfileRegistry::writeLock() {
    // Being static, the one mutex is shared by all instances, so two registries cannot interleave
    // their changes.
    static std::mutex lock;
    return lock;
}

// Asked of the platform anew on each call, so a display id that now stands for another device
// gives another UUID, which validate can then notice.
std::optional<platform::ProfileRegistryUUID> ColorProfileRegistry::displayUUID(DisplayID display) const {
    auto uuid = displays_->displayUUID(display);
    // An empty identifier names no device.
    if (!uuid || uuid->empty()) return std::nullopt;
    return platform::ProfileRegistryUUID(*uuid);
}

// Takes no lock, so the state may be outdated by the time a caller acts on it; the
// setDefaultProfile overload with expected values checks for that.
ColorProfileStateResult ColorProfileRegistry::profileState(const DisplaySnapshot& display) const {
    const auto uuid = displayUUID(display.id);
    if (!uuid) return ColorProfileError::displayUUIDUnavailable(display.id);
    // The registry answered; an empty list is a display without a profile, not a failure.
    return DisplayColorProfileState::available(display.id, uuid->text,
                                               collectRegistryProfiles(*colorProfiles_, keys_, *uuid));
}

std::optional<ColorProfileChangeError> ColorProfileRegistry::validate(
    const platform::ProfileRegistryUUID& uuid, const std::optional<std::string>& expectedDisplayUUID,
    const std::optional<DisplayColorProfile>& previousCurrentProfile) const {
    // An expectation that was not given is not checked. The UUID comparison comes first because it
    // needs no walk through the registry.
    if (expectedDisplayUUID && uuid.text != *expectedDisplayUUID) return targetConnectionChanged();
    if (previousCurrentProfile) {
        const auto profiles = collectRegistryProfiles(*colorProfiles_, keys_, uuid);
        const auto current = std::find_if(profiles.begin(), profiles.end(), [](const auto& p) { return p.isCurrent; });
        // A display that has no current entry at all fails the check too.
        if (current == profiles.end() || !profilesMatch(*current, *previousCurrentProfile))
            return targetConnectionChanged();
    }
    return std::nullopt;
}

// The caller must hold writeLock(). Every failure before setCustomProfiles returns early, leaving
// the registry as it was.
std::optional<ColorProfileChangeError> ColorProfileRegistry::setDefaultProfileLocked(
    const DisplayColorProfile& profile, const DisplaySnapshot& display,
    const std::optional<std::string>& expectedDisplayUUID,
    const std::optional<DisplayColorProfile>& previousCurrentProfile) const {
    if (!profile.url) return changeError(ColorProfileError::profileURLUnavailable(profile.displayName()));
    const auto uuid = displayUUID(display.id);
    if (!uuid) return changeError(ColorProfileError::displayUUIDUnavailable(display.id));
    // Checked under the same lock as the write below, so no other change that takes the lock can
    // come between them.
    if (auto invalid = validate(*uuid, expectedDisplayUUID, previousCurrentProfile)) return invalid;

    const platform::ProfileRegistryDictionary customProfiles{
        {keys_.defaultProfileIDKey, platform::ProfileRegistryFilePath{profile.url->string()}}};
    if (!colorProfiles_->setCustomProfiles(keys_.displayDeviceClass, *uuid, customProfiles))
        return changeError(ColorProfileError::writeFailed(setDefaultFailedMessage));
    return std::nullopt;
}

std::optional<ColorProfileChangeError> ColorProfileRegistry::setDefaultProfile(const DisplayColorProfile& profile,
                                                                               const DisplaySnapshot& display) const {
    std::lock_guard lock(writeLock());
    return setDefaultProfileLocked(profile, display, std::nullopt, std::nullopt);
}

std::optional<ColorProfileChangeError> ColorProfileRegistry::setDefaultProfile(
    const DisplayColorProfile& profile, const DisplaySnapshot& display, const std::string& expectedDisplayUUID,
    const DisplayColorProfile& previousCurrentProfile) const {
    std::lock_guard lock(writeLock());
    // Both expectations are present here, so both are checked, even an empty UUID text.
    return setDefaultProfileLocked(profile, display, expectedDisplayUUID, previousCurrentProfile);
}

// Takes no lock itself, so that a caller already holding writeLock() can restore the profile as
// part of a longer step; any other caller must take the lock first.
std::optional<ColorProfileChangeError> ColorProfileRegistry::restoreFactoryProfileUnlocked(
    const DisplaySnapshot& display, const std::optional<std::string>& expectedDisplayUUID,
    const std::optional<DisplayColorProfile>& previousCurrentProfile) const {
    const auto uuid = displayUUID(display.id);
    if (!uuid) return changeError(ColorProfileError::displayUUIDUnavailable(display.id));
    if (auto invalid = validate(*uuid, expectedDisplayUUID, previousCurrentProfile)) return invalid;

    // The null value removes the custom default, so the factory profile applies again.
    const platform::ProfileRegistryDictionary customProfiles{
        {keys_.defaultProfileIDKey, platform::ProfileRegistryNull{}}};
    if (!colorProfiles_->setCustomProfiles(keys_.displayDeviceClass, *uuid, customProfiles))
        return changeError(ColorProfileError::writeFailed(restoreFactoryFailedMessage));
    return std::nullopt;
}

std::optional<ColorProfileChangeError> ColorProfileRegistry::restoreFactoryProfile(
    const DisplaySnapshot& display) const {
    std::lock_guard lock(writeLock());
    // The lock is already held here and std::mutex must not be locked twice by one thread, hence
    // the variant that does not lock.
    return restoreFactoryProfileUnlocked(display, std::nullopt, std::nullopt);
}

bool ColorProfileRegistry::isDefaultProfileOfAnyDisplay(const std::filesystem::path& url) const {
    return isRegistryDefaultProfileOfAnyDisplay(*colorProfiles_, keys_, url);
}

} // namespace ulvo
